#pragma once

#include "Paint.h"

namespace art
{
    // The 2000 x 660 opaque window background. It prints the section plates, the LFO and ENV
    // frames, the knob scales, the frequency arc's ticks and the recesses of the LFO display and
    // the filter panel exactly where the window places those controls.
    juce::Image paintBackground();
}
