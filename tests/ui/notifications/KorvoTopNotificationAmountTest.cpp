/*
 * Checks that the unread-count badge paints nothing for a zero or negative count, paints a red
 * badge with a white digit inset by one pixel for a positive count, and lets clicks fall through
 * to the control beneath it.
 */
#include "ui/notifications/KorvoTopNotificationAmount.h"

#include "support/UiTestSupport.h"

#include <gtest/gtest.h>

TEST (KorvoTopNotificationAmount, ShowsNothingUntilThereIsSomethingUnread)
{
    korvo::KorvoTopNotificationAmount badge;
    badge.setSize (11, 16);

    // Negative counts are treated like zero and paint nothing.
    for (int count : { 0, -1 })
    {
        badge.count = count;
        const auto image = uitest::snapshot (badge);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 11; ++x)
                ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << count << " at " << x << ", " << y;
    }

    badge.count = 1;
    const auto image = uitest::snapshot (badge);
    EXPECT_EQ (image.getPixelAt (0, 8).getAlpha(), 0) << "one pixel of margin";
    EXPECT_TRUE (uitest::sameColour (image.getPixelAt (2, 3), juce::Colour (0xffe74f47)));

    // The white "1" stands in the middle.
    int light = 0;
    // The digit is located by counting bright pixels inside the inset area, because antialiased
    // text gives no single exact pixel to test.
    for (int y = 2; y < 14; ++y)
        for (int x = 2; x < 9; ++x)
            if (image.getPixelAt (x, y).getBrightness() > 0.8f)
                ++light;
    EXPECT_GT (light, 4);
}

TEST (KorvoTopNotificationAmount, AClickGoesThroughToTheBellUnderneath)
{
    juce::Component topBar;
    topBar.setSize (1000, 46);
    topBar.setVisible (true);
    juce::TextButton bell;
    korvo::KorvoTopNotificationAmount badge;
    topBar.addAndMakeVisible (bell);
    topBar.addAndMakeVisible (badge);
    bell.setBounds (894, 12, 20, 20);
    badge.setBounds (906, 9, 11, 16);
    badge.count = 1;

    // Both points lie inside the badge's bounds, yet the bell is the component expected at them,
    // so the badge must refuse hit tests.
    EXPECT_EQ (topBar.getComponentAt (910, 15), &bell);
    EXPECT_EQ (topBar.getComponentAt (895, 15), &bell);
}
