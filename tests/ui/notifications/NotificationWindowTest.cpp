/*
 * Checks the notification overlay that dims the whole plug-in window and hangs a box of
 * notification rows from the bell at (913, 15). Overlay builds the window, adds the rows, shows
 * the overlay and finishes its animation, so each test starts from the final layout. The tests
 * then read the box geometry, the viewport and list bounds and painted pixels, and check which
 * presses close the overlay.
 */
#include "ui/notifications/NotificationWindow.h"
#include "ui/lookandfeel/KorvoLookAndFeel.h"

#include "support/UiTestSupport.h"

#include <gtest/gtest.h>

using korvo::NotificationWindow;

namespace
{
    // The overlay as the plug-in window holds it: over the whole window, hanging from the bell.
    struct Overlay
    {
        explicit Overlay (int rows)
        {
            window.setLookAndFeel (&lookAndFeel);
            window.setSize (1000, 330);
            window.setVisible (true);
            // The overlay is added hidden and covers the whole window, so the dimming reaches
            // every part of it once shown.
            window.addChildComponent (overlay);
            overlay.setBounds (window.getLocalBounds());
            overlay.setAnchor (913, 15);

            for (int i = 0; i < rows; ++i)
                overlay.addNotification ("Notice " + juce::String (i + 1), "Something to read.", "#", "news");

            overlay.showNotifications();
            // Passing true moves the animated components straight to their final state, so the
            // bounds and pixels read afterwards are the final ones.
            overlay.animator.cancelAllAnimations (true);
        }

        ~Overlay() { window.setLookAndFeel (nullptr); }

        // The box is light and the dimmed area is near-black at alpha 0x73, so a red threshold
        // tells them apart.
        bool isBox (juce::Colour c) const { return c.getRed() > 180; }
        bool isDimmed (juce::Colour c) const { return c.getRed() < 10 && c.getAlpha() == 0x73; }

        korvo::KorvoLookAndFeel lookAndFeel;
        juce::Component window;
        NotificationWindow overlay;
    };
}

TEST (NotificationWindow, TheBoxGrowsWithTheRowsAndScrollsFromTheThird)
{
    struct Case { int rows; int boxHeight; int adjustment; bool scrollBar; };
    // The box is 64 pixels per row plus 2 and stops growing at two rows, which puts a scroll bar
    // on the third; without a scroll bar the painted width is 10 pixels narrower.
    const Case cases[] = { { 1, 66, -10, false }, { 2, 130, -10, false }, { 3, 130, 0, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rows);
        Overlay o (c.rows);
        auto& overlay = o.overlay;

        EXPECT_TRUE (overlay.isVisible());
        EXPECT_TRUE (overlay.isAlwaysOnTop());
        // The 300 pixel box ends at the anchor (913 - 300 = 613) and starts 24 pixels below it (15
        // + 24 = 39).
        EXPECT_EQ (overlay.boxX, 613);
        EXPECT_EQ (overlay.boxY, 39);
        EXPECT_EQ (overlay.boxHeight, c.boxHeight);
        EXPECT_EQ (overlay.paintedWidthAdjustment, c.adjustment);
        // The viewport is inset 4 pixels inside the box on every side, so its height is boxHeight
        // - 8.
        EXPECT_EQ (overlay.viewport.getBounds(), juce::Rectangle<int> (617, 43, 294, c.boxHeight - 8));
        EXPECT_EQ (overlay.viewport.getVerticalScrollBar().isVisible(), c.scrollBar);
        EXPECT_FALSE (overlay.viewport.getHorizontalScrollBar().isVisible());
        EXPECT_EQ (overlay.list.getBounds(), juce::Rectangle<int> (0, 0, 282, 64 * c.rows));

        // The painted box: (613.5, 39.5) wide 289 or 299, high 65 or 129, over the dimmed window.
        const auto image = uitest::snapshot (overlay);
        // Worked for one row: right edge 613.5 + 300 - 10 - 1 = 902.5 and bottom 39.5 + 66 - 1 =
        // 104.5, so pixels a few steps inside are box and a few steps outside are dimmed.
        const auto right = 613.5f + 300.0f + (float) c.adjustment - 1.0f;
        const auto bottom = 39.5f + (float) c.boxHeight - 1.0f;
        EXPECT_TRUE (o.isDimmed (image.getPixelAt (100, 100)));
        EXPECT_TRUE (o.isBox (image.getPixelAt (640, 41)));
        EXPECT_TRUE (o.isBox (image.getPixelAt ((int) right - 4, 41))) << right;
        EXPECT_TRUE (o.isDimmed (image.getPixelAt ((int) right + 2, 41))) << right;
        EXPECT_TRUE (o.isBox (image.getPixelAt (640, (int) bottom - 2))) << bottom;
        EXPECT_TRUE (o.isDimmed (image.getPixelAt (640, (int) bottom + 2))) << bottom;
        // x 611 lies just left of the box's start at 613, so it must still be dimmed.
        EXPECT_TRUE (o.isDimmed (image.getPixelAt (611, 60)));

        // A line under every row but the last (one pixel thick, centred 3 pixels above the
        // row's end); with two rows it shows under the first.
        EXPECT_TRUE (overlay.list.rows.getLast()->isLast);

        if (c.rows > 1)
        {
            // The first row's line sits at y 61 inside the row, and the row starts at the
            // viewport's top, 43.
            const auto lineUnderFirst = image.getPixelAt (800, 43 + 61);
            EXPECT_LT (lineUnderFirst.getBrightness(), 0.6f) << lineUnderFirst.toDisplayString (true);
        }

        if (c.rows == 3)
        {
            EXPECT_EQ (overlay.viewport.getScrollBarThickness(), 12);
            // The third row starts below the 122 pixel view, so it is out of sight until the view
            // is scrolled down.
            EXPECT_FALSE (overlay.viewport.getViewArea().contains (overlay.list.rows[2]->getBounds()));
            overlay.viewport.setViewPosition (0, 1000);
            EXPECT_TRUE (overlay.viewport.getViewArea().contains (overlay.list.rows[2]->getBounds())) << "reached by scrolling";
        }
    }
}

TEST (NotificationWindow, OnlyTheDimmedAreaAndTheRimCloseIt)
{
    Overlay o (1);
    auto& overlay = o.overlay;
    // The rows take their own presses; the dimmed area and the box around the list are the overlay's.
    EXPECT_EQ (o.window.getComponentAt (700, 70), overlay.list.rows[0]);
    EXPECT_EQ (o.window.getComponentAt (100, 100), &overlay);
    EXPECT_EQ (o.window.getComponentAt (614, 60), &overlay) << "the box's rim";
    EXPECT_EQ (o.window.getComponentAt (905, 60), &overlay) << "the margin right of the list";

    // A press on the dimmed area hides the overlay, but the rows are kept for the next showing.
    overlay.mouseDown (uitest::pressAt (overlay, { 100.0f, 100.0f }));
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_EQ (overlay.list.rows.size(), 1) << "the rows stay while it is hidden";

    // Shown again, the counters start afresh and the first press closes it again.
    overlay.showNotifications();
    overlay.animator.cancelAllAnimations (true);
    EXPECT_TRUE (overlay.isVisible());
    // The click counter is reset by showNotifications, so one press is again enough to close it.
    EXPECT_EQ (overlay.clicks, 0);
    overlay.mouseDown (uitest::pressAt (overlay, { 100.0f, 100.0f }));
    EXPECT_FALSE (overlay.isVisible());

    // A fully transparent overlay is left alone.
    overlay.setVisible (true);
    // An overlay at alpha 0 ignores the press and stays visible.
    overlay.setAlpha (0.0f);
    overlay.mouseDown (uitest::pressAt (overlay, { 100.0f, 100.0f }));
    EXPECT_TRUE (overlay.isVisible());
}

TEST (NotificationWindow, ClearingDeletesTheRows)
{
    Overlay o (3);
    o.overlay.clearNotifications();
    EXPECT_EQ (o.overlay.list.rows.size(), 0);
    o.overlay.addNotification ("Only", "One", "#", "status");
    o.overlay.showNotifications();
    // After clearing, a single new row brings the box back to the one-row height of 66, with no
    // scroll bar, and makes that row the last.
    EXPECT_EQ (o.overlay.boxHeight, 66);
    EXPECT_FALSE (o.overlay.viewport.getVerticalScrollBar().isVisible());
    EXPECT_TRUE (o.overlay.list.rows[0]->isLast);
}
