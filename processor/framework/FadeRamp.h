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

    /** Starts the ramp again from its beginning. */
    void rearm() noexcept { value = fadeOut != 0 ? 1.0f : floor; }

    bool isFinished() const noexcept { return fadeOut != 0 ? value <= floor : value >= 1.0f; }

    /** Multiplies the first numSamples of every channel, all channels of a sample alike. */
    void apply (juce::AudioBuffer<float>& buffer, int numSamples) noexcept;
};
