#include "Background.h"
#include "Knobs.h"

namespace art
{
    namespace
    {
        // Window positions (design pixels, the background is drawn at half its stored size).
        struct Placed { float x, y; };

        const Placed frequencyKnob { 330.0f, 85.0f };
        const Placed largeKnobs[]  { { 500.0f, 200.0f }, { 644.0f, 52.0f }, { 749.0f, 52.0f }, { 854.0f, 52.0f } };
        const Placed mediumKnobs[] { { 35.0f, 82.0f }, { 120.0f, 82.0f }, { 35.0f, 218.0f }, { 120.0f, 218.0f }, { 205.0f, 218.0f } };

        const juce::Rectangle<float> lfoPanel { 208.0f, 98.0f, 71.0f, 49.0f };
        const juce::Rectangle<float> filterPanel { 625.0f, 168.0f, 342.0f, 149.0f };

        juce::Point<float> knobCentre (Placed at, const KnobGeometry& k)
        {
            return { at.x + k.centreX * 0.5f, at.y + k.centreY * 0.5f };
        }

        // Where the window writes the band names round the frequency knob: offsets from the knob's
        // corner and widths of the eleven label boxes, each 20 pixels high.
        const int bandLabelDx[] { -24, -15, 1, 24, 48, 73, 99, 123, 144, 160, 171 };
        const int bandLabelDy[] { 51, 30, 9, -6, -15, -17, -15, -6, 9, 30, 51 };
        const int bandLabelWidth[] { 30, 32, 30, 30, 30, 30, 30, 32, 32, 34, 34 };

        // The names the window writes there, in both voicings.
        const char* const bandNamesOriginal[] { "off", "70", "100", "150", "250", "500", "1K", "2K", "3K", "5K", "7.5K" };
        const char* const bandNamesMeasured[] { "off", "99.5", "141", "192", "314", "527", "1K", "1.7K", "2.2K", "3.3K", "4.1K" };

        // The ink of a band name as the window's label sets it: Open Sans 14, centred in the
        // label's text area (its box less a border of 5 by 1), squeezed when it is too wide.
        juce::Rectangle<float> bandNameInk (int i, const char* name)
        {
            const auto area = juce::Rectangle<float> (frequencyKnob.x + (float) bandLabelDx[i], frequencyKnob.y + (float) bandLabelDy[i],
                                                      (float) bandLabelWidth[i], 20.0f).reduced (5.0f, 1.0f);
            juce::GlyphArrangement glyphs;
            glyphs.addFittedText (regularFont (14.0f), name, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                  juce::Justification::centred, 1);
            juce::Path outline;
            glyphs.createPath (outline);
            return outline.getBounds();
        }

        // How far a ray from the centre at the angle may run before it comes within the gap of the
        // rectangle (the ray need not hit it: a name may sit a little to the side of its tick).
        float reachBefore (juce::Point<float> centre, float angle, juce::Rectangle<float> r, float gap, float from, float limit)
        {
            for (auto t = from; t < limit; t += 0.05f)
            {
                const auto p = polar (centre, t, angle);
                const auto dx = juce::jmax (r.getX() - p.x, 0.0f, p.x - r.getRight());
                const auto dy = juce::jmax (r.getY() - p.y, 0.0f, p.y - r.getBottom());
                if (dx * dx + dy * dy < gap * gap)
                    return t;
            }
            return limit;
        }

        void engrave (juce::Graphics& g, const juce::Path& path, float thickness)
        {
            g.setColour (juce::Colours::white.withAlpha (0.055f));
            g.strokePath (path, juce::PathStrokeType (thickness), juce::AffineTransform::translation (0.6f, 0.8f));
            g.setColour (juce::Colours::black.withAlpha (0.55f));
            g.strokePath (path, juce::PathStrokeType (thickness));
        }

        void plate (juce::Graphics& g, juce::Rectangle<float> area)
        {
            softRectShadow (g, area.translated (0.6f, 1.2f), 6.0f, 4.0f, 0.35f);
            juce::ColourGradient face (juce::Colour (0xff323334), area.getX(), area.getY(),
                                       juce::Colour (0xff2a2a2b), area.getRight(), area.getBottom(), false);
            g.setGradientFill (face);
            g.fillRoundedRectangle (area, 6.0f);

            juce::ColourGradient edge (juce::Colours::white.withAlpha (0.10f), area.getX(), area.getY(),
                                       juce::Colours::black.withAlpha (0.45f), area.getRight(), area.getBottom(), false);
            edge.addColour (0.5, juce::Colours::white.withAlpha (0.02f));
            g.setGradientFill (edge);
            g.drawRoundedRectangle (area.reduced (0.5f), 5.5f, 1.0f);
        }

        void groupFrame (juce::Graphics& g, juce::Rectangle<float> area)
        {
            juce::Path frame;
            frame.addRoundedRectangle (area, 4.0f);
            engrave (g, frame, 1.0f);
        }

        void recess (juce::Graphics& g, juce::Rectangle<float> area, float corner)
        {
            const auto outer = area.expanded (2.5f);
            g.setColour (juce::Colours::white.withAlpha (0.07f));
            g.fillRoundedRectangle (outer.translated (0.0f, 0.8f), corner + 2.5f);
            g.setColour (juce::Colour (0xff141415));
            g.fillRoundedRectangle (outer, corner + 2.5f);
            juce::ColourGradient inner (juce::Colours::black.withAlpha (0.6f), outer.getX(), outer.getY(),
                                        juce::Colours::black.withAlpha (0.0f), outer.getX() + 4.0f, outer.getY() + 6.0f, false);
            g.setGradientFill (inner);
            g.fillRoundedRectangle (outer, corner + 2.5f);
        }

        void printText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                        juce::Font font, juce::Justification justification, juce::Colour colour)
        {
            g.setFont (font);
            g.setColour (juce::Colours::black.withAlpha (0.6f));
            g.drawText (text, area.translated (0.4f, 0.6f), justification, false);
            g.setColour (colour);
            g.drawText (text, area, justification, false);
        }
    }

    juce::Image paintBackground()
    {
        auto image = makeImage (2000, 660, false);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (2.0f));

        // Base: the window grey, a touch lighter at the top.
        {
            juce::ColourGradient base (juce::Colour (0xff2e2e2f), 0.0f, 0.0f,
                                       juce::Colour (0xff272728), 0.0f, 330.0f, false);
            g.setGradientFill (base);
            g.fillAll();
        }

        // Top bar: a darker strip with a hard lower edge.
        {
            juce::ColourGradient bar (juce::Colour (0xff252526), 0.0f, 0.0f,
                                      juce::Colour (0xff1c1c1d), 0.0f, 46.0f, false);
            g.setGradientFill (bar);
            g.fillRect (0.0f, 0.0f, 1000.0f, 46.0f);
            g.setColour (juce::Colours::white.withAlpha (0.04f));
            g.fillRect (0.0f, 0.0f, 1000.0f, 1.0f);
            g.setColour (juce::Colour (0xff0e0e0f));
            g.fillRect (0.0f, 46.0f, 1000.0f, 1.0f);
            g.setColour (juce::Colours::white.withAlpha (0.06f));
            g.fillRect (0.0f, 47.0f, 1000.0f, 1.0f);
        }

        // Three section plates: modulation, filter, gain and tone.
        plate (g, { 6.0f, 53.0f, 292.0f, 271.0f });
        plate (g, { 304.0f, 53.0f, 310.0f, 271.0f });
        plate (g, { 620.0f, 53.0f, 374.0f, 271.0f });

        // LFO and ENV frames; their titles sit on the top edges.
        groupFrame (g, { 10.5f, 66.5f, 283.0f, 116.0f });
        groupFrame (g, { 10.5f, 202.5f, 283.0f, 115.0f });

        // Recesses of the LFO display and of the filter panel.
        recess (g, lfoPanel, 3.0f);
        recess (g, filterPanel, 8.0f);

        // Scales under the knobs that stand on the plates (the small knobs bring their own).
        for (auto at : largeKnobs)  paintKnobScale (g, knobCentre (at, largeKnobGeometry()), largeKnobGeometry());
        for (auto at : mediumKnobs) paintKnobScale (g, knobCentre (at, mediumKnobGeometry()), mediumKnobGeometry());

        // The frequency arc: a ring, and a tick from it out towards each of the eleven band names,
        // ending the same few pixels short of each, so the names sit on the scale.
        {
            const auto k = frequencyKnobGeometry();
            const auto c = knobCentre (frequencyKnob, k);
            const auto ringRadius = k.skirtRadius * 0.5f + 9.0f;

            juce::Path ring;
            ring.addCentredArc (c.x, c.y, ringRadius, ringRadius, 0.0f,
                                juce::degreesToRadians (k.firstAngle - 4.0f), juce::degreesToRadians (k.lastAngle + 4.0f), true);
            engrave (g, ring, 1.0f);
            for (int i = 0; i < k.frames; ++i)
            {
                const auto angle = juce::degreesToRadians (frameAngle (k, i));
                juce::Path tick;
                const auto from = ringRadius + 3.5f;
                tick.startNewSubPath (polar (c, from, angle));
                // A clear gap before the default voicing's name, never touching the other's.
                const auto end = juce::jmin (reachBefore (c, angle, bandNameInk (i, bandNamesOriginal[i]), 4.0f, from, 100.0f),
                                             reachBefore (c, angle, bandNameInk (i, bandNamesMeasured[i]), 2.5f, from, 100.0f));
                tick.lineTo (polar (c, end, angle));
                g.setColour (juce::Colours::black.withAlpha (0.5f));
                g.strokePath (tick, juce::PathStrokeType (1.7f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded),
                              juce::AffineTransform::translation (0.3f, 0.5f));
                g.setColour (i == 0 ? printGrey : labelGrey);
                g.strokePath (tick, juce::PathStrokeType (1.7f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            }
        }

        // Print: the sync button's name, and the maker's plate on the filter section, both large
        // enough to read at the smallest usual size.
        printText (g, "SYNC", { 10.0f, 110.5f, 28.0f, 11.0f }, boldFont (9.5f).withExtraKerningFactor (0.05f),
                   juce::Justification::centred, labelGrey);
        printText (g, "STEPPED RESONANT FILTER", { 313.0f, 299.0f, 170.0f, 14.0f },
                   boldFont (11.0f).withExtraKerningFactor (0.10f), juce::Justification::centredLeft, printGrey.darker (0.3f));

        return image;
    }
}
