/*
 * Clips channels 0 and 1 with the error function at the oversampled rate, using whichever
 * oversampler the index picks: upsample, shape in place, then downsample back into the buffer.
 * While the switch smoother is still counting down, each oversampled sample crossfades between
 * clean and clipped; once it has settled above zero, every sample is fully clipped; settled at
 * zero, the signal only passes through the oversampler.
 */
#include "processor/engine/SoftClipper.h"

#include "processor/dsp/FastMath.h"
#include "processor/dsp/Oversamplers.h"

#include <cmath>

SoftClipper::SoftClipper()
{
    Oversamplers::build (oversamplers);
}

void SoftClipper::prepare (size_t maximumBlockSize)
{
    for (auto* oversampler : oversamplers)
        oversampler->initProcessing (maximumBlockSize);
}

void SoftClipper::process (juce::AudioBuffer<float>& buffer, int numSamples, korvo::LinearSmoother& switchSmoother) noexcept
{
    auto& oversampler = current();
    auto block = juce::dsp::AudioBlock<float> (buffer).getSubsetChannelBlock (0, 2).getSubBlock (0, (size_t) numSamples);
    auto up = oversampler.processSamplesUp (block);
    const auto m = (int) up.getNumSamples();
    auto* left = up.getChannelPointer (0);
    auto* right = up.getChannelPointer (1);

    // The ramp advances once per oversampled sample; with s = 0.25 a sample x becomes 0.75·x +
    // 0.25·erf32(x).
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
        // Both channels side by side; each gets exactly what erf32 gives it.
        for (int i = 0; i < m; ++i)
        {
            const auto clipped = FastMath::erf32Pair (simd::pair (left[i], right[i]));
            left[i] = simd::lane0 (clipped);
            right[i] = simd::lane1 (clipped);
        }
    }

    oversampler.processSamplesDown (block);
}
