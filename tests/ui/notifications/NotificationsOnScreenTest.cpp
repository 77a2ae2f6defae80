// The plug-in window's own bell, badge and notification overlay, in a real processor's editor in a
// real window, at the editor's smallest, normal and largest scale: the pictures land in
// build/test/screenshots.

#include "processor/Tarnwell.h"
#include "ui/components/BrowserLauncher.h"

#include "support/OnScreenTest.h"
#include "support/TestSupport.h"
#include "support/UiTestSupport.h"

#include <gtest/gtest.h>

using korvo::PluginNotifications;
using tarnwell::test::CleanMakerFolder;
using tarnwell::test::makerFolder;
using uitest::ScreenWindow;

namespace
{
    // A recent cached notice of a newer version, which the next processor reads as it starts.
    void writeNotice (const char* version, const char* kind)
    {
        const auto cache = makerFolder().getChildFile ("Temp/News/Tarnwell.vln");
        cache.getParentDirectory().createDirectory();
        cache.replaceWithText (juce::String ("<VELMORA_PLUGINNEWS version=\"") + version + "\" cat=\"" + kind + "\"/>");
    }

    // The share of the badge's place (906, 9, 11, 16) that shows its red.
    float redShareOfBadge (const juce::Image& shot, float scale)
    {
        const auto area = juce::Rectangle<float> (906.0f, 9.0f, 11.0f, 16.0f).reduced (1.0f) * scale;
        int red = 0, all = 0;

        for (auto y = (int) area.getY(); y < (int) area.getBottom(); ++y)
            for (auto x = (int) area.getX(); x < (int) area.getRight(); ++x, ++all)
                if (const auto c = shot.getPixelAt (x, y); c.getRed() > 180 && c.getGreen() < 120 && c.getBlue() < 120)
                    ++red;

        return all > 0 ? (float) red / (float) all : 0.0f;
    }
}

using NotificationsOnScreen = uitest::OnScreenTest;

TEST_P (NotificationsOnScreen, TheBellShowsTheListClearsTheBadgeAndARowOpensItsLink)
{
    const auto scale = GetParam();
    CleanMakerFolder clean;
    writeNotice ("1.2.0", "update");
    Tarnwell processor;
    ASSERT_EQ (processor.notifications.getUnreadFlag(), 1);

    ScreenWindow window (processor, scale);
    ASSERT_TRUE (window.isShowing());
    auto& overlay = window.pluginWindow().notificationWindow;

    juce::StringArray opened;
    auto previous = korvo::BrowserLauncher::replaceHandler ([&] (const juce::URL& url) { opened.add (url.toString (true)); return true; });

    // The red badge with its "1" over the bell.
    auto shot = window.screenshot();
    ScreenWindow::saveScreenshot (shot, "notifications-badge-" + scaleName (scale));
    EXPECT_GT (redShareOfBadge (shot, scale), 0.5f);

    // A press on the badge is a press on the bell: the list opens and the badge goes.
    window.click ({ 911, 15 });
    ASSERT_TRUE (fadedIn (overlay));
    EXPECT_EQ (window.pluginWindow().notificationBadge.count, 0);
    EXPECT_EQ (processor.notifications.getUnreadFlag(), 0);
    ASSERT_EQ (overlay.list.rows.size(), 1);

    // The mouse over the row lights it up.
    window.moveTo ({ 760, 70 });
    EXPECT_TRUE (overlay.list.rows[0]->hovered);
    shot = window.screenshot();
    ScreenWindow::saveScreenshot (shot, "notifications-list-" + scaleName (scale));
    EXPECT_EQ (redShareOfBadge (shot, scale), 0.0f);
    EXPECT_GT (shot.getPixelAt (juce::roundToInt (620.0f * scale), juce::roundToInt (90.0f * scale)).getBrightness(), 0.7f)
        << "the box is light";
    EXPECT_LT (shot.getPixelAt (juce::roundToInt (100.0f * scale), juce::roundToInt (200.0f * scale)).getBrightness(),
               0.2f) << "the window is dimmed";

    // A press on the row opens its link and leaves the list open.
    window.click ({ 760, 70 });
    EXPECT_EQ (opened, juce::StringArray (PluginNotifications::accountPage));
    EXPECT_TRUE (overlay.isVisible());

    // A press on the dimmed window closes it.
    window.click ({ 300, 200 });
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_EQ (opened.size(), 1);

    korvo::BrowserLauncher::replaceHandler (std::move (previous));
}

TEST_P (NotificationsOnScreen, ThreeRowsScrollToTheLastWithTheWheel)
{
    CleanMakerFolder clean;
    Tarnwell processor;
    ScreenWindow window (processor, GetParam());

    auto& overlay = window.pluginWindow().notificationWindow;
    overlay.addNotification ("New Version Available: v.1.2.0", "Log in to your account to download the new version.", "#", "update");
    overlay.addNotification ("Thank you", "Tarnwell is yours to keep: every update is free.", "#", "status");
    overlay.addNotification ("Preset pack", "Forty new presets wait in the shop.", "#", "news");
    overlay.showNotifications();
    ASSERT_TRUE (fadedIn (overlay));
    ScreenWindow::saveScreenshot (window.screenshot(), "notifications-three-rows-" + scaleName (GetParam()));

    ASSERT_TRUE (overlay.viewport.getVerticalScrollBar().isVisible());
    EXPECT_FALSE (overlay.viewport.getViewArea().contains (overlay.list.rows[2]->getBounds()));

    for (int i = 0; i < 10; ++i)
        window.wheel ({ 760, 100 }, -0.5f);

    EXPECT_TRUE (uitest::pumpUntil ([&] { return overlay.viewport.getViewArea().contains (overlay.list.rows[2]->getBounds()); }, 3000))
        << overlay.viewport.getViewArea().toString();
    ScreenWindow::saveScreenshot (window.screenshot(), "notifications-three-rows-scrolled-" + scaleName (GetParam()));
}

INSTANTIATE_TEST_SUITE_P (Scales, NotificationsOnScreen, testing::Values (0.5f, 1.0f, 2.0f));
