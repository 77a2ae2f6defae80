/*
 * Checks a delay line whose target is set in whole samples and reached by a glide. At target zero
 * it must pass the input unchanged. Once the glide is over it must read exactly the target number
 * of samples back, and during the glide its read position must move in whole samples. Its output
 * must not depend on how the input is split into blocks, its write position must stay inside the
 * buffer, and a short line must stop at the delay it has room for.
 */
#include "processor/dsp/LatencyDelay.h"

#include "support/SignalHelpers.h"

#include <gtest/gtest.h>

namespace
{
// Feeds x through in blocks of blockSize, the last one shorter if needed, and runs right as a
// second channel that starts as a copy of x. Both channels must come out alike, and the processed
// first channel is returned. For example, 3000 samples in blocks of 100 make 30 calls.
std::vector<float> run (LatencyDelay& delay, std::vector<float> x, int blockSize)
{
    std::vector<float> right (x);

    for (size_t start = 0; start < x.size(); start += (size_t) blockSize)
        delay.process (x.data() + start, right.data() + start, (int) juce::jmin ((size_t) blockSize, x.size() - start));

    EXPECT_EQ (x, right);
    return x;
}
} // namespace

TEST (LatencyDelay, TargetZeroPassesTheInput)
{
    LatencyDelay delay;
    delay.setTargetDelay (0);
    const auto x = signals::noise (1, 2000);
    EXPECT_EQ (run (delay, x, 64), x);
}

TEST (LatencyDelay, WholeSampleDelayAfterTheGlide)
{
    LatencyDelay delay;
    delay.setTargetDelay (5);
    const auto x = signals::noise (2, 3000);
    const auto y = run (delay, x, 100);

    // From sample 441 on, the glide is expected to be over, so each output is the input exactly
    // five samples earlier.
    for (size_t i = 441; i < x.size(); ++i)
        ASSERT_EQ (y[i], x[i - 5]) << i;
}

TEST (LatencyDelay, GlideMovesTheReadPositionInWholeSamples)
{
    LatencyDelay delay;
    delay.setTargetDelay (0);
    // A silent pass at zero delay settles the line there before the target jumps to 100.
    run (delay, std::vector<float> (1000, 0.0f), 1000);
    delay.setTargetDelay (100);

    // A ramp that counts the samples shows how far back each output reads.
    std::vector<float> ramp (1000);

    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = (float) i;

    const auto y = run (delay, ramp, 37);

    for (size_t i = 1; i < 441; ++i)
    {
        // Input i minus output i is how many samples back the read lies. It must follow floor(100
        // · i / 441) to within one sample; at i = 220 that is 49.
        const float read = (float) i - y[i];
        ASSERT_NEAR (read, (float) std::floor (100.0 * i / 441.0), 1.0f) << i;
    }

    // After the glide, sample 600 reads 100 samples back, so it holds 500.
    EXPECT_EQ (y[600], 500.0f);
}

TEST (LatencyDelay, SplitBlocksGiveTheSameOutput)
{
    const auto x = signals::noise (3, 5000);
    LatencyDelay a, b, c;

    for (auto* d : { &a, &b, &c })
        d->setTargetDelay (17);

    // One whole block, single samples and blocks of 333 (the last one 5000 − 15 · 333 = 5 samples
    // long) must agree exactly.
    const auto whole = run (a, x, 5000);
    EXPECT_EQ (run (b, x, 1), whole);
    EXPECT_EQ (run (c, x, 333), whole);
}

TEST (LatencyDelay, WritePositionStaysInRangeForever)
{
    LatencyDelay delay;
    delay.setTargetDelay (3);
    std::vector<float> block (4096, 0.5f), right (block);

    // After 409600 samples in blocks of 4096, the write position must still lie in [0,
    // bufferLength).
    for (int i = 0; i < 100; ++i)
        delay.process (block.data(), right.data(), 4096);

    EXPECT_GE (delay.writePosition, 0);
    EXPECT_LT (delay.writePosition, LatencyDelay::bufferLength);
}

TEST (LatencyDelay, ASmallDelayLineDelaysBlocksLongerThanItself)
{
    // Room for 15 samples of delay, fed blocks of 100: each sample is written just before its
    // delayed sample is read, so the line never needs to hold a whole block.
    LatencyDelay small (16), large;
    // A line of length 16 has room for 15 samples of delay, one less than its length.
    EXPECT_EQ (small.getMaximumDelay(), 15);

    // A target of 40 exceeds that room, so this line must give the same output as a large line set
    // to 15.
    small.setTargetDelay (40);
    large.setTargetDelay (15);
    const auto x = signals::noise (4, 3000);
    EXPECT_EQ (run (small, x, 100), run (large, x, 100)) << "a longer target stops at the room there is";
}
