/*
 * Tests a clipper that picks one of several oversamplers by index, shapes the signal with the
 * error function and switches on or off through a LinearSmoother. prepare chooses the oversampler
 * and initialises it for a block size. switchAt builds a 10 ms smoother standing at 0 (off) or 1
 * (on). Each test calls process (buffer, numSamples, smoother) and reads back the samples, the
 * smoother's state, or the oversampler's latency and factor.
 */
#include "processor/engine/SoftClipper.h"

#include <gtest/gtest.h>

namespace
{
void prepare (SoftClipper& clipper, int index, int blockSize)
{
    clipper.useOversampler (index);
    clipper.current().initProcessing ((size_t) blockSize);
}

korvo::LinearSmoother switchAt (float value)
{
    korvo::LinearSmoother smoother;
    // A 10 ms ramp at 48 kHz is 480 steps. The crossfade test shows that these steps are counted
    // at the oversampled rate.
    smoother.reset (48000.0, 0.01);
    smoother.jumpTo (value);
    return smoother;
}
} // namespace

TEST (SoftClipper, ShapesWithTheErrorFunctionAtTheHostRate)
{
    SoftClipper clipper;
    prepare (clipper, 0, 8);
    auto on = switchAt (1.0f);
    juce::AudioBuffer<float> buffer (2, 4);
    const float in[] = { 0.5f, 10.0f, -0.25f, 0.0f };

    for (int i = 0; i < 4; ++i)
    {
        buffer.setSample (0, i, in[i]);
        buffer.setSample (1, i, -in[i]);
    }

    clipper.process (buffer, 4, on);

    EXPECT_EQ (buffer.getSample (0, 0), std::erf (0.5f));
    EXPECT_NEAR (buffer.getSample (0, 0), 0.5205f, 1.0e-4f);
    // erf (10) rounds to exactly 1.0f in single precision.
    EXPECT_EQ (buffer.getSample (0, 1), 1.0f);
    EXPECT_EQ (buffer.getSample (1, 2), std::erf (0.25f));
    EXPECT_EQ (buffer.getSample (0, 3), 0.0f);
    // Index 0 runs at the host rate, so it reports no latency.
    EXPECT_EQ (clipper.current().getLatencyInSamples(), 0.0f);
}

TEST (SoftClipper, OffLeavesTheSignalAlone)
{
    SoftClipper clipper;
    prepare (clipper, 0, 8);
    auto off = switchAt (0.0f);
    juce::AudioBuffer<float> buffer (2, 8);

    buffer.clear();

    for (int i = 0; i < 8; ++i)
        buffer.setSample (0, i, 0.3f * (float) i);

    clipper.process (buffer, 8, off);

    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (buffer.getSample (0, i), 0.3f * (float) i);
}

TEST (SoftClipper, SwitchCrossfadeLastsTenMillisecondsOfOversampledSamples)
{
    // At 48 kHz and 4x: 480 oversampled samples, that is 120 host samples.
    SoftClipper clipper;
    // Index 2 selects a factor of 1 << 2 = 4.
    prepare (clipper, 2, 64);
    auto smoother = switchAt (0.0f);
    smoother.setTarget (1.0f);

    juce::AudioBuffer<float> buffer (2, 64);
    int hostSamples = 0;

    // Each 40-sample host block is 160 oversampled steps, so three calls use up the 480 steps: 3 x
    // 40 = 120 host samples.
    while (smoother.countdown > 0)
    {
        buffer.clear();
        clipper.process (buffer, 40, smoother);
        hostSamples += 40;
    }

    EXPECT_EQ (hostSamples, 120);
    EXPECT_EQ (smoother.current, 1.0f);
}

TEST (SoftClipper, OversampledClipReportsItsLatency)
{
    for (int index = 1; index < SoftClipper::numOversamplers; ++index)
    {
        SoftClipper clipper;
        prepare (clipper, index, 128);
        const auto latency = clipper.current().getLatencyInSamples();
        // Each oversampled index must report a positive whole-sample latency and a factor of
        // 2^index, for example 8 at index 3.
        EXPECT_EQ (latency, std::round (latency)) << "whole-sample latency at index " << index;
        EXPECT_GT (latency, 0.0f);
        EXPECT_EQ (clipper.current().getOversamplingFactor(), (size_t) (1 << index));
    }
}
