#pragma once

#include "support/TestPlatform.h"

namespace tarnwell::test
{

/** Keeps the user's own settings, presets and caches out of reach for the object's lifetime (see
    TestPlatform::useThrowAwayHome) and deletes the throw-away home afterwards. A program makes
    one first thing in main, before anything asks for a folder. */
class TemporaryHome
{
public:
    /** The purpose gives the folder a recognisable name; a unique part keeps programs that run
        at the same time apart. */
    explicit TemporaryHome (const char* purpose)
        : home (TestPlatform::useThrowAwayHome (purpose))
    {
    }

    ~TemporaryHome()
    {
        if (home != juce::File())
            home.deleteRecursively();
    }

    const juce::File& get() const noexcept { return home; }

private:
    juce::File home;

    JUCE_DECLARE_NON_COPYABLE (TemporaryHome)
};

} // namespace tarnwell::test
