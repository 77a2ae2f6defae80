#pragma once

#include "processor/framework/LinearSmoother.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** Delays two channels by a whole number of samples that glides to a new target, so that the
    dry signal lines up with the oversampled, processed one. */
class LatencyDelay
{
public:
    static constexpr int bufferLength = 131072;
    static constexpr int maximumDelay = bufferLength - 1;

    LatencyDelay();

    void setTargetDelay (int samples) noexcept { delay.setTarget ((float) juce::jlimit (0, maximumDelay, samples)); }
    void process (float* left, float* right, int numSamples) noexcept;

    juce::AudioBuffer<float> buffer;
    int mask = bufferLength - 1;
    int writePosition = bufferLength - 1;
    korvo::LinearSmoother delay;
};
