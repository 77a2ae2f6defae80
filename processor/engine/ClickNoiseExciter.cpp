/*
 * Adds a click and a noise burst into the first two channels of an audio block, each through its
 * own band-pass and scaled by a per-channel linear gain ramp. The configure calls set the filters
 * and durations, prepare turns durations into sample counts and clears state, and arm loads a
 * channel's countdowns. Those countdowns are then spent by process or by an outside caller's take
 * methods.
 */
#include "processor/engine/ClickNoiseExciter.h"

#include <cmath>

ClickNoiseExciter::ClickNoiseExciter()
{
    clickFilter.setMode (MultiModeSVF::unityBandPass);
    noiseFilter.setMode (MultiModeSVF::unityBandPass);
    random.setSeedRandomly();
}

void ClickNoiseExciter::configureClick (float cutoff, float q) noexcept
{
    clickFilter.setCutoffAndQ (cutoff, q);
}

void ClickNoiseExciter::configureNoise (float seconds, float cutoff, float q) noexcept
{
    noiseDuration = seconds;
    // Rounds to nearest while prepare rounds up: 0.001 s at 44100 Hz gives 44 here but 45 after
    // prepare.
    noiseLength = juce::roundToInt ((double) seconds * sampleRate);
    noiseFilter.setCutoffAndQ (cutoff, q);
}

void ClickNoiseExciter::setImpulseDuration (float seconds) noexcept
{
    impulseDuration = seconds;
    impulseLength = juce::roundToInt ((double) seconds * sampleRate);
}

void ClickNoiseExciter::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;

    for (auto& gain : gains)
        gain.setTargetValue (level);

    clickFilter.prepare (sampleRate);
    noiseFilter.prepare (sampleRate);
    impulseLength = (int) std::ceil ((double) impulseDuration * sampleRate);
    noiseLength = (int) std::ceil ((double) noiseDuration * sampleRate);
    reset();
}

void ClickNoiseExciter::reset() noexcept
{
    clickFilter.reset();
    noiseFilter.reset();
    // Cancels any pending click or burst on both channels.
    impulseRemaining = {};
    noiseRemaining = {};

    for (auto& gain : gains)
        gain.reset (sampleRate, 0.001);
}

void ClickNoiseExciter::arm (int channel) noexcept
{
    // Re-arming restarts both counts from full length; channel must be 0 or 1.
    impulseRemaining[(size_t) channel] = impulseLength;
    noiseRemaining[(size_t) channel] = noiseLength;
}

void ClickNoiseExciter::setLevel (float newLevel) noexcept
{
    level = newLevel;

    for (auto& gain : gains)
        gain.setTargetValue (level);
}

void ClickNoiseExciter::process (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto numSamples = (int) block.getNumSamples();
    const auto numChannels = (int) juce::jmin ((size_t) 2, block.getNumChannels());

    for (int c = 0; c < numChannels; ++c)
    {
        auto* samples = block.getChannelPointer ((size_t) c);
        auto& impulse = impulseRemaining[(size_t) c];
        auto& noise = noiseRemaining[(size_t) c];
        auto& gain = gains[(size_t) c];

        for (int i = 0; i < numSamples; ++i)
        {
            float click = 0.0f;

            if (impulse > 0)
            {
                --impulse;
                // A constant 1 for impulseLength samples, then 0, so the band-pass rings on after
                // the step ends.
                click = 1.0f;
            }

            const float d = clickFilter.processSample (c, click);

            float burst = 0.0f;

            if (noise > 0)
            {
                --noise;
                // Zero-centred noise in [-0.5, 0.5).
                burst = random.nextFloat() - 0.5f;
            }

            const float n = noiseFilter.processSample (c, burst);
            // Adds to the existing signal; the filters run even when both counters are zero, so
            // their ringing decays.
            samples[i] = gain.getNextValue() * (d + n) + samples[i];
        }
    }
}

void ClickNoiseExciter::takeGains (int channel, float* destination, int numSamples, int stride) noexcept
{
    auto& gain = gains[(size_t) channel];

    // A local copy keeps the ramp in registers rather than in memory the stores might touch.
    auto ramp = gain;

    for (int j = 0; j < numSamples; ++j)
        destination[j * stride] = ramp.getNextValue();

    // Writes the advanced ramp back so later process or take calls continue where these samples
    // ended.
    gain = ramp;
}
