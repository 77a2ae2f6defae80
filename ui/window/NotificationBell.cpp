#include "ui/window/NotificationBell.h"

#include "processor/state/PluginSettings.h"
#include "ui/notifications/KorvoTopNotificationAmount.h"
#include "ui/notifications/NotificationWindow.h"
#include "ui/notifications/PluginNotifications.h"

void NotificationBell::open (korvo::NotificationWindow& list, korvo::KorvoTopNotificationAmount& badge,
                             korvo::PluginNotifications& service, PluginSettings& settings)
{
    list.clearNotifications();

    // Another instance may have flipped the switch since this one read it.
    settings.loadGlobalSettings();

    if (! settings.getGlobalBool ("VL-pn1", true))
    {
        list.addNotification (switchedOffTitle, switchedOffMessage, noLink, explanationKind);
        list.showNotifications();
        return;
    }

    const auto entries = service.getEntries();

    for (const auto& entry : entries)
        list.addNotification (entry.title, entry.message, entry.link, entry.kind);

    if (entries.isEmpty())
        list.addNotification (noNoticeTitle, noNoticeMessage, noLink, explanationKind);

    list.showNotifications();

    badge.setSize (11, 16);
    badge.count = 0;
    badge.repaint();
    service.clearUnreadFlag();
}
