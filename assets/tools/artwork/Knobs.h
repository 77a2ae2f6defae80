#pragma once

#include "Paint.h"

namespace art
{
    // Geometry of one filmstrip: frame size, frame count, centre, radii and pointer travel.
    struct KnobGeometry
    {
        int width = 0, frameHeight = 0, frames = 0;
        float centreX = 0, centreY = 0;
        float skirtRadius = 0, capRadius = 0;
        float firstAngle = 0, lastAngle = 0;   // degrees clockwise from twelve o'clock
        int ridges = 0;
        bool hero = false;         // the frequency knob: fluted skirt, orange pointer
        bool bakedScale = false;   // the scale is in every frame (the knob sits on an opaque panel)
    };

    // The four filmstrips of the window, and the pointer sweep the background prints its scales for.
    KnobGeometry frequencyKnobGeometry();
    KnobGeometry largeKnobGeometry();
    KnobGeometry mediumKnobGeometry();
    KnobGeometry smallKnobGeometry();

    // Angle in degrees of frame i.
    float frameAngle (const KnobGeometry& knob, int frame);

    // The printed scale of eleven ticks around a knob, in window pixels around its centre.
    void paintKnobScale (juce::Graphics& g, juce::Point<float> centre, const KnobGeometry& knob);

    void paintKnob (juce::Graphics& g, const KnobGeometry& knob, float angleDegrees);

    // All frames stacked top to bottom.
    juce::Image paintKnobStrip (const KnobGeometry& knob);
}
