/*
 * Paints the switch, the power and sync buttons, the four screws and the padlock straight into new
 * images of fixed size, with every coordinate given in stored pixels. paintPowerButton and
 * paintSyncButton share roundButton, which draws the bezel and cap and, when on, the lamp light
 * clipped to the cap. It then calls the caller's glyph function with the colour for that state.
 * The on and off versions of each control use the same geometry and differ only in thumb position,
 * lamp light and colours.
 */
#include "Controls.h"

namespace art
{
    juce::Image paintSwitch (bool on)
    {
        auto image = makeImage (78, 44, true);
        juce::Graphics g (image);

        // Housing: a recessed slot with a lit lower lip.
        const juce::Rectangle<float> housing (2.0f, 3.0f, 74.0f, 37.0f);
        // Half the height makes the ends of the slot full semicircles: 37 high gives a radius of
        // 18.5.
        const auto corner = housing.getHeight() * 0.5f;
        // The lighter copy is drawn 1.5 lower and first, so the dark housing on top covers all of
        // it except a thin lip along the bottom edge.
        g.setColour (juce::Colours::white.withAlpha (0.10f));
        g.fillRoundedRectangle (housing.translated (0.0f, 1.5f), corner);
        g.setColour (juce::Colour (0xff0d0e0f));
        g.fillRoundedRectangle (housing, corner);
        {
            // Black at 0.7 at the top of the housing fades to nothing 10 pixels down, so only the
            // upper part of the slot is shaded.
            juce::ColourGradient inner (juce::Colours::black.withAlpha (0.7f), 0.0f, housing.getY(),
                                        juce::Colours::black.withAlpha (0.0f), 0.0f, housing.getY() + 10.0f, false);
            g.setGradientFill (inner);
            g.fillRoundedRectangle (housing, corner);
        }

        // Lamp light spilling into the slot when lit.
        const juce::Rectangle<float> thumb (on ? 35.0f : 6.0f, 7.0f, 37.0f, 29.0f);
        // The thumb sits at x 35 when on and x 6 when off, so both positions keep 4 pixels clear
        // of the 74-wide housing (35 + 37 = 72, and 76 is its right edge).
        if (on)
        {
            // The saved state drops the slot clip at the end of this block, so the thumb and lens
            // drawn later are not cut to the slot.
            juce::Graphics::ScopedSaveState save (g);
            juce::Path slot;
            slot.addRoundedRectangle (housing.reduced (1.0f), corner - 1.0f);
            // The clip follows the housing's outline shrunk by a pixel, so the lamp light fills
            // only the inside of the slot.
            g.reduceClipRegion (slot);
            glow (g, thumb.getCentre(), 44.0f, orange, 0.8f);
        }

        // Thumb: a lit, slightly rounded block, with its shadow.
        g.setColour (juce::Colours::black.withAlpha (0.55f));
        // The shadow is the thumb moved 1 right and 2 down and grown by half a pixel; the body
        // drawn over it leaves only its lower right rim visible.
        g.fillRoundedRectangle (thumb.translated (1.0f, 2.0f).expanded (0.5f), 13.0f);
        {
            juce::ColourGradient body (juce::Colour (0xff5d6064), thumb.getX(), thumb.getY(),
                                       juce::Colour (0xff222426), thumb.getRight(), thumb.getBottom(), false);
            g.setGradientFill (body);
            // A corner radius of 13 on a 29-pixel-high thumb rounds its ends almost, but not
            // quite, to semicircles.
            g.fillRoundedRectangle (thumb, 13.0f);
            juce::ColourGradient edge (juce::Colours::white.withAlpha (0.35f), thumb.getX(), thumb.getY(),
                                       juce::Colours::black.withAlpha (0.5f), thumb.getRight(), thumb.getBottom(), false);
            g.setGradientFill (edge);
            // Insetting by 0.6 and using radius 12.5 keeps the 1.2-wide edge line inside the
            // body's outline.
            g.drawRoundedRectangle (thumb.reduced (0.6f), 12.5f, 1.2f);
        }

        // Lamp lens in the middle of the thumb.
        const auto lens = thumb.getCentre();
        g.setColour (juce::Colours::black.withAlpha (0.7f));
        // This 17-pixel dark well lies under a 13-pixel lens, so each state keeps a 2-pixel dark
        // ring round the lens.
        g.fillEllipse (juce::Rectangle<float> (17.0f, 17.0f).withCentre (lens));
        if (on)
        {
            glow (g, lens, 17.0f, orangeHot, 0.9f);
            // The radial gradient starts 1.5 pixels up and left of the lens centre and reaches 6
            // pixels, which makes the lens look domed.
            juce::ColourGradient lit (juce::Colour (0xffffd2a6), lens.translated (-1.5f, -1.5f),
                                      orange, lens.translated (6.0f, 0.0f), true);
            g.setGradientFill (lit);
            g.fillEllipse (juce::Rectangle<float> (13.0f, 13.0f).withCentre (lens));
        }
        else
        {
            juce::ColourGradient dark (juce::Colour (0xff4a3426), lens.translated (-2.0f, -2.0f),
                                       juce::Colour (0xff1a120d), lens.translated (6.0f, 0.0f), true);
            g.setGradientFill (dark);
            g.fillEllipse (juce::Rectangle<float> (13.0f, 13.0f).withCentre (lens));
        }
        g.setColour (juce::Colours::white.withAlpha (on ? 0.7f : 0.35f));
        // The small highlight sits up and to the left of the lens centre and is twice as strong
        // when lit.
        g.fillEllipse (juce::Rectangle<float> (3.0f, 2.4f).withCentre (lens.translated (-2.2f, -2.4f)));
        return image;
    }

    namespace
    {
        // A round push button: a thin bezel, a wide dark cap, and a glyph large enough to read at
        // the window's normal size (the picture is drawn 20 pixels wide there).
        juce::Image roundButton (bool on, juce::Colour lamp, juce::Colour lampHot,
                                 const std::function<void (juce::Graphics&, juce::Point<float>, juce::Colour)>& glyph)
        {
            // With the centre at (20, 20), the bezel's radius of 16.5 leaves 3.5 pixels round it
            // for the shadow.
            auto image = makeImage (40, 40, true);
            juce::Graphics g (image);
            const juce::Point<float> c (20.0f, 20.0f);
            const float bezel = 16.5f, cap = 14.0f;

            softShadow (g, c.translated (0.5f, 1.0f), bezel, 1.08f, 0.6f);
            litDisc (g, c, bezel, juce::Colour (0xff4b4e52), juce::Colour (0xff101112));
            g.setColour (juce::Colours::black.withAlpha (0.7f));
            // The dark ring is 29 pixels across (2 × 14 + 1), so it falls just outside the cap and
            // parts it from the bezel.
            g.drawEllipse (juce::Rectangle<float> (cap * 2.0f + 1.0f, cap * 2.0f + 1.0f).withCentre (c), 1.4f);
            litDisc (g, c, cap, juce::Colour (0xff3b3e41), juce::Colour (0xff1a1b1d));
            bevelRing (g, c, cap - 0.5f, 1.0f, 0.30f, 0.40f);

            // The lamp light is clipped to the cap's face and drawn before the glyph, so it tints
            // only the cap and never covers the glyph.
            if (on)
            {
                juce::Graphics::ScopedSaveState save (g);
                juce::Path face;
                face.addEllipse (juce::Rectangle<float> (cap * 2.0f, cap * 2.0f).withCentre (c));
                g.reduceClipRegion (face);
                glow (g, c, cap, lamp, 0.45f);
            }
            // The glyph is drawn last: in the lamp's hot colour when on, and in a fixed grey when
            // off.
            glyph (g, c, on ? lampHot : juce::Colour (0xff8a9095));
            return image;
        }
    }

    juce::Image paintPowerButton (bool on)
    {
        return roundButton (on, green, greenHot, [] (juce::Graphics& g, juce::Point<float> c, juce::Colour colour)
        {
            juce::Path p;
            // The arc runs from 40° to 320°, leaving an 80° opening at the top; the stem from 8.6
            // above the centre to 0.6 above it runs through that opening.
            p.addCentredArc (c.x, c.y + 0.8f, 8.0f, 8.0f, 0.0f,
                             juce::degreesToRadians (40.0f), juce::degreesToRadians (320.0f), true);
            p.startNewSubPath (c.x, c.y - 8.6f);
            p.lineTo (c.x, c.y - 0.6f);
            g.setColour (colour);
            g.strokePath (p, juce::PathStrokeType (2.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        });
    }

    juce::Image paintSyncButton (bool on)
    {
        return roundButton (on, orange, orangeHot, [] (juce::Graphics& g, juce::Point<float> c, juce::Colour colour)
        {
            // One arrow running round a circle: a loop that reads at the window's smallest size,
            // where two small arrows would blur into a ring.
            g.setColour (colour);
            const float r = 7.2f;
            // The arc sweeps 265°, from 135° round to 400° (that is, 40°), and leaves a 95° gap
            // for the arrowhead.
            const auto start = juce::degreesToRadians (135.0f), end = juce::degreesToRadians (400.0f);
            juce::Path arc;
            arc.addCentredArc (c.x, c.y, r, r, 0.0f, start, end, true);
            g.strokePath (arc, juce::PathStrokeType (2.7f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));

            // The base of the head sits a hair behind the arc's end so that the two overlap, and
            // the tip lies 0.78 rad further round the circle.
            const auto back = polar (c, r, end - 0.02f);
            const auto tip = polar (c, r, end + 0.78f);
            // Dividing by the chord gives a unit direction; the chord is never zero, because the
            // two points are 0.8 rad apart on a radius of 7.2, about 5.6 pixels.
            const auto dir = (tip - back) / tip.getDistanceFrom (back);
            const juce::Point<float> normal (-dir.y, dir.x);
            juce::Path head;
            // The base spreads 5.2 each side of the arc's end, making the head 10.4 wide across a
            // 2.7-wide stroke.
            head.addTriangle (tip, back + normal * 5.2f, back - normal * 5.2f);
            g.fillPath (head);
        });
    }

    juce::Image paintScrew (int index)
    {
        // Each of the four screws has its own turn; the index is clamped to 0..3, so for example
        // index 7 uses 156°.
        static const float turns[] = { 17.0f, 71.0f, 118.0f, 156.0f };
        auto image = makeImage (24, 24, true);
        juce::Graphics g (image);
        const juce::Point<float> c (12.0f, 11.6f);

        softShadow (g, c.translated (0.6f, 1.2f), 10.0f, 1.18f, 0.7f);
        litDisc (g, c, 10.0f, juce::Colour (0xffa7abaf), juce::Colour (0xff2c2e30));
        {
            // The shine is centred 5 pixels along lightDirection from the screw's centre.
            const auto hot = c + lightDirection * 5.0f;
            juce::ColourGradient shine (juce::Colours::white.withAlpha (0.35f), hot,
                                        juce::Colours::white.withAlpha (0.0f), hot.translated (8.0f, 0.0f), true);
            g.setGradientFill (shine);
            g.fillEllipse (juce::Rectangle<float> (20.0f, 20.0f).withCentre (c));
        }
        bevelRing (g, c, 9.6f, 0.9f, 0.5f, 0.6f);

        // A cross head, turned by a different amount on every screw.
        const auto angle = juce::degreesToRadians (turns[juce::jlimit (0, 3, index)]);
        // Each arm is a full diameter through the centre, and the second one is turned 90°, so
        // together they form a cross.
        for (int arm = 0; arm < 2; ++arm)
        {
            const auto a = angle + (float) arm * juce::MathConstants<float>::halfPi;
            juce::Path slot;
            slot.startNewSubPath (polar (c, 6.6f, a));
            slot.lineTo (polar (c, 6.6f, a + juce::MathConstants<float>::pi));
            // The pale stroke drawn 0.5 right and 0.7 down before the dark slot gives the cut a
            // lit lower edge.
            g.setColour (juce::Colours::white.withAlpha (0.35f));
            g.strokePath (slot, juce::PathStrokeType (2.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded),
                          juce::AffineTransform::translation (0.5f, 0.7f));
            g.setColour (juce::Colour (0xff121314));
            g.strokePath (slot, juce::PathStrokeType (2.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }
        return image;
    }

    juce::Image paintPadlock()
    {
        auto image = makeImage (64, 64, true);
        juce::Graphics g (image);

        juce::Path shackle;
        // The shackle runs up from y 31 to y 21, over a half circle of radius 13 about (32, 21),
        // and back down at x 45, so both legs end inside the body.
        shackle.startNewSubPath (19.0f, 31.0f);
        shackle.lineTo (19.0f, 21.0f);
        shackle.addCentredArc (32.0f, 21.0f, 13.0f, 13.0f, 0.0f, -juce::MathConstants<float>::halfPi,
                               juce::MathConstants<float>::halfPi, false);
        shackle.lineTo (45.0f, 31.0f);
        g.setColour (juce::Colour (0xff3a2c08));
        // The wide dark stroke under the 6-wide light one leaves an outline 1.75 pixels wide on
        // each side.
        g.strokePath (shackle, juce::PathStrokeType (9.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        g.setColour (juce::Colour (0xffd9dde0));
        g.strokePath (shackle, juce::PathStrokeType (6.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

        const juce::Rectangle<float> body (9.0f, 28.0f, 46.0f, 32.0f);
        g.setColour (juce::Colour (0xff3a2c08));
        // The dark fill is the body grown by 1.8, so it frames the gold body like the outline of
        // the shackle.
        g.fillRoundedRectangle (body.expanded (1.8f), 7.5f);
        juce::ColourGradient gold (juce::Colour (0xfffbe07a), body.getX(), body.getY(),
                                   juce::Colour (0xffd49a1c), body.getRight(), body.getBottom(), false);
        g.setGradientFill (gold);
        g.fillRoundedRectangle (body, 6.0f);
        g.setColour (juce::Colours::white.withAlpha (0.45f));
        g.drawLine (body.getX() + 6.0f, body.getY() + 2.5f, body.getRight() - 6.0f, body.getY() + 2.5f, 2.0f);

        juce::Path keyhole;
        keyhole.addEllipse (28.0f, 37.0f, 8.0f, 8.0f);
        // The circle, centred at (32, 41), and the triangle below it overlap and are filled
        // together as one keyhole.
        keyhole.addTriangle (32.0f, 40.0f, 28.5f, 52.0f, 35.5f, 52.0f);
        g.setColour (juce::Colour (0xff4a360a));
        g.fillPath (keyhole);
        return image;
    }
}
