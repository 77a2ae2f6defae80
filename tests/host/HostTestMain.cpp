// Entry of the hosting tests: JUCE's message system, a throw-away home folder, and a failure
// for every JUCE assertion: the host's own (its JUCE, the shared code's, reports through korvo's
// assertion hook) and any report from the loaded plug-in.

#include "HostedPlugin.h"
#include "PluginReports.h"
#include "processor/framework/AssertionHook.h"

#include "support/TemporaryHome.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

namespace
{
    // The host's own JUCE checks, on whichever thread one failed.
    void failTheRunningTest (const char* file, int line)
    {
        ADD_FAILURE() << "JUCE assertion failed in " << file << ":" << line;
    }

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
        korvo::AssertionHook::setHandler (failTheRunningTest);
        result = RUN_ALL_TESTS();
        korvo::AssertionHook::setHandler (nullptr);
        reports = nullptr;
    }

    return result;
}
