/*
 * Checks small UI pieces one at a time: the label's press handling, the loading overlay's dot
 * animation and drawing, the rounded panels' fill, outline and lower edge, the label backdrop, and
 * the value bubble's hiding and colours. The drawing tests paint a component off screen with
 * uitest::snapshot. They then compare single pixels with expected colours, within a small
 * tolerance. The other tests call mouse, timer and change callbacks directly rather than through a
 * running message loop. Each test builds its own components, so nothing is shared between tests.
 */
#include "ui/components/KorvoBubble.h"
#include "ui/components/KorvoLabel.h"
#include "ui/lookandfeel/KorvoLookAndFeel.h"
#include "ui/components/KorvoTopBox.h"
#include "ui/components/LabelBackground.h"
#include "ui/components/LoadingOverlay.h"
#include "ui/components/RoundedBox.h"
#include "ui/components/RoundedBoxBack.h"
#include "ui/components/RoundedBoxFront.h"
#include "support/UiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
    // Builds a single left-button click at (2, 2) in the component's own coordinates. The
    // component is both the event component and the originator, the down position is that same
    // point, and the click is not dragged. Handlers can then be called directly, with no window or
    // real mouse.
    juce::MouseEvent pressOn (juce::Component& c)
    {
        const juce::Point<float> at (2.0f, 2.0f);
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys::leftButtonModifier,
                                 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, at, now, 1, false);
    }

    // Counts change callbacks, so a test can tell whether a broadcaster sent anything once its
    // pending messages have been dispatched.
    struct ChangeCounter : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
        int count = 0;
    };
}

TEST (KorvoLabel, PressRunsTheCallableAndShowsAHand)
{
    KorvoLabel label ("", "ON ");
    label.setSize (40, 12);
    int clicks = 0;

    // With no onClick set, entering and pressing does nothing the test can see, and the cursor
    // stays the default.
    label.mouseEnter (pressOn (label));
    label.mouseDown (pressOn (label));
    EXPECT_EQ (label.getMouseCursor(), juce::MouseCursor());

    label.onClick = [&] { ++clicks; };
    // The same enter and press, now with a callable, run it exactly once and switch the cursor to
    // the pointing hand.
    label.mouseEnter (pressOn (label));
    label.mouseDown (pressOn (label));
    EXPECT_EQ (clicks, 1);
    EXPECT_EQ (label.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
}

TEST (LoadingOverlay, DotsCountUpToThreeAndStartAgain)
{
    korvo::LoadingOverlay overlay;
    EXPECT_EQ (overlay.dots, "");
    const char* expected[] = { ".", "..", "...", "", "." };
    for (auto* e : expected)
    {
        // Each direct call is one animation tick: after three dots the fourth tick empties the
        // string and the fifth starts again.
        overlay.timerCallback();
        EXPECT_EQ (overlay.dots, e);
    }
    // Only the caption's length is pinned here, not its text.
    EXPECT_EQ (korvo::LoadingOverlay::getCaption().length(), 7);
}

TEST (LoadingOverlay, LightensTheWindowInsideADashedFrame)
{
    korvo::LoadingOverlay overlay;
    overlay.setSize (400, 200);
    const auto image = uitest::snapshot (overlay);

    // Tolerance 2 allows for rounding when the veil is blended over the snapshot's background.
    const juce::Colour veil (0x8cc9c9c9), ink (0xff3d3d3d);
    EXPECT_TRUE (uitest::sameColour (image.getPixelAt (100, 40), veil, 2));
    EXPECT_TRUE (uitest::sameColour (image.getPixelAt (2, 2), veil, 2));

    // Dashes of 12 on, 12 off along each edge, 5 thick, 7 pixels in.
    EXPECT_TRUE (uitest::sameColour (image.getPixelAt (13, 7), ink, 2));
    // Both (13, 7) and (13, 8) fall inside the first dash, so it is more than one pixel thick.
    // (25, 7) falls in the gap and (37, 7) in the next dash, 24 pixels further on.
    EXPECT_TRUE (uitest::sameColour (image.getPixelAt (13, 8), ink, 2));
    EXPECT_TRUE (uitest::sameColour (image.getPixelAt (25, 7), veil, 2));
    EXPECT_TRUE (uitest::sameColour (image.getPixelAt (37, 7), ink, 2));
    // (393, 13) lies on the right edge, 7 in from x 400, and (7, 187) lies on the left edge near
    // the bottom, so the vertical sides are dashed as well.
    EXPECT_TRUE (uitest::sameColour (image.getPixelAt (393, 13), ink, 2));
    EXPECT_TRUE (uitest::sameColour (image.getPixelAt (7, 187), ink, 2));

    // The caption ends just right of the middle; the dots area is still empty.
    int inkLeft = 0, inkRight = 0;
    // Ink pixels are counted in a band across the middle, y 80 to 119, with a looser tolerance of
    // 8 for antialiased text. The band is split at x 250; anything right of it would belong to the
    // dots, which are empty before the first tick.
    for (int x = 20; x < 380; ++x)
        for (int y = 80; y < 120; ++y)
            if (uitest::sameColour (image.getPixelAt (x, y), ink, 8))
                (x < 250 ? inkLeft : inkRight)++;
    EXPECT_GT (inkLeft, 100);
    EXPECT_EQ (inkRight, 0);
}

TEST (RoundedPanels, FillOutlineAndLowerEdge)
{
    korvo::RoundedBox box;
    box.setSize (60, 30);
    box.fillColour = juce::Colour (0xff1d1e1e);
    box.outlineColour = juce::Colour (0xff161616);
    box.lowerEdgeColour = juce::Colour (0xffa0a0a0);
    box.cornerSize = 3;
    auto image = uitest::snapshot (box);

    EXPECT_TRUE (uitest::sameColour (image.getPixelAt (30, 14), juce::Colour (0xff1d1e1e)));
    // The looser tolerance of 24 allows for the antialiased outline blending with the fill on that
    // row.
    EXPECT_TRUE (uitest::sameColour (image.getPixelAt (30, 27), juce::Colour (0xff161616), 24));   // outline bottom
    // The bottom row shows the lower-edge colour at about half alpha.
    EXPECT_TRUE (uitest::sameColour (image.getPixelAt (30, 29), juce::Colour (0xffa0a0a0).withAlpha ((juce::uint8) 128), 3));
    bool clicks = true, childClicks = true;
    // The box lets clicks pass through to whatever is behind it.
    box.getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks);

    korvo::KorvoTopBox top;
    top.setSize (60, 30);
    top.fillColour = box.fillColour;
    top.outlineColour = box.outlineColour;
    top.lowerEdgeColour = box.lowerEdgeColour;
    // KorvoTopBox, given the same colours, paints the same pixels; the two differ only in that the
    // top box keeps no cached image.
    EXPECT_TRUE (uitest::samePixels (uitest::snapshot (top), image));
    EXPECT_EQ (top.getCachedComponentImage(), nullptr);
    EXPECT_NE (box.getCachedComponentImage(), nullptr);
}

TEST (RoundedPanels, BackFillsAndFrontOnlyFrames)
{
    korvo::RoundedBoxBack back;
    back.setSize (71, 49);
    back.fillColour = juce::Colour (0xff18191a);
    korvo::RoundedBoxFront front;
    front.setSize (71, 49);

    const auto backImage = uitest::snapshot (back);
    const auto frontImage = uitest::snapshot (front);
    EXPECT_TRUE (uitest::sameColour (backImage.getPixelAt (35, 24), juce::Colour (0xff18191a)));
    // The middle of the front is transparent while row 1 is not, so the front only frames and the
    // back does the filling.
    EXPECT_EQ (frontImage.getPixelAt (35, 24).getAlpha(), 0);
    EXPECT_GT (frontImage.getPixelAt (35, 1).getAlpha(), 0);
}

TEST (LabelBackground, DarkGreenRoundedFill)
{
    LabelBackground backdrop;
    backdrop.setSize (120, 25);
    const auto image = uitest::snapshot (backdrop);
    EXPECT_TRUE (uitest::sameColour (image.getPixelAt (60, 12), juce::Colour (0xff222b22)));
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (1, 1).getAlpha() < 255, true);   // rounded corner
}

TEST (KorvoBubble, HidingANeverShownBubbleDoesNothing)
{
    korvo::KorvoBubble bubble (0.99f);
    ChangeCounter counter;
    bubble.addChangeListener (&counter);

    // A new bubble stands above other windows and starts hidden.
    EXPECT_TRUE (bubble.isAlwaysOnTop());
    EXPECT_FALSE (bubble.isVisible());
    // dispatchPendingMessages delivers any queued change message at once, so the count can be read
    // straight after; hiding a bubble that was never visible sends nothing.
    bubble.hideBubble();
    bubble.dispatchPendingMessages();
    EXPECT_EQ (counter.count, 0);

    // Once faded in, hiding it hides it and tells its listeners.
    bubble.setAlpha (1.0f);
    bubble.setVisible (true);
    bubble.hideBubble();
    bubble.dispatchPendingMessages();
    EXPECT_FALSE (bubble.isVisible());
    EXPECT_EQ (counter.count, 1);
    bubble.removeChangeListener (&counter);
}

TEST (KorvoBubble, PaintsTheLookAndFeelsBubbleColours)
{
    korvo::KorvoLookAndFeel lf;
    korvo::KorvoBubble bubble (0.99f);
    bubble.setLookAndFeel (&lf);
    bubble.setSize (160, 40);
    bubble.setText ("42");
    const auto image = uitest::snapshot (bubble);

    // (3, 20) sits near the left edge, halfway down, inside the fill and clear of the text; on
    // failure the colour actually found is printed.
    const auto fill = image.getPixelAt (3, 20);
    EXPECT_TRUE (uitest::sameColour (fill, juce::Colour (0xf2d2d2d2), 2)) << fill.toDisplayString (true);
    bubble.setLookAndFeel (nullptr);
}
