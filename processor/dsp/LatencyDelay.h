#pragma once

#include "processor/framework/LinearSmoother.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** Delays two channels by a whole number of samples that glides to a new target, so that the
    dry signal lines up with the oversampled, processed one. */
class LatencyDelay
{
public:
    static constexpr int bufferLength = 131072;

    /** Room for delays of up to capacity - 1 samples; the capacity is a power of two. */
    explicit LatencyDelay (int capacity = bufferLength);

    int getMaximumDelay() const noexcept { return mask; }

    void setTargetDelay (int samples) noexcept { delay.setTarget ((float) juce::jlimit (0, getMaximumDelay(), samples)); }
    void process (float* left, float* right, int numSamples) noexcept;
    /** Forgets the audio it holds; the delay and its glide go on as they were. */
    void clear() noexcept { buffer.clear(); }

    juce::AudioBuffer<float> buffer;
    int mask = bufferLength - 1;
    int writePosition = bufferLength - 1;
    korvo::LinearSmoother delay;
};
