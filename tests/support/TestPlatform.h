#pragma once

#include <juce_core/juce_core.h>

namespace tarnwell::test
{

/** The little the test programs ask of the operating system. Each system has its own source file. */
class TestPlatform
{
public:
    /** Sets an environment variable of this process, or removes it when the value is null. */
    static void setEnvironmentVariable (const char* name, const char* value);

    /** Keeps the user's own settings, presets and caches out of the test program's reach and
        returns a folder to delete when the program ends (none on Windows). The purpose names the
        folder, so that one left behind can be told apart.

        Linux: points the home folder and the XDG folders at a fresh temporary folder. Windows: the
        shared Documents folder cannot be moved for one process, so the tests run only where that
        folder is marked as a throw-away one (as scripts/test-windows marks its temporary Wine
        prefix); anywhere else the program ends here with a message. */
    static juce::File useThrowAwayHome (const char* purpose);

    /** Makes link, which must not exist yet, lead to the folder target: a symbolic link on Linux,
        a junction on Windows. False where the file system cannot make one (Wine cannot). */
    static bool makeFolderLink (const juce::File& link, const juce::File& target);

    /** Makes link, which must not exist yet, a symbolic link to the file target, which need not
        exist. False where the system cannot make one (Wine cannot; Windows only with the right to
        make symbolic links or in developer mode). */
    static bool makeFileLink (const juce::File& link, const juce::File& target);

    TestPlatform() = delete;
};

} // namespace tarnwell::test
