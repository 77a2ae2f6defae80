#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

namespace tarnwell::test
{

/** Points the home folder (and the XDG folders below it) at a fresh folder for the object's
    lifetime and deletes it afterwards, so that settings, presets and caches never land in the
    real home. A program makes one first thing in main, before anything asks for a folder. */
class TemporaryHome
{
public:
    /** The purpose gives the folder a recognisable name; a unique part keeps programs that run
        at the same time apart. */
    explicit TemporaryHome (const char* purpose)
        : home (juce::File::getSpecialLocation (juce::File::tempDirectory)
                    .getChildFile ("tarnwell-" + juce::String (purpose) + "-home-" + juce::Uuid().toString()))
    {
        home.createDirectory();
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_DATA_HOME", home.getChildFile (".local/share").getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_CACHE_HOME", home.getChildFile (".cache").getFullPathName().toRawUTF8(), 1);
        unsetenv ("XDG_DOCUMENTS_DIR");
    }

    ~TemporaryHome() { home.deleteRecursively(); }

    const juce::File& get() const noexcept { return home; }

private:
    juce::File home;

    JUCE_DECLARE_NON_COPYABLE (TemporaryHome)
};

} // namespace tarnwell::test
