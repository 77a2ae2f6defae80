/*
 * Shared drawing helpers for the artwork: software images, radial and stacked-rectangle shadows,
 * glows, and discs and rings shaded along lightDirection, plus polar points, fonts taken from the
 * window's look-and-feel, and text output. Each painting helper puts its own gradient or colour on
 * the Graphics it is given, so a caller must set its fill again before drawing anything else.
 */
#include "Paint.h"

#include "ui/lookandfeel/KorvoLookAndFeel.h"

namespace art
{
    // The image is cleared when it is made, so an ARGB image starts fully transparent.
    juce::Image makeImage (int width, int height, bool withAlpha)
    {
        // Software images, so that painting works without a display.
        return juce::Image (withAlpha ? juce::Image::ARGB : juce::Image::RGB, width, height, true,
                            juce::SoftwareImageType());
    }

    void softShadow (juce::Graphics& g, juce::Point<float> centre, float radius, float spread, float alpha)
    {
        // Full alpha out to 0.8 x radius, 60% at radius, nothing at radius x spread; with radius
        // 64 and spread 1.3 the stops fall at 0.62 and 0.77 of the 83.2 outer radius, and jlimit
        // pins a stop to 1 once it would lie past the outer edge.
        const auto outer = radius * spread;
        juce::ColourGradient gradient (juce::Colours::black.withAlpha (alpha), centre,
                                       juce::Colours::black.withAlpha (0.0f), centre.translated (outer, 0.0f), true);
        gradient.addColour (juce::jlimit (0.0, 1.0, (double) (radius * 0.8f / outer)), juce::Colours::black.withAlpha (alpha));
        gradient.addColour (juce::jlimit (0.0, 1.0, (double) (radius / outer)), juce::Colours::black.withAlpha (alpha * 0.6f));
        g.setGradientFill (gradient);
        g.fillEllipse (juce::Rectangle<float> (outer * 2.0f, outer * 2.0f).withCentre (centre));
    }

    void softRectShadow (juce::Graphics& g, juce::Rectangle<float> area, float corner, float spread, float alpha)
    {
        // One layer per whole pixel of spread, outermost first; layer i is expanded by i and gets
        // alpha x (1 - i/steps)^2 x 3/steps, so spread 4 and alpha 0.5 give layers of 0, 0.023,
        // 0.094 and 0.211, which overlap and darken towards the area.
        const int steps = juce::jmax (1, (int) spread);
        for (int i = steps; i >= 1; --i)
        {
            const auto t = (float) i / (float) steps;
            g.setColour (juce::Colours::black.withAlpha (alpha * (1.0f - t) * (1.0f - t) / (float) steps * 3.0f));
            g.fillRoundedRectangle (area.expanded ((float) i), corner + (float) i);
        }
    }

    void glow (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour, float alpha)
    {
        juce::ColourGradient gradient (colour.withAlpha (alpha), centre,
                                       colour.withAlpha (0.0f), centre.translated (radius, 0.0f), true);
        // Keeps 45% of the alpha at 35% of the radius, then fades to zero at the edge.
        gradient.addColour (0.35, colour.withAlpha (alpha * 0.45f));
        g.setGradientFill (gradient);
        g.fillEllipse (juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre));
    }

    void litDisc (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour light, juce::Colour dark)
    {
        // Linear gradient across the diameter along the light axis: the top-left rim gets the
        // light colour, the bottom-right rim the dark one.
        juce::ColourGradient gradient (light, centre + lightDirection * radius,
                                       dark, centre - lightDirection * radius, false);
        g.setGradientFill (gradient);
        g.fillEllipse (juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre));
    }

    void bevelRing (juce::Graphics& g, juce::Point<float> centre, float radius, float thickness,
                    float lightAlpha, float darkAlpha)
    {
        juce::ColourGradient gradient (juce::Colours::white.withAlpha (lightAlpha), centre + lightDirection * radius,
                                       juce::Colours::black.withAlpha (darkAlpha), centre - lightDirection * radius, false);
        // The transparent middle stop makes the ring vanish on the two sides at right angles to
        // the light.
        gradient.addColour (0.5, juce::Colours::transparentBlack);
        g.setGradientFill (gradient);
        g.drawEllipse (juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre), thickness);
    }

    juce::Point<float> polar (juce::Point<float> centre, float radius, float angle)
    {
        // The angle is in radians, which callers convert from degrees; JUCE measures it clockwise
        // from twelve o'clock, with y growing downwards.
        return centre.getPointOnCircumference (radius, angle);
    }

    juce::Font regularFont (float height) { return korvo::KorvoLookAndFeel::regularFont (height); }
    juce::Font boldFont (float height)    { return korvo::KorvoLookAndFeel::boldFont (height); }

    bool writeText (const juce::String& text, const juce::File& file)
    {
        // Written as UTF-8 without a byte-order mark, with every line ending turned into \n; the
        // result says whether the file was replaced.
        return file.replaceWithText (text, false, false, "\n");
    }
}
