#pragma once

#include <juce_core/juce_core.h>

class PluginSettings;
namespace korvo
{
    class KorvoTopNotificationAmount;
    class NotificationWindow;
    class PluginNotifications;
}

/** The bell's click: fills the notification list afresh and shows it. With notifications
    switched off the list explains how to switch them on, and the badge keeps its count; otherwise
    it shows the service's notices (or says there are none) and the notice counts as read.
    Message thread only. */
class NotificationBell
{
public:
    static constexpr const char* switchedOffTitle = "Notifications disabled";
    static constexpr const char* switchedOffMessage = "Switch them on in the Options menu to hear about updates.";
    static constexpr const char* noNoticeTitle = "No new notice";
    static constexpr const char* noNoticeMessage = "You have the latest version: nothing to tell now.";
    /** The kind of both explanatory entries: the list shows them with its face icon. */
    static constexpr const char* explanationKind = "status";
    /** A link that opens nothing. */
    static constexpr const char* noLink = "#";

    static void open (korvo::NotificationWindow& list, korvo::KorvoTopNotificationAmount& badge,
                      korvo::PluginNotifications& service, PluginSettings& settings);

    NotificationBell() = delete;
};
