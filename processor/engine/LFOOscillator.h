#pragma once

#include "processor/framework/LinearSmoother.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** What the LFO and the LFO box's preview both are: a phase that advances at a gliding rate, a
    shape to read at it, the sample-and-hold's draw and the amount. LFOGenerator::stepOscillator
    advances it by one sample. */
class LFOOscillator
{
public:
    /** Glides to a new rate over rateRamp's steps. */
    void setFrequency (double hz) noexcept;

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
