// Test program entry: JUCE's message system is set up, the real home folder is kept out of
// reach, and any JUCE assertion during a test fails that test.

#include "support/TestPlatform.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <iostream>

namespace tarnwell::test
{

std::atomic<int>& assertionCount()
{
    static std::atomic<int> count { 0 };
    return count;
}

namespace
{
    class AssertionLogger final : public juce::Logger
    {
        void logMessage (const juce::String& message) override
        {
            std::cerr << message << std::endl;

            if (message.startsWith ("JUCE Assertion failure"))
            {
                ++assertionCount();
                ADD_FAILURE() << message;
            }
        }
    };
}

} // namespace tarnwell::test

int main (int argc, char** argv)
{
    // Settings, presets and caches land in a throw-away home, never in the developer's own.
    const auto home = tarnwell::test::TestPlatform::useThrowAwayHome();
    testing::InitGoogleTest (&argc, argv);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juceInitialiser;
        tarnwell::test::AssertionLogger logger;
        juce::Logger::setCurrentLogger (&logger);

        result = RUN_ALL_TESTS();

        juce::Logger::setCurrentLogger (nullptr);
    }

    home.deleteRecursively();
    return result;
}
