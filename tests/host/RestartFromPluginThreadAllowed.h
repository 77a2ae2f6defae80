#pragma once

#include <juce_core/juce_core.h>

namespace tarnwell::host
{

/** JUCE's VST3 wrapper on Linux runs a message thread of its own inside the module, so a
    latency change reaches the host's restartComponent from that thread, which JUCE's hosting
    side asserts against (it copes with it, as its own comment says). This lets that one report
    through while any other assertion still fails the test. */
class RestartFromPluginThreadAllowed final : public juce::Logger
{
public:
    RestartFromPluginThreadAllowed() : previous (juce::Logger::getCurrentLogger()) { juce::Logger::setCurrentLogger (this); }
    ~RestartFromPluginThreadAllowed() override { juce::Logger::setCurrentLogger (previous); }

    void logMessage (const juce::String& message) override
    {
        const auto restart = message.startsWith ("JUCE Assertion failure in juce_VST3PluginFormat.cpp")
                          && restartAssertionLine (message);

        if (! restart && previous != nullptr)
            previous->writeToLog (message);
    }

private:
    static bool restartAssertionLine (const juce::String& message)
    {
        // The assertion in VST3HostContext::restartComponent.
        return message.fromLastOccurrenceOf (":", false, false).trim() == "3635";
    }

    juce::Logger* previous;
};

} // namespace tarnwell::host
