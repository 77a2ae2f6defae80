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
    juce::int64 getRandomSeed() const noexcept { return random.getSeed(); }

    int getImpulseLength() const noexcept { return impulseLength; }
    int getNoiseLength() const noexcept { return noiseLength; }
    int getImpulseRemaining (int channel) const noexcept { return impulseRemaining[(size_t) channel]; }
    int getNoiseRemaining (int channel) const noexcept { return noiseRemaining[(size_t) channel]; }
    const MultiModeSVF& getClickFilter() const noexcept { return clickFilter; }
    const MultiModeSVF& getNoiseFilter() const noexcept { return noiseFilter; }
    const Gain& getGain (int channel) const noexcept { return gains[(size_t) channel]; }

    //==============================================================================
    // For a caller that runs the exciter's steps itself (the engine's lane form) and hands the
    // state back: what process() would take from the counters, the gain ramp and the filters.

    /** Samples of the click among the next numSamples of the channel; they are used up. */
    int takeImpulse (int channel, int numSamples) noexcept { return take (impulseRemaining[(size_t) channel], numSamples); }
    /** Samples of the noise burst among the next numSamples of the channel; they are used up. */
    int takeNoise (int channel, int numSamples) noexcept { return take (noiseRemaining[(size_t) channel], numSamples); }
    /** The channel's next numSamples output gains, stride floats apart; the ramp moves on. */
    void takeGains (int channel, float* destination, int numSamples, int stride) noexcept;
    void storeFilterStates (int channel, MultiModeSVF::ChannelState click, MultiModeSVF::ChannelState noise) noexcept
    {
        clickFilter.storeChannel (channel, click);
        noiseFilter.storeChannel (channel, noise);
    }

private:
    static int take (int& remaining, int numSamples) noexcept
    {
        const int taken = juce::jlimit (0, numSamples, remaining);
        remaining -= taken;
        return taken;
    }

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
