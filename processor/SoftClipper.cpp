/*
 * Soft-clips the first two channels at the oversampled rate. Each block goes up through the
 * current oversampler, each sample is blended toward FastMath::erf32 by the switch smoother, and
 * the result comes back down in place.
 */
#include "processor/SoftClipper.h"

#include "processor/FastMath.h"
#include "processor/Oversamplers.h"

#include <cmath>

SoftClipper::SoftClipper()
{
    Oversamplers::build (oversamplers);
}

void SoftClipper::process (juce::AudioBuffer<float>& buffer, int numSamples, korvo::LinearSmoother& switchSmoother) noexcept
{
    auto& oversampler = current();
    auto block = juce::dsp::AudioBlock<float> (buffer).getSubsetChannelBlock (0, 2).getSubBlock (0, (size_t) numSamples);
    auto up = oversampler.processSamplesUp (block);
    const auto m = (int) up.getNumSamples();
    auto* left = up.getChannelPointer (0);
    auto* right = up.getChannelPointer (1);

    // While the smoother ramps, the blend moves once per oversampled sample. Once it has settled,
    // 0 leaves the samples as they are, and any positive value applies the curve in full.
    if (switchSmoother.countdown > 0)
    {
        for (int i = 0; i < m; ++i)
        {
            const float s = switchSmoother.nextValue();
            left[i] = left[i] * (1.0f - s) + FastMath::erf32 (left[i]) * s;
            right[i] = right[i] * (1.0f - s) + FastMath::erf32 (right[i]) * s;
        }
    }
    else if (switchSmoother.current > 0.0f)
    {
        for (int i = 0; i < m; ++i)
        {
            left[i] = FastMath::erf32 (left[i]);
            right[i] = FastMath::erf32 (right[i]);
        }
    }

    oversampler.processSamplesDown (block);
}
