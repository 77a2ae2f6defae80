// Entry of the hosting tests: JUCE's message system, a throw-away home folder, and a failure
// for every JUCE assertion report, from the host's side or from anything on standard error.

#include "HostedPlugin.h"
#include "PluginReports.h"

#include "support/TemporaryHome.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
    class AssertionLogger final : public juce::Logger
    {
        void logMessage (const juce::String& message) override
        {
            std::cerr << message << std::endl;

            if (message.startsWith ("JUCE Assertion failure"))
                ADD_FAILURE() << message;
        }
    };

    tarnwell::host::PluginReports* reports = nullptr;
}

namespace tarnwell::host
{

void PluginHostTest::SetUp()
{
    if (reports != nullptr)
        reports->takeNew();
}

void PluginHostTest::TearDown()
{
    if (reports == nullptr)
        return;

    const auto text = reports->takeNew();
    EXPECT_EQ (text.find ("JUCE Assertion failure"), std::string::npos) << "the plug-in asserted:\n" << text;
}

} // namespace tarnwell::host

int main (int argc, char** argv)
{
    const tarnwell::test::TemporaryHome home ("host");

    testing::InitGoogleTest (&argc, argv);
    int result = 0;
    {
        tarnwell::host::PluginReports pluginReports;
        reports = &pluginReports;

        juce::ScopedJuceInitialiser_GUI juceInitialiser;
        AssertionLogger logger;
        juce::Logger::setCurrentLogger (&logger);
        result = RUN_ALL_TESTS();
        juce::Logger::setCurrentLogger (nullptr);
        reports = nullptr;
    }

    return result;
}
