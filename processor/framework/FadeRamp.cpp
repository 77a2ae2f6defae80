/*
 * Moves the ramp on by one step for each sample and multiplies every channel of that sample by the
 * same gain.
 */
#include "processor/framework/FadeRamp.h"

void FadeRamp::apply (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    buffer.setNotClear();
    const auto numChannels = buffer.getNumChannels();
    auto* const* channels = buffer.getArrayOfWritePointers();

    for (int i = 0; i < numSamples; ++i)
    {
        float gain = 1.0f;

        if (fadeOut != 0)
        {
            // A fade-out that has passed its floor is held there, so a finished fade-out keeps
            // applying the floor gain.
            if (value < floor)
                value = floor;

            gain = value;
            value -= step;
        }
        else
        {
            // Past 1 the ramp has finished and leaves the samples alone.
            if (value < 1.0f)
                gain = value;

            value += step;
        }

        for (int ch = 0; ch < numChannels; ++ch)
            channels[ch][i] *= gain;
    }
}
