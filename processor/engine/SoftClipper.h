#pragma once

#include "processor/dsp/HalfBandOversampler.h"
#include "processor/framework/LinearSmoother.h"

#include <juce_dsp/juce_dsp.h>

/** Shapes the output with the error function at the processor's oversampling factor, with its own
    five oversamplers, crossfading between clean and clipped while its switch moves. */
class SoftClipper
{
public:
    static constexpr int numOversamplers = 5;

    SoftClipper();

    /** Clips channels 0 and 1 of the buffer in place; the switch's smoother advances once per
        oversampled sample while it ramps. */
    void process (juce::AudioBuffer<float>& buffer, int numSamples, korvo::LinearSmoother& switchSmoother) noexcept;

    HalfBandOversampler& current() noexcept { return *oversamplers.getUnchecked (index); }

    juce::OwnedArray<HalfBandOversampler> oversamplers;
    int index = 0;
    int factor = 1;
};
