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
    it shows the service's notices and the notice counts as read. With no notice it says only what
    is known: that there is nothing newer when the service answered, else that the answer is still
    awaited or that the service could not be reached. Message thread only. */
class NotificationBell
{
public:
    static constexpr const char* switchedOffTitle = "Notifications disabled";
    static constexpr const char* switchedOffMessage = "Switch them on in the Options menu to hear about updates.";
    static constexpr const char* noNoticeTitle = "No new notice";
    static constexpr const char* noNoticeMessage = "You have the latest version: nothing to tell now.";
    static constexpr const char* askingTitle = "No notice yet";
    static constexpr const char* askingMessage = "Still asking the notification service: look again soon.";
    static constexpr const char* unreachedTitle = "No answer";
    static constexpr const char* unreachedMessage = "The notification service could not be reached just now.";
    /** The kind of every explanatory entry: the list shows them with its face icon. */
    static constexpr const char* explanationKind = "status";
    /** A link that opens nothing. */
    static constexpr const char* noLink = "#";

    static void open (korvo::NotificationWindow& list, korvo::KorvoTopNotificationAmount& badge,
                      korvo::PluginNotifications& service, PluginSettings& settings);

    NotificationBell() = delete;
};
