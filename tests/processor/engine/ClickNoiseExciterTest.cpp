/*
 * Tests an exciter that sums a short click and a noise burst, each through its own filter, scaled
 * by a smoothed level. makeExciter sets every parameter, prepares at a given rate and fixes the
 * seed. render then feeds one mono buffer through process in blocks. After arming a channel, each
 * test compares the output or the exciter's counters, filter states and gain smoother with a value
 * it builds by hand.
 */
#include "processor/engine/ClickNoiseExciter.h"

#include <gtest/gtest.h>

namespace
{
ClickNoiseExciter makeExciter (double rate)
{
    ClickNoiseExciter exciter;
    exciter.configureClick (200.0f, 2.0f);
    // The first argument is the burst length in seconds: 0.005 s gives 240 samples at 48 kHz, and
    // 220.5 rounded up to 221 at 44.1 kHz, as the first test expects.
    exciter.configureNoise (0.005f, 100.0f, 2.0f);
    exciter.setLevel (1.0f);
    exciter.prepare (rate);
    // A duration of 2 / rate seconds gives a two-sample click at any rate.
    exciter.setImpulseDuration (2.0f / (float) rate);
    // A fixed seed makes the noise draws repeatable, which the seed-replay and split-block tests
    // rely on.
    exciter.setRandomSeed (11);
    return exciter;
}

std::vector<float> render (ClickNoiseExciter& exciter, int length, int blockSize = 64)
{
    std::vector<float> out ((size_t) length, 0.0f);

    // The last block may be shorter than blockSize, because it takes only the length - start
    // samples that are left.
    for (int start = 0; start < length; start += blockSize)
    {
        float* channels[] = { out.data() + start };
        exciter.process (juce::dsp::AudioBlock<float> (channels, 1, (size_t) juce::jmin (blockSize, length - start)));
    }

    return out;
}
} // namespace

TEST (ClickNoiseExciter, BurstLengthsFollowTheRate)
{
    struct Case { double rate; int noise; };

    // The third case is 16 x 48 kHz = 768 kHz, where 5 ms is 3840 samples.
    for (const auto& c : { Case { 44100.0, 221 }, Case { 48000.0, 240 }, Case { 16.0 * 48000.0, 3840 } })
    {
        auto exciter = makeExciter (c.rate);
        EXPECT_EQ (exciter.getImpulseLength(), 2) << c.rate;
        EXPECT_EQ (exciter.getNoiseLength(), c.noise) << c.rate;
    }
}

TEST (ClickNoiseExciter, ClickIsTwoSamplesOfOneThroughTheBandPass)
{
    auto exciter = makeExciter (48000.0);
    // A noise burst of zero length leaves only the click in the output.
    exciter.configureNoise (0.0f, 100.0f, 2.0f); // the click alone
    exciter.arm (0);
    const auto out = render (exciter, 2000);

    MultiModeSVF reference;
    reference.setMode (MultiModeSVF::unityBandPass);
    reference.prepare (48000.0);
    reference.setCutoffAndQ (200.0f, 2.0f);

    // Exact equality holds only if the exciter runs the same filter arithmetic on the input 1, 1,
    // 0, 0, ... at a gain of exactly 1.
    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ (out[(size_t) i], reference.processSample (0, i < 2 ? 1.0f : 0.0f)) << i;
}

TEST (ClickNoiseExciter, NoiseBurstDrawsOnlyWhileItLasts)
{
    auto exciter = makeExciter (48000.0);
    exciter.setImpulseDuration (0.0f); // the noise alone
    exciter.arm (0);
    const auto seedBefore = exciter.getRandomSeed();
    render (exciter, 1000);

    juce::Random expected (seedBefore);

    // There are 240 draws, one for each sample of the 48 kHz burst. The 1000 rendered samples show
    // that no draws follow once the burst has ended.
    for (int i = 0; i < 240; ++i)
        expected.nextFloat();

    EXPECT_EQ (exciter.getRandomSeed(), expected.getSeed());
    EXPECT_EQ (exciter.getNoiseRemaining (0), 0);
}

TEST (ClickNoiseExciter, ArmingAgainRestartsTheBurst)
{
    auto exciter = makeExciter (48000.0);
    exciter.arm (1);
    juce::AudioBuffer<float> buffer (2, 100);
    buffer.clear();
    exciter.process (juce::dsp::AudioBlock<float> (buffer));
    // Channel 1 has 240 - 100 = 140 noise samples left after one 100-sample block. Channel 0 was
    // never armed, so it has none.
    EXPECT_EQ (exciter.getNoiseRemaining (1), 140);
    EXPECT_EQ (exciter.getNoiseRemaining (0), 0);

    exciter.arm (1);
    // Arming again in the middle of the burst sets both counters back to their full lengths
    // instead of adding to them.
    EXPECT_EQ (exciter.getNoiseRemaining (1), 240);
    EXPECT_EQ (exciter.getImpulseRemaining (1), 2);
}

TEST (ClickNoiseExciter, LevelZeroSilencesWhileTheFiltersRun)
{
    auto exciter = makeExciter (48000.0);
    exciter.setLevel (0.0f);
    exciter.reset();
    exciter.arm (0);
    const auto out = render (exciter, 500);

    EXPECT_EQ (*std::max_element (out.begin(), out.end()), 0.0f);
    // The filter states still move at level 0, so the level is applied after the filters and they
    // keep running.
    EXPECT_NE (exciter.getClickFilter().loadChannel (0).s1, 0.0f);
    EXPECT_NE (exciter.getNoiseFilter().loadChannel (0).s1, 0.0f);
}

TEST (ClickNoiseExciter, LevelChangesRampOverOneMillisecond)
{
    auto exciter = makeExciter (48000.0);
    exciter.setLevel (0.5f);
    // At 48 kHz a 1 ms ramp is 48 samples, so exactly 48 rendered samples bring the smoother to
    // rest at 0.5.
    EXPECT_TRUE (exciter.getGain (0).isSmoothing());
    render (exciter, 48);
    EXPECT_FALSE (exciter.getGain (0).isSmoothing());
    EXPECT_EQ (exciter.getGain (0).getCurrentValue(), 0.5f);
}

TEST (ClickNoiseExciter, SplitBlocksGiveTheSameSound)
{
    auto whole = makeExciter (44100.0);
    auto split = makeExciter (44100.0);
    whole.arm (0);
    split.arm (0);
    // One 3000-sample block is compared with 428 blocks of 7 samples plus a last block of 4. The
    // two vectors must be identical.
    EXPECT_EQ (render (whole, 3000, 3000), render (split, 3000, 7));
}
