#pragma once

#include "ui/lookandfeel/KorvoLookAndFeel.h"
#include "ui/notifications/KorvoTopNotificationAmount.h"
#include "ui/notifications/NotificationWindow.h"
#include "ui/notifications/PluginNotifications.h"
#include "ui/window/AboutWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace uitest
{
    /** Stands in for the plug-in window around the overlays, 1000 x 330: the background picture,
        the bell with its badge, the About panel and the notification overlay, placed and stacked
        as the window places them. Its bell does what the window's bell does: it fills the overlay
        from the service, shows it and clears the badge. */
    class TopBarStandIn : public juce::Component
    {
    public:
        explicit TopBarStandIn (korvo::PluginNotifications& service);
        ~TopBarStandIn() override;

        void showNotifications();
        void paint (juce::Graphics&) override;

        static constexpr const char* noNoticeTitle = "No news for now";

        korvo::KorvoLookAndFeel lookAndFeel;
        juce::Image background;
        juce::ImageButton bell;
        korvo::KorvoTopNotificationAmount badge;
        AboutWindow about;
        korvo::NotificationWindow notifications;

    private:
        korvo::PluginNotifications& service;
    };
}
