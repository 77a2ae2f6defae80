#pragma once

#include "support/LocalHttpServer.h"
#include "support/TestSupport.h"
#include "ui/notifications/PluginNotifications.h"

namespace tarnwell::test
{

/** Points the notification service of every processor at the local server while it lives,
    below the folder "news/" (or at the address given); then back at the unreachable address the
    tests use otherwise. */
class ScopedNotificationAddress
{
public:
    explicit ScopedNotificationAddress (const LocalHttpServer& server)
        : ScopedNotificationAddress (server.getAddress() + "news/")
    {
    }

    explicit ScopedNotificationAddress (const juce::String& addressStart)
    {
        korvo::PluginNotifications::setTestAddress (addressStart);
    }

    ~ScopedNotificationAddress() { korvo::PluginNotifications::setTestAddress (unreachableNotificationAddress); }

    JUCE_DECLARE_NON_COPYABLE (ScopedNotificationAddress)
};

} // namespace tarnwell::test
