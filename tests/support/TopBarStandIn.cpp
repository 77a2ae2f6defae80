/*
 * Stands in for the plug-in's top bar in tests. The constructor lays out the background picture,
 * the bell button, the unread badge at the bell's corner, and two overlays (About and
 * notifications) that start hidden and cover the whole component. A click on the bell runs
 * showNotifications, which rebuilds the overlay from the service's entries, shows it and clears
 * the unread state in both the badge and the service.
 */
#include "support/TopBarStandIn.h"

#include "ui/images/SharedData.h"

#include <BinaryData.h>

namespace uitest
{
    TopBarStandIn::TopBarStandIn (korvo::PluginNotifications& serviceToShow)
        : service (serviceToShow)
    {
        // Set before any child is added, so the bell, badge and overlays draw with this
        // look-and-feel.
        setLookAndFeel (&lookAndFeel);
        setOpaque (true);
        setSize (1000, 330);
        background = SharedData::decodeEmbeddedImage (0);

        const auto dark = juce::ImageCache::getFromMemory (BinaryData::BellDark_png, BinaryData::BellDark_pngSize);
        const auto light = juce::ImageCache::getFromMemory (BinaryData::BellLight_png, BinaryData::BellLight_pngSize);
        bell.setImages (false, true, true, dark, 1.0f, {}, dark, 1.0f, {}, light, 1.0f, {});
        bell.setTitle ("Notifications");
        bell.onClick = [this] { showNotifications(); };
        addAndMakeVisible (bell);
        bell.setBounds (894, 12, 20, 20);

        addAndMakeVisible (badge);
        // With the bell at (894, 12), the badge sits at (906, 9), 11 wide and 16 high, over the
        // bell's top-right corner.
        badge.setBounds (bell.getX() + 12, bell.getY() - 3, 11, 16);
        badge.count = service.getUnreadFlag();

        // Added after the bell and badge, so they stack above them; addChildComponent leaves them
        // hidden until shown.
        for (auto* overlay : { static_cast<juce::Component*> (&about), static_cast<juce::Component*> (&notifications) })
        {
            addChildComponent (overlay);
            overlay->setBounds (getLocalBounds());
        }

        // The anchor works out to (913, 15), near the bell's right edge.
        notifications.setAnchor (bell.getX() + 19, bell.getY() + 3);
    }

    TopBarStandIn::~TopBarStandIn()
    {
        // Released in the destructor body, before the lookAndFeel member is destroyed, so no
        // component keeps a pointer to it.
        setLookAndFeel (nullptr);
    }

    void TopBarStandIn::showNotifications()
    {
        notifications.clearNotifications();

        const auto entries = service.getEntries();

        for (const auto& entry : entries)
            notifications.addNotification (entry.title, entry.message, entry.link, entry.kind);

        // With no entries, a single placeholder status entry keeps the overlay from opening empty.
        if (entries.isEmpty())
            notifications.addNotification (noNoticeTitle, "Everything is up to date.", "#", "status");

        notifications.showNotifications();
        // The badge is zeroed and repainted here directly, since the service's flag is only read
        // once, in the constructor.
        badge.count = 0;
        badge.repaint();
        service.clearUnreadFlag();
    }

    void TopBarStandIn::paint (juce::Graphics& g)
    {
        g.fillAll (juce::Colour (0xff2c2c2d));
        g.drawImage (background, getLocalBounds().toFloat());
    }
}
