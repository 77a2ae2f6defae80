#include "Knobs.h"

namespace art
{
    KnobGeometry frequencyKnobGeometry()
    {
        // Eleven detents, 15 degrees apart, under the eleven labels of the frequency arc.
        // 24 flutes, one per detent: every step turns the skirt by exactly one flute, so it never
        // seems to slip backwards between two positions.
        return { 356, 360, 11, 178.0f, 180.0f, 116.0f, 84.0f, -75.0f, 75.0f, 24, true, false };
    }

    KnobGeometry largeKnobGeometry()  { return { 182, 176, 129, 91.0f, 88.0f, 64.0f, 46.0f, -135.0f, 135.0f, 36, false, false }; }
    KnobGeometry mediumKnobGeometry() { return { 158, 158, 129, 79.0f, 79.0f, 54.0f, 39.0f, -135.0f, 135.0f, 32, false, false }; }

    // The small knobs stand on the filter panel, which covers the background: they carry their own scale.
    KnobGeometry smallKnobGeometry()  { return { 98, 98, 129, 49.0f, 49.0f, 33.0f, 24.0f, -135.0f, 135.0f, 24, false, true }; }

    float frameAngle (const KnobGeometry& knob, int frame)
    {
        if (knob.frames < 2)
            return knob.firstAngle;
        return knob.firstAngle + (knob.lastAngle - knob.firstAngle) * (float) frame / (float) (knob.frames - 1);
    }

    void paintKnobScale (juce::Graphics& g, juce::Point<float> centre, const KnobGeometry& knob)
    {
        const auto skirt = knob.skirtRadius * 0.5f;
        const auto gap = juce::jmax (2.5f, skirt * 0.11f);
        const auto inner = skirt + gap;
        const auto length = juce::jmax (2.5f, skirt * 0.12f);
        const auto thickness = skirt > 25.0f ? 1.3f : 1.1f;
        const juce::PathStrokeType stroke (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

        for (int i = 0; i < 11; ++i)
        {
            const auto angle = juce::degreesToRadians (knob.firstAngle + (knob.lastAngle - knob.firstAngle) * (float) i / 10.0f);
            const bool major = (i == 0 || i == 10 || i == 5);
            juce::Path tick;
            tick.startNewSubPath (polar (centre, inner, angle));
            tick.lineTo (polar (centre, inner + (major ? length * 1.35f : length), angle));
            g.setColour (juce::Colours::black.withAlpha (0.5f));
            g.strokePath (tick, stroke, juce::AffineTransform::translation (0.3f, 0.5f));
            g.setColour (major ? labelGrey : printGrey);
            g.strokePath (tick, stroke);
        }
    }

    namespace
    {
        juce::Path skirtOutline (const KnobGeometry& knob, juce::Point<float> c, float angle)
        {
            juce::Path p;
            const auto R = knob.skirtRadius;
            if (! knob.hero)
            {
                p.addEllipse (juce::Rectangle<float> (R * 2.0f, R * 2.0f).withCentre (c));
                return p;
            }

            // Scalloped edge: shallow flutes that turn with the knob.
            const int steps = 720;
            for (int i = 0; i <= steps; ++i)
            {
                const auto t = juce::MathConstants<float>::twoPi * (float) i / (float) steps;
                const auto wave = 0.5f + 0.5f * std::cos ((float) knob.ridges * (t - angle));
                const auto r = R - 5.0f * std::pow (1.0f - wave, 3.0f);
                const auto pt = polar (c, r, t);
                if (i == 0) p.startNewSubPath (pt); else p.lineTo (pt);
            }
            p.closeSubPath();
            return p;
        }
    }

    void paintKnob (juce::Graphics& g, const KnobGeometry& knob, float angleDegrees)
    {
        const juce::Point<float> c (knob.centreX, knob.centreY);
        const auto R = knob.skirtRadius;
        const auto r = knob.capRadius;
        const auto angle = juce::degreesToRadians (angleDegrees);
        const auto unit = R / 64.0f;   // stroke sizes scale with the knob

        // Shadows on the panel: a wide soft one and a tight contact one, both thrown to the bottom
        // right, and both fading out a little inside the frame so that no edge of it ever shows.
        {
            const auto room = juce::jmin (c.x, c.y, (float) knob.width - c.x, (float) knob.frameHeight - c.y) - 2.0f;
            const juce::Point<float> wide (R * 0.05f, R * 0.09f), contact (R * 0.02f, R * 0.05f);
            softShadow (g, c + wide, R, juce::jmin (1.30f, (room - wide.y) / R), 0.50f);
            softShadow (g, c + contact, R, juce::jmin (1.07f, (room - contact.y) / R), 0.55f);
        }

        // Skirt: the knob's side, lit from the top left, with ridges that turn.
        const auto skirt = skirtOutline (knob, c, angle);
        {
            juce::ColourGradient body (juce::Colour (0xff55585c), c + lightDirection * R,
                                       juce::Colour (0xff121314), c - lightDirection * R, false);
            body.addColour (0.45, juce::Colour (0xff2d2f31));
            g.setGradientFill (body);
            g.fillPath (skirt);

            juce::Graphics::ScopedSaveState save (g);
            g.reduceClipRegion (skirt);
            const auto inner = r + (R - r) * 0.10f;
            const auto delta = juce::MathConstants<float>::twoPi / (float) knob.ridges * 0.22f;
            for (int i = 0; i < knob.ridges; ++i)
            {
                const auto a = angle + juce::MathConstants<float>::twoPi * (float) i / (float) knob.ridges;
                const auto facing = std::cos (a + juce::MathConstants<float>::pi * 0.25f);
                const auto lit = juce::jmax (0.0f, facing);

                g.setColour (juce::Colours::white.withAlpha (0.05f + 0.22f * lit));
                g.drawLine ({ polar (c, inner, a - delta), polar (c, R + 2.0f, a - delta) }, 1.3f * unit * (knob.hero ? 2.2f : 1.0f));
                g.setColour (juce::Colours::black.withAlpha (0.30f + 0.25f * (1.0f - lit)));
                g.drawLine ({ polar (c, inner, a + delta), polar (c, R + 2.0f, a + delta) }, 1.5f * unit * (knob.hero ? 2.4f : 1.0f));
            }
        }

        // Rim: a thin bright edge towards the light, a dark one away from it.
        {
            juce::ColourGradient rim (juce::Colours::white.withAlpha (0.30f), c + lightDirection * R,
                                      juce::Colours::black.withAlpha (0.65f), c - lightDirection * R, false);
            rim.addColour (0.5, juce::Colours::white.withAlpha (0.03f));
            g.setGradientFill (rim);
            g.strokePath (skirt, juce::PathStrokeType (1.4f * unit));
        }

        // The cap sits higher than the skirt: a dark seam and a little shadow around it.
        g.setColour (juce::Colours::black.withAlpha (0.55f));
        g.drawEllipse (juce::Rectangle<float> (r * 2.0f + 2.0f * unit, r * 2.0f + 2.0f * unit).withCentre (c.translated (0.6f * unit, 1.0f * unit)), 2.5f * unit);

        // Cap: matte, slightly domed.
        litDisc (g, c, r, juce::Colour (0xff44474a), juce::Colour (0xff17181a));
        {
            const auto hot = c + lightDirection * (r * 0.55f);
            juce::ColourGradient dome (juce::Colours::white.withAlpha (0.10f), hot,
                                       juce::Colours::white.withAlpha (0.0f), hot.translated (r * 1.1f, 0.0f), true);
            g.setGradientFill (dome);
            g.fillEllipse (juce::Rectangle<float> (r * 2.0f, r * 2.0f).withCentre (c));
        }
        bevelRing (g, c, r - 0.8f * unit, 1.6f * unit, 0.35f, 0.45f);

        // Pointer line, painted on, with a hint of its own shadow.
        // Never thinner than 1.6 window pixels, so the small knobs still show where they point.
        const auto pointerWidth = knob.hero ? 5.5f * unit * 0.6f : juce::jmax (4.6f * unit, 3.2f);
        const auto from = polar (c, r * (knob.hero ? 0.38f : 0.22f), angle);
        const auto to = polar (c, r * 0.90f, angle);
        juce::Path pointer;
        pointer.startNewSubPath (from);
        pointer.lineTo (to);
        const juce::PathStrokeType stroke (pointerWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

        g.setColour (juce::Colours::black.withAlpha (0.45f));
        g.strokePath (pointer, stroke, juce::AffineTransform::translation (0.5f * unit, 0.8f * unit));
        g.setColour (knob.hero ? juce::Colour (0xffe08a4e) : juce::Colour (0xffeeeeea));
        g.strokePath (pointer, stroke);
    }

    juce::Image paintKnobStrip (const KnobGeometry& knob)
    {
        auto strip = makeImage (knob.width, knob.frameHeight * knob.frames, true);
        juce::Graphics g (strip);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        for (int i = 0; i < knob.frames; ++i)
        {
            juce::Graphics::ScopedSaveState save (g);
            g.reduceClipRegion (0, i * knob.frameHeight, knob.width, knob.frameHeight);
            g.setOrigin (0, i * knob.frameHeight);
            if (knob.bakedScale)
            {
                juce::Graphics::ScopedSaveState inWindowPixels (g);
                g.addTransform (juce::AffineTransform::scale (2.0f));
                paintKnobScale (g, { knob.centreX * 0.5f, knob.centreY * 0.5f }, knob);
            }
            paintKnob (g, knob, frameAngle (knob, i));
        }
        return strip;
    }
}
