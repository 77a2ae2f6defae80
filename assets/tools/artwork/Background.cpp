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
        const Placed smallKnobs[]  { { 649.0f, 237.0f }, { 730.0f, 237.0f }, { 811.0f, 237.0f }, { 892.0f, 237.0f } };

        const juce::Rectangle<float> lfoPanel { 208.0f, 98.0f, 71.0f, 49.0f };
        const juce::Rectangle<float> filterPanel { 625.0f, 168.0f, 342.0f, 149.0f };

        juce::Point<float> knobCentre (Placed at, const KnobGeometry& k)
        {
            return { at.x + k.centreX * 0.5f, at.y + k.centreY * 0.5f };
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

        void scale (juce::Graphics& g, juce::Point<float> centre, float inner, float outer, int ticks,
                    float first, float last, float thickness)
        {
            for (int i = 0; i < ticks; ++i)
            {
                const auto angle = juce::degreesToRadians (first + (last - first) * (float) i / (float) (ticks - 1));
                const bool major = (i == 0 || i == ticks - 1 || i == ticks / 2);
                const auto length = outer - inner;
                juce::Path tick;
                tick.startNewSubPath (polar (centre, inner, angle));
                tick.lineTo (polar (centre, major ? outer + length * 0.35f : outer, angle));
                g.setColour (juce::Colours::black.withAlpha (0.5f));
                g.strokePath (tick, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded),
                              juce::AffineTransform::translation (0.3f, 0.5f));
                g.setColour (major ? labelGrey : printGrey);
                g.strokePath (tick, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            }
        }

        void knobScale (juce::Graphics& g, Placed at, const KnobGeometry& k)
        {
            const auto c = knobCentre (at, k);
            const auto skirt = k.skirtRadius * 0.5f;
            const auto gap = juce::jmax (2.5f, skirt * 0.11f);
            const auto length = juce::jmax (2.5f, skirt * 0.12f);
            scale (g, c, skirt + gap, skirt + gap + length, 11, k.firstAngle, k.lastAngle, skirt > 25.0f ? 1.3f : 1.1f);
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

        // Vent slots beside the filter panel.
        for (int i = 0; i < 9; ++i)
        {
            const juce::Rectangle<float> slot (976.0f, 185.5f + 13.0f * (float) i, 13.0f, 4.0f);
            g.setColour (juce::Colours::white.withAlpha (0.07f));
            g.fillRoundedRectangle (slot.translated (0.0f, 0.8f), 2.0f);
            g.setColour (juce::Colour (0xff111112));
            g.fillRoundedRectangle (slot, 2.0f);
        }

        // LFO and ENV frames; their titles sit on the top edges.
        groupFrame (g, { 10.5f, 66.5f, 283.0f, 116.0f });
        groupFrame (g, { 10.5f, 202.5f, 283.0f, 115.0f });

        // Recesses of the LFO display and of the filter panel.
        recess (g, lfoPanel, 3.0f);
        recess (g, filterPanel, 8.0f);

        // Scales under every knob.
        for (auto at : largeKnobs)  knobScale (g, at, largeKnobGeometry());
        for (auto at : mediumKnobs) knobScale (g, at, mediumKnobGeometry());
        for (auto at : smallKnobs)  knobScale (g, at, smallKnobGeometry());

        // The frequency arc: a ring and a tick under each of the eleven labels.
        {
            const auto k = frequencyKnobGeometry();
            const auto c = knobCentre (frequencyKnob, k);
            const auto skirt = k.skirtRadius * 0.5f;

            juce::Path ring;
            ring.addCentredArc (c.x, c.y, skirt + 5.5f, skirt + 5.5f, 0.0f,
                                juce::degreesToRadians (k.firstAngle - 4.0f), juce::degreesToRadians (k.lastAngle + 4.0f), true);
            engrave (g, ring, 1.0f);
            for (int i = 0; i < k.frames; ++i)
            {
                const auto angle = juce::degreesToRadians (frameAngle (k, i));
                juce::Path tick;
                tick.startNewSubPath (polar (c, skirt + 8.0f, angle));
                tick.lineTo (polar (c, skirt + 15.0f, angle));
                g.setColour (juce::Colours::black.withAlpha (0.5f));
                g.strokePath (tick, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded),
                              juce::AffineTransform::translation (0.3f, 0.5f));
                g.setColour (i == 0 ? printGrey : labelGrey);
                g.strokePath (tick, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            }
        }

        // Small print: the sync button's name, and the maker's plate on the filter section.
        printText (g, "SYNC", { 8.0f, 110.0f, 32.0f, 9.0f }, boldFont (7.0f).withExtraKerningFactor (0.08f),
                   juce::Justification::centred, printGrey);
        printText (g, "STEPPED RESONANT FILTER", { 312.0f, 300.0f, 170.0f, 12.0f },
                   boldFont (7.5f).withExtraKerningFactor (0.18f), juce::Justification::centredLeft, juce::Colour (0xff6a7074));

        return image;
    }
}
