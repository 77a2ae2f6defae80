/*
 * Fills and opens the notification list when the bell is clicked. It first reads the notifications
 * switch from the global settings, then the service's answer and entries. Only when notices are
 * shown does it clear the badge and the unread flag.
 */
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

    // When switched off, the list shows only the explanation and the function returns before the
    // badge is touched, so the unread count stays.
    if (! settings.getGlobalBool ("VL-pn1", true))
    {
        list.addNotification (switchedOffTitle, switchedOffMessage, noLink, explanationKind);
        list.showNotifications();
        return;
    }

    // The answer before the entries: an answer that arrives in between brings its entries along.
    const auto answer = service.getAnswer();
    const auto entries = service.getEntries();

    for (const auto& entry : entries)
        list.addNotification (entry.title, entry.message, entry.link, entry.kind);

    // An empty list is never shown: a single explanatory entry takes its wording from the answer
    // read before the entries.
    if (entries.isEmpty())
    {
        using Answer = korvo::PluginNotifications::Answer;

        if (answer == Answer::received)
            list.addNotification (noNoticeTitle, noNoticeMessage, noLink, explanationKind);
        else if (answer == Answer::awaited)
            list.addNotification (askingTitle, askingMessage, noLink, explanationKind);
        else
            list.addNotification (unreachedTitle, unreachedMessage, noLink, explanationKind);
    }

    list.showNotifications();

    // The badge is set back to its empty size and a zero count, then the service drops the unread
    // flag as well.
    badge.setSize (11, 16);
    badge.count = 0;
    badge.repaint();
    service.clearUnreadFlag();
}
