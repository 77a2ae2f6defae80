#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace korvo
{
    /** Opens web addresses in the default browser. Every link of the interface goes through it,
        so that the way it is opened can be replaced in one place (the tests look at the address
        instead of starting a browser). Message thread only. */
    class BrowserLauncher
    {
    public:
        using Handler = std::function<bool (const juce::URL&)>;

        /** Hands the address to the current handler; true when it was opened. */
        static bool open (const juce::URL& address);

        /** Replaces the handler and returns the one it replaced; an empty handler restores the
            default browser. */
        static Handler replaceHandler (Handler handler);

        BrowserLauncher() = delete;
    };
}
