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
        bool hero = false;
    };

    // The four filmstrips of the window, and the pointer sweep the background prints its scales for.
    KnobGeometry frequencyKnobGeometry();
    KnobGeometry largeKnobGeometry();
    KnobGeometry mediumKnobGeometry();
    KnobGeometry smallKnobGeometry();

    // Angle in degrees of frame i.
    float frameAngle (const KnobGeometry& knob, int frame);

    void paintKnob (juce::Graphics& g, const KnobGeometry& knob, float angleDegrees);

    // All frames stacked top to bottom.
    juce::Image paintKnobStrip (const KnobGeometry& knob);
}
