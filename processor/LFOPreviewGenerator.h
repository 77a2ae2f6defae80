#pragma once

#include "processor/LinearSmoother.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** The LFO's twin for the LFO box: the same shapes, one cycle at a time, without amount or
    output smoothing. Used on the message thread only. */
class LFOPreviewGenerator
{
public:
    LFOPreviewGenerator();

    void setFrequency (double hz) noexcept;
    void reset (double newPhase) noexcept;
    float getNextSample() noexcept;

    double sampleRate = 44100.0;
    double frequency = 1.0;
    int shape = 0;
    double increment = 0.0;
    double phase = 0.0;
    float pulseWidth = 0.5f;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> amount;
    int sampleHoldSign = -1;
    float sampleHoldValue = 0.0f;
    juce::Random random;
    korvo::LinearSmoother rateRamp;
};
