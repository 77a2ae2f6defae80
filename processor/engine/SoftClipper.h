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

    /** Readies all five oversamplers for blocks of up to this many samples, so that picking
        another one later allocates nothing. Allocates. */
    void prepare (size_t maximumBlockSize);

    /** Picks the oversampler that runs, index i oversampling by 2^i; the processor picks the
        same index as its own and resets it. */
    void useOversampler (int newIndex) noexcept { index = juce::jlimit (0, numOversamplers - 1, newIndex); }

    int getIndex() const noexcept { return index; }
    int getFactor() const noexcept { return 1 << index; }

    HalfBandOversampler& current() noexcept { return *oversamplers.getUnchecked (index); }
    const HalfBandOversampler& getOversampler (int oversamplerIndex) const noexcept { return *oversamplers.getUnchecked (oversamplerIndex); }

private:
    juce::OwnedArray<HalfBandOversampler> oversamplers;
    int index = 0;
};
