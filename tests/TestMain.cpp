// Test program entry: JUCE's message system is set up, the real home folder is kept out of
// reach, and any JUCE assertion during a test fails that test.

#include "processor/framework/AssertionHook.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

namespace tarnwell::test
{

std::atomic<int>& assertionCount()
{
    static std::atomic<int> count { 0 };
    return count;
}

namespace
{
    // On whichever thread the check failed: GoogleTest takes failures from any thread.
    void failTheRunningTest (const char* file, int line)
    {
        ++assertionCount();
        ADD_FAILURE() << "JUCE assertion failed in " << file << ":" << line;
    }

    // Settings, presets and caches land in a throw-away home, never in the developer's own.
    juce::File makeTemporaryHome()
    {
        // A name of its own: ctest runs many of these programs at once.
        auto home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                        .getChildFile ("tarnwell-test-home-" + juce::Uuid().toString());
        home.createDirectory();
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_DATA_HOME", home.getChildFile (".local/share").getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_CACHE_HOME", home.getChildFile (".cache").getFullPathName().toRawUTF8(), 1);
        unsetenv ("XDG_DOCUMENTS_DIR");
        return home;
    }
}

} // namespace tarnwell::test

int main (int argc, char** argv)
{
    const auto home = tarnwell::test::makeTemporaryHome();
    testing::InitGoogleTest (&argc, argv);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juceInitialiser;
        korvo::AssertionHook::setHandler (tarnwell::test::failTheRunningTest);

        result = RUN_ALL_TESTS();

        korvo::AssertionHook::setHandler (nullptr);
    }

    home.deleteRecursively();
    return result;
}
