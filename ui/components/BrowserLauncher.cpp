/*
 * Sends every address to a replaceable handler kept in one function-local static, and falls back
 * to the system folder helper while that handler is empty. replaceHandler swaps in a new handler
 * and hands back the old one, so a caller can put it back later.
 */
#include "ui/components/BrowserLauncher.h"

#include "platform/SystemFolders.h"

namespace korvo
{
    namespace
    {
        BrowserLauncher::Handler& currentHandler()
        {
            // Built on the first call and empty until replaceHandler sets it.
            static BrowserLauncher::Handler handler;
            return handler;
        }
    }

    bool BrowserLauncher::open (const juce::URL& address)
    {
        if (const auto& handler = currentHandler())
            return handler (address);

        // Not JUCE's own launcher: on Linux it hands the address to a shell.
        return SystemFolders::openWebAddress (address.toString (true));
    }

    BrowserLauncher::Handler BrowserLauncher::replaceHandler (Handler handler)
    {
        // Moving the old handler out first is what lets the replaced one be returned.
        auto previous = std::move (currentHandler());
        currentHandler() = std::move (handler);
        return previous;
    }
}
