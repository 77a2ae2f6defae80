#pragma once

#include "support/LocalHttpServer.h"
#include "support/TestSupport.h"
#include "ui/notifications/PluginNotifications.h"

namespace tarnwell::test
{

/** Points the notification service of every processor at the local server while it lives,
    below the folder "news/"; then back at the unreachable address the tests use otherwise. */
class ScopedNotificationAddress
{
public:
    explicit ScopedNotificationAddress (const LocalHttpServer& server)
    {
        korvo::PluginNotifications::setTestAddress (server.getAddress() + "news/");
    }

    ~ScopedNotificationAddress() { korvo::PluginNotifications::setTestAddress (unreachableNotificationAddress); }

    JUCE_DECLARE_NON_COPYABLE (ScopedNotificationAddress)
};

} // namespace tarnwell::test
