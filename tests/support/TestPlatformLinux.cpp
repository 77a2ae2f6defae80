/*
 * The Linux side of TestPlatform: environment variables go through setenv and unsetenv, the
 * throw-away home is a temporary folder with a unique name, and both kinds of link are symbolic
 * links.
 */
#include "TestPlatform.h"
#include "ThrowAwayHomeLinux.h"

#include <cstdlib>
#include <unistd.h>

namespace tarnwell::test
{

void TestPlatform::setEnvironmentVariable (const char* name, const char* value)
{
    // An overwrite argument of 1 replaces any value already set.
    if (value != nullptr)
        setenv (name, value, 1);
    else
        unsetenv (name);
}

juce::File TestPlatform::useThrowAwayHome (const char* purpose)
{
    // A name of its own: ctest runs many test programs at once.
    auto home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                    .getChildFile ("tarnwell-" + juce::String (purpose) + "-home-" + juce::Uuid().toString());
    home.createDirectory();
    // The new folder is passed to pointHomeAt before it is returned to the caller.
    pointHomeAt (home.getFullPathName().toStdString());
    return home;
}

bool TestPlatform::makeFolderLink (const juce::File& link, const juce::File& target)
{
    return target.createSymbolicLink (link, false);
}

bool TestPlatform::makeFileLink (const juce::File& link, const juce::File& target)
{
    // symlink does not need the target to exist, and it returns 0 on success.
    return symlink (target.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()) == 0;
}

} // namespace tarnwell::test
