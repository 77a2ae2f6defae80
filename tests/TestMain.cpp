// Test program entry: JUCE's message system is set up, the real home folder and the network
// are kept out of reach, and any JUCE assertion during a test fails that test.

#include "processor/framework/AssertionHook.h"
#include "support/TemporaryHome.h"
#include "support/TestSupport.h"
#include "ui/notifications/PluginNotifications.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>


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
}

} // namespace tarnwell::test

int main (int argc, char** argv)
{
    // Settings, presets and caches land in a throw-away home, never in the developer's own.
    const tarnwell::test::TemporaryHome home ("test");
    korvo::PluginNotifications::setTestAddress (tarnwell::test::unreachableNotificationAddress);
    testing::InitGoogleTest (&argc, argv);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juceInitialiser;
        korvo::AssertionHook::setHandler (tarnwell::test::failTheRunningTest);

        result = RUN_ALL_TESTS();

        // Notification requests still on their way end before JUCE and the program's statics go.
        korvo::NotificationRequests::waitUntilIdle (30000);

        korvo::AssertionHook::setHandler (nullptr);
    }

    return result;
}
