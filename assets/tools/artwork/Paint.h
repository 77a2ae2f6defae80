#pragma once

#include <juce_graphics/juce_graphics.h>
#include <juce_gui_basics/juce_gui_basics.h>

// Shared palette, lighting and file helpers of the artwork generator.
// Every picture is painted at its stored size, which is twice the size the window draws it at.
namespace art
{
    // The window's own greys and accents.
    const juce::Colour windowGrey      { 0xff2c2c2d };
    const juce::Colour panelFill       { 0xff1f2020 };
    const juce::Colour filterPanelFill { 0xff1d1e1e };
    const juce::Colour orange          { 0xffba6b36 };
    const juce::Colour orangeHot       { 0xffeb9a5c };
    const juce::Colour green           { 0xff79c98a };
    const juce::Colour greenHot        { 0xffb8f2c4 };
    const juce::Colour labelGrey       { 0xffacb4b8 };
    const juce::Colour printGrey       { 0xff8d9499 };
    const juce::Colour iconDark        { 0xff80868b };
    const juce::Colour iconLight       { 0xffd8dcdf };

    // Light falls from the top left everywhere.
    const juce::Point<float> lightDirection { -0.7071f, -0.7071f };

    juce::Image makeImage (int width, int height, bool withAlpha);

    // A soft round shadow: dark in the middle, fading to nothing at radius x spread.
    void softShadow (juce::Graphics& g, juce::Point<float> centre, float radius, float spread, float alpha);

    // A soft rectangular shadow made of stacked rounded rectangles.
    void softRectShadow (juce::Graphics& g, juce::Rectangle<float> area, float corner, float spread, float alpha);

    // A glow of the given colour around a centre (for lamps).
    void glow (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour, float alpha);

    // A disc lit from the top left: lighter towards the light, darker away from it.
    void litDisc (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour light, juce::Colour dark);

    // A ring stroke that is bright where it faces the light and dark where it faces away.
    void bevelRing (juce::Graphics& g, juce::Point<float> centre, float radius, float thickness,
                    float lightAlpha, float darkAlpha);

    // A point at an angle measured clockwise from twelve o'clock.
    juce::Point<float> polar (juce::Point<float> centre, float radius, float angle);

    // The window's own Open Sans, so printed text matches the labels the window draws.
    juce::Font regularFont (float height);
    juce::Font boldFont (float height);

    bool writeText (const juce::String& text, const juce::File& file);
}
