#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** A linear gain ramp for the bypass crossfade: either rising from its floor to 1 (fade-in)
    or falling from 1 to its floor (fade-out). */
struct FadeRamp
{
    float step = 0.01f;
    float value = 1.0f;
    float floor = 0.0f;
    int fadeOut = 0;

    /** The gain the next sample gets: where the ramp stands. */
    float nextGain() const noexcept { return fadeOut != 0 ? juce::jmax (value, floor) : juce::jmin (value, 1.0f); }

    /** Runs the ramp on from this gain rather than from its beginning. */
    void startFrom (float gain) noexcept { value = juce::jlimit (floor, 1.0f, gain); }

    bool isFinished() const noexcept { return fadeOut != 0 ? value <= floor : value >= 1.0f; }

    /** Multiplies the first numSamples of every channel, all channels of a sample alike. */
    void apply (juce::AudioBuffer<float>& buffer, int numSamples) noexcept;
};
