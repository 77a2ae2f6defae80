#pragma once

#include "processor/dsp/HalfBandOversampler.h"

/** Builds the set of five two-channel oversamplers used by the processor and the soft clipper:
    index i oversamples by 2^i through i half-band polyphase IIR stages, with whole-sample latency. */
struct Oversamplers
{
    static constexpr int count = 5;

    static void build (juce::OwnedArray<HalfBandOversampler>& into);
};
