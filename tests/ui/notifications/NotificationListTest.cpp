/*
 * Checks the notification list and its rows: how rows are laid out, which icon a kind gets, which
 * links a click opens, and how a hovered row paints. OpenedLinks redirects the browser launcher
 * for as long as it lives, so clicks can be checked without opening anything. Rows are driven by
 * calling their mouse handlers directly, and painting is read from snapshots.
 */
#include "ui/notifications/NotificationList.h"
#include "ui/components/BrowserLauncher.h"
#include "ui/lookandfeel/KorvoLookAndFeel.h"

#include "support/UiTestSupport.h"

#include <gtest/gtest.h>

using korvo::NotificationList;
using Entry = korvo::NotificationList::NotificationEntry;

namespace
{
    /** Catches what would have gone to the browser while it lives. */
    struct OpenedLinks
    {
        // The launcher's handler is swapped for one that records the URL and reports success; the
        // previous handler is kept so the destructor can put it back.
        OpenedLinks()
        {
            previous = korvo::BrowserLauncher::replaceHandler ([this] (const juce::URL& url)
            {
                opened.add (url.toString (true));
                return true;
            });
        }

        // Restoring on destruction leaves later tests with the real handler, so each instance must
        // outlive the clicks it is meant to catch.
        ~OpenedLinks() { korvo::BrowserLauncher::replaceHandler (std::move (previous)); }

        juce::StringArray opened;
        korvo::BrowserLauncher::Handler previous;
    };
}

TEST (NotificationList, RowsStackSixtyFourPixelsApartAndOnlyTheLastHasNoLine)
{
    NotificationList list;
    list.setSize (282, 0);

    for (int i = 0; i < 3; ++i)
        list.addEntry ("Title " + juce::String (i), "Message", "#", "news");

    // The list sizes itself to its rows: 3 x 64 = 192 pixels.
    EXPECT_EQ (list.getHeight(), 192);
    ASSERT_EQ (list.rows.size(), 3);

    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (list.rows[i]->getBounds(), juce::Rectangle<int> (0, 64 * i, 282, 64));
        EXPECT_EQ (list.rows[i]->getParentComponent(), &list);
        EXPECT_TRUE (list.rows[i]->isVisible());
        // Only the last row has isLast set, which is the flag that drops its separating line.
        EXPECT_EQ (list.rows[i]->isLast, i == 2);
    }

    list.clearEntries();
    EXPECT_EQ (list.rows.size(), 0);
    // Clearing must remove the child components as well as the row list.
    EXPECT_EQ (list.getNumChildComponents(), 0);
}

TEST (NotificationList, TheKindChoosesTheIcon)
{
    struct Case { const char* kind; Entry::Icon icon; };
    // The kind is matched by case-sensitive substring, and update wins over status: "status
    // update" gets the download icon, "Update" does not match and falls back to news, and an empty
    // kind also gets news.
    const Case cases[] = {
        { "update", Entry::Icon::download }, { "status", Entry::Icon::face }, { "news", Entry::Icon::news },
        { "", Entry::Icon::news }, { "status update", Entry::Icon::download }, { "Update", Entry::Icon::news },
        { "mystatus-1", Entry::Icon::face },
    };

    for (const auto& c : cases)
    {
        Entry row;
        row.setSize (282, 64);
        row.setContent ("Title", "Message", "#", c.kind);
        EXPECT_EQ (row.iconShown, c.icon) << c.kind;

        // The icon sits in the top-left corner, 15 pixels at most.
        ASSERT_NE (row.icon, nullptr);
        EXPECT_EQ (row.icon->getParentComponent(), &row);
        // The drawable's own bounds are mapped through its transform, because the icon is placed
        // by scaling it rather than by its component bounds.
        const auto placed = row.icon->getDrawableBounds().transformedBy (row.icon->getTransform());
        EXPECT_TRUE (juce::Rectangle<float> (4.9f, 4.9f, 15.2f, 15.2f).contains (placed)) << placed.toString();
        // The icon's larger side is scaled to 15 pixels, and the box check allows 0.1 pixel of
        // rounding around the 5 pixel inset.
        EXPECT_NEAR (juce::jmax (placed.getWidth(), placed.getHeight()), 15.0f, 0.01f);
    }

    // A second content replaces the icon instead of adding one.
    Entry row;
    row.setContent ("a", "b", "#", "update");
    row.setContent ("a", "b", "#", "status");
    // The row has exactly one child after a second setContent, so the old icon must have been
    // removed.
    EXPECT_EQ (row.getNumChildComponents(), 1);
}

TEST (NotificationList, AClickOpensTheLinkUnlessItIsEmptyOrAHash)
{
    struct Case { const char* link; bool opens; };
    // Only a non-empty link other than "#" opens, and only such rows show the pointing-hand
    // cursor.
    const Case cases[] = { { "https://www.velmora.invalid/account/?source=pni", true }, { "#", false }, { "", false } };

    for (const auto& c : cases)
    {
        // A fresh catcher for each case keeps the opened list to this one row's click.
        OpenedLinks links;
        Entry row;
        row.setSize (282, 64);
        row.setContent ("Title", "Message", c.link, "update");

        EXPECT_EQ (row.getMouseCursor() == juce::MouseCursor (juce::MouseCursor::PointingHandCursor), c.opens) << c.link;
        row.mouseDown (uitest::pressAt (row, { 100.0f, 30.0f }));
        EXPECT_EQ (links.opened, c.opens ? juce::StringArray (c.link) : juce::StringArray()) << c.link;
    }
}

TEST (NotificationList, AHoveredRowLightsUpAndALineSeparatesItFromTheNext)
{
    korvo::KorvoLookAndFeel lookAndFeel;
    Entry row;
    row.setLookAndFeel (&lookAndFeel);
    row.setSize (282, 64);
    row.setContent ("New Version Available: v.1.2.0", "Log in to your account to download the new version.", "#", "update");

    auto image = uitest::snapshot (row);
    // Without hover the row paints no background, so the left margin stays fully transparent.
    EXPECT_EQ (image.getPixelAt (3, 30).getAlpha(), 0) << "not hovered: nothing behind the text";
    EXPECT_EQ (image.getPixelAt (150, 61).getAlpha(), 0) << "the last row has no line";

    // The menu's highlight, made brighter by 0.08, at alpha 0.95.
    row.mouseEnter (uitest::pressAt (row, { 3.0f, 30.0f }));
    row.isLast = false;
    image = uitest::snapshot (row);
    // 0xf2 is the 0.95 alpha, and the tolerance of 3 absorbs rounding from the brightening.
    EXPECT_TRUE (uitest::sameColour (image.getPixelAt (3, 30), juce::Colour (0xf2d5d5d5), 3)) << image.getPixelAt (3, 30).toDisplayString (true);

    // The line is one pixel thick, centred on the boundary 3 pixels above the row's end.
    for (int y : { 60, 61 })
    {
        const auto line = image.getPixelAt (150, y);
        EXPECT_TRUE (uitest::sameColour (line.withAlpha (1.0f), juce::Colour (0xff202020), 4) && line.getAlpha() >= 0x7f)
            << line.toDisplayString (true);
    }

    EXPECT_EQ (image.getPixelAt (150, 59).getAlpha(), 0) << "the highlight stops 6 pixels above the row's end";

    // The title and the message are drawn in dark ink right of the icon.
    int inkPixels = 0;
    // The ink is counted inside the text area to the right of the icon, so the exact glyph
    // positions do not matter.
    for (int y = 4; y < 58; ++y)
        for (int x = 26; x < 252; ++x)
            if (image.getPixelAt (x, y).getBrightness() < 0.4f)
                ++inkPixels;
    EXPECT_GT (inkPixels, 300);

    row.mouseExit (uitest::pressAt (row, { 3.0f, 30.0f }));
    EXPECT_FALSE (row.hovered);
    row.setLookAndFeel (nullptr);
}
