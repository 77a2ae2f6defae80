#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <vector>

// Small signal tools shared by the sound tests.
namespace signals
{
inline std::vector<float> sine (double frequency, double sampleRate, int length, float amplitude = 1.0f)
{
    std::vector<float> out ((size_t) length);

    for (int i = 0; i < length; ++i)
        out[(size_t) i] = amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * i / sampleRate);

    return out;
}

inline std::vector<float> noise (juce::int64 seed, int length, float amplitude = 1.0f)
{
    juce::Random random (seed);
    std::vector<float> out ((size_t) length);

    for (auto& x : out)
        x = amplitude * (random.nextFloat() * 2.0f - 1.0f);

    return out;
}

/** RMS of the last part of a signal, after the start-up has died away. */
inline double tailRms (const std::vector<float>& x, int skip)
{
    double sum = 0.0;

    for (size_t i = (size_t) skip; i < x.size(); ++i)
        sum += (double) x[i] * x[i];

    return std::sqrt (sum / (double) (x.size() - (size_t) skip));
}

inline double toDecibels (double gain) { return 20.0 * std::log10 (gain); }
} // namespace signals
