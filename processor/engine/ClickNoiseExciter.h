#pragma once

#include "processor/dsp/MultiModeSVF.h"

#include <juce_dsp/juce_dsp.h>

#include <array>

/** The click and the noise burst of a band switch: a short impulse and a burst of white noise,
    each rung through its own band-pass, added into the signal at a ramped level. */
class ClickNoiseExciter
{
public:
    using Gain = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

    ClickNoiseExciter();

    void configureClick (float cutoff, float q) noexcept;
    void configureNoise (float seconds, float cutoff, float q) noexcept;
    void setImpulseDuration (float seconds) noexcept;

    void prepare (double newSampleRate) noexcept;
    void reset() noexcept;
    void arm (int channel) noexcept;
    void setLevel (float newLevel) noexcept;

    void process (const juce::dsp::AudioBlock<float>& block) noexcept;

    /** Lets tests draw a repeatable noise sequence. */
    void setRandomSeed (juce::int64 seed) noexcept { random.setSeed (seed); }

    double sampleRate = 44100.0;
    std::array<int, 2> impulseRemaining {};
    std::array<int, 2> noiseRemaining {};
    float impulseDuration = 0.0f;
    float noiseDuration = 0.0f;
    int impulseLength = 0;
    int noiseLength = 0;
    MultiModeSVF clickFilter;
    MultiModeSVF noiseFilter;
    juce::Random random;
    std::array<Gain, 2> gains;
    float level = 0.0f;
};
