#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

namespace tarnwell::test
{

/** Number of JUCE assertions seen so far in this test program. */
std::atomic<int>& assertionCount();

/** A fresh, empty folder that is deleted with the object. */
class ScopedTempFolder
{
public:
    ScopedTempFolder()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getNonexistentChildFile ("tarnwell-test", {}, false))
    {
        folder.createDirectory();
    }

    ~ScopedTempFolder() { folder.deleteRecursively(); }

    const juce::File& get() const noexcept { return folder; }

private:
    juce::File folder;
};

} // namespace tarnwell::test
