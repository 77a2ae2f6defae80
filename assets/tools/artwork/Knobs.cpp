#include "Knobs.h"

namespace art
{
    KnobGeometry frequencyKnobGeometry()
    {
        // Eleven detents, 15 degrees apart, under the eleven labels of the frequency arc.
        return { 356, 360, 11, 178.0f, 180.0f, 116.0f, 84.0f, -75.0f, 75.0f, 20, true };
    }

    KnobGeometry largeKnobGeometry()  { return { 182, 176, 129, 91.0f, 88.0f, 64.0f, 46.0f, -135.0f, 135.0f, 36, false }; }
    KnobGeometry mediumKnobGeometry() { return { 158, 158, 129, 79.0f, 79.0f, 54.0f, 39.0f, -135.0f, 135.0f, 32, false }; }
    KnobGeometry smallKnobGeometry()  { return { 98, 98, 129, 49.0f, 49.0f, 33.0f, 24.0f, -135.0f, 135.0f, 24, false }; }

    float frameAngle (const KnobGeometry& knob, int frame)
    {
        if (knob.frames < 2)
            return knob.firstAngle;
        return knob.firstAngle + (knob.lastAngle - knob.firstAngle) * (float) frame / (float) (knob.frames - 1);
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

        // Shadows on the panel: a wide soft one and a tight contact one, both thrown to the bottom right.
        softShadow (g, c.translated (R * 0.07f, R * 0.12f), R, 1.30f, 0.50f);
        softShadow (g, c.translated (R * 0.02f, R * 0.05f), R, 1.07f, 0.55f);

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
        const auto pointerWidth = knob.hero ? 5.5f * unit * 0.6f : 4.6f * unit;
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

        if (knob.hero)
        {
            // An index line across the skirt as well, so the position reads from a distance.
            juce::Path index;
            index.startNewSubPath (polar (c, r + 5.0f * unit * 0.6f, angle));
            index.lineTo (polar (c, R - 3.0f, angle));
            g.setColour (juce::Colours::black.withAlpha (0.5f));
            g.strokePath (index, juce::PathStrokeType (5.0f), juce::AffineTransform::translation (0.6f, 1.0f));
            g.setColour (juce::Colour (0xffeeeeea));
            g.strokePath (index, juce::PathStrokeType (3.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }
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
            paintKnob (g, knob, frameAngle (knob, i));
        }
        return strip;
    }
}
