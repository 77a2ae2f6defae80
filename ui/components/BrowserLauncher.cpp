#include "ui/components/BrowserLauncher.h"

namespace korvo
{
    namespace
    {
        BrowserLauncher::Handler& currentHandler()
        {
            static BrowserLauncher::Handler handler;
            return handler;
        }
    }

    bool BrowserLauncher::open (const juce::URL& address)
    {
        if (const auto& handler = currentHandler())
            return handler (address);

        return address.launchInDefaultBrowser();
    }

    BrowserLauncher::Handler BrowserLauncher::replaceHandler (Handler handler)
    {
        auto previous = std::move (currentHandler());
        currentHandler() = std::move (handler);
        return previous;
    }
}
