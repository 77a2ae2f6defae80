#pragma once

#include "processor/framework/AssertionHook.h"

#include <juce_core/juce_core.h>

#include <atomic>

namespace tarnwell::host
{

/** JUCE's VST3 wrapper on Linux runs a message thread of its own inside the module, so a
    latency change reaches the host's restartComponent from that thread, which JUCE's hosting
    side asserts against (it copes with it, as its own comment says). This lets that one report
    through while any other assertion still fails the test. */
class RestartFromPluginThreadAllowed final
{
public:
    RestartFromPluginThreadAllowed() { previous().store (korvo::AssertionHook::setHandler (&passAllButTheRestart)); }
    ~RestartFromPluginThreadAllowed() { korvo::AssertionHook::setHandler (previous().load()); }

    RestartFromPluginThreadAllowed (const RestartFromPluginThreadAllowed&) = delete;
    RestartFromPluginThreadAllowed& operator= (const RestartFromPluginThreadAllowed&) = delete;

private:
    static std::atomic<korvo::AssertionHook::Handler>& previous()
    {
        static std::atomic<korvo::AssertionHook::Handler> handler { nullptr };
        return handler;
    }

    // On whichever thread the check failed.
    static void passAllButTheRestart (const char* file, int line)
    {
        // The check in VST3HostContext::restartComponent.
        const auto restart = line == 3635 && juce::String (file).endsWith ("juce_VST3PluginFormat.cpp");

        if (auto* handler = previous().load(); ! restart && handler != nullptr)
            handler (file, line);
    }
};

} // namespace tarnwell::host
