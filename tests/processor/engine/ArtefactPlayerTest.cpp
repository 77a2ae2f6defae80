/*
 * Checks a player of recordings that keeps its own two-channel copies of what is added, scaled by
 * the gain given with each. One recording plays at a time, picked by index or by a random trigger.
 * The player resamples it to the engine rate, stops in the block that plays its last sample, and
 * ramps its output gain only while something plays. The tests read snippets, snippetRates,
 * snippetIndex and gain directly to check what was stored and chosen.
 */
#include "processor/engine/ArtefactPlayer.h"

#include <gtest/gtest.h>

namespace
{
// Builds a ramp from 1/length up to exactly 1 with no zero sample, so the first silent output
// marks the end of playback. For 600 samples it runs 1/600, 2/600, …, 1.
std::vector<float> recording (int length)
{
    std::vector<float> x ((size_t) length);

    for (int i = 0; i < length; ++i)
        x[(size_t) i] = (float) (i + 1) / (float) length;

    return x;
}

// Adds the recording count times at gain 1, prepares for blocks of up to 512 at engineRate, and
// sets gain 1 with true. The same-rate test then expects the recording back sample for sample.
std::unique_ptr<ArtefactPlayer> makePlayer (double engineRate, const std::vector<float>& x, double recordingRate = 48000.0, int count = 1)
{
    auto player = std::make_unique<ArtefactPlayer>();
    const float* channels[] = { x.data() };

    for (int i = 0; i < count; ++i)
        player->addSnippet (juce::dsp::AudioBlock<const float> (channels, 1, x.size()), recordingRate, 1.0f);

    player->prepare (engineRate, 512);
    player->setGain (1.0f, true);
    return player;
}

/** Plays until the recording has ended; returns channel 0 and the number of samples written. */
std::vector<float> play (ArtefactPlayer& player, int blockSize, int length = 2000)
{
    // The output starts as zeros, so samples the player does not write stay 0. Blocks are
    // blockSize long, with a shorter last block.
    std::vector<float> out ((size_t) length, 0.0f);

    for (int start = 0; start < length; start += blockSize)
    {
        float* channels[] = { out.data() + start };
        player.process (juce::dsp::AudioBlock<float> (channels, 1, (size_t) juce::jmin (blockSize, length - start)));
    }

    return out;
}
} // namespace

TEST (ArtefactPlayer, AddsItsOwnTwoChannelCopies)
{
    const auto x = recording (600);
    auto owner = makePlayer (48000.0, x);
    auto& player = *owner;
    ASSERT_EQ (player.getNumSnippets(), 1);
    // The stored copy has two channels although only one was added, and channel 1 holds the same
    // samples.
    const auto& copy = *player.snippets[0];
    EXPECT_EQ (copy.getNumChannels(), 2);
    EXPECT_EQ (copy.getSample (1, 599), x[599]);
    EXPECT_EQ (player.snippetRates[0], 48000.0);

    const float* channels[] = { x.data() };
    // The gain passed with the recording, 0.5 here, scales the stored copy itself.
    player.addSnippet (juce::dsp::AudioBlock<const float> (channels, 1, x.size()), 48000.0, 0.5f);
    EXPECT_EQ (player.snippets[1]->getSample (0, 599), 0.5f * x[599]);
}

TEST (ArtefactPlayer, PlaysARecordingOfTheSameRateSampleForSample)
{
    const auto x = recording (600);
    auto owner = makePlayer (48000.0, x);
    auto& player = *owner;
    player.startSnippet (0);
    const auto out = play (player, 256);

    for (size_t i = 0; i < x.size(); ++i)
        ASSERT_EQ (out[i], x[i]) << i;

    // Right after the 600th sample the output is silent and playback has stopped.
    EXPECT_EQ (out[600], 0.0f);
    EXPECT_FALSE (player.isPlaying());
}

TEST (ArtefactPlayer, StopsInTheBlockThatPlaysTheRest)
{
    const auto x = recording (600);
    auto owner = makePlayer (48000.0, x);
    auto& player = *owner;
    player.startSnippet (0);
    // 500 of 600 samples are played, so 100 remain and the player must still be playing.
    play (player, 500, 500);
    EXPECT_TRUE (player.isPlaying());

    const auto rest = play (player, 512, 512);
    EXPECT_FALSE (player.isPlaying());
    // The next block plays the remaining 100 samples, with x[599] at index 99. It stops within
    // that block, and every later block is silent.
    EXPECT_EQ (rest[99], x[599]);
    EXPECT_EQ (rest[100], 0.0f);
    EXPECT_EQ (play (player, 512, 512), std::vector<float> (512, 0.0f));
}

TEST (ArtefactPlayer, ResamplesToTheEngineRate)
{
    const auto x = recording (600);
    auto owner = makePlayer (44100.0, x);
    auto& player = *owner;
    player.startSnippet (0);
    const auto out = play (player, 64);

    // 600 samples at 48 kHz last about 551 samples at 44.1 kHz; a ramp stays a ramp.
    const auto last = std::find_if (out.rbegin(), out.rend(), [] (float v) { return v != 0.0f; });
    // Counts the samples up to and including the last non-zero output.
    const auto length = std::distance (last, out.rend());
    EXPECT_NEAR ((double) length, 600.0 * 44100.0 / 48000.0, 2.0);

    // Each output sample advances the recording by 48000/44100 samples, so the 1/600 ramp rises by
    // about 0.0018 per output sample. The first samples and the end are left out of the check.
    for (int i = 2; i < 540; ++i)
        ASSERT_NEAR (out[(size_t) i] - out[(size_t) i - 1], 48000.0f / 44100.0f / 600.0f, 1.0e-5f) << i;

    EXPECT_FALSE (player.isPlaying());
}

TEST (ArtefactPlayer, WithoutRecordingsATriggerDoesNothing)
{
    ArtefactPlayer player;
    player.prepare (48000.0, 64);
    player.triggerSnippet();
    EXPECT_FALSE (player.isPlaying());
    EXPECT_EQ (play (player, 64, 64), std::vector<float> (64, 0.0f));
}

TEST (ArtefactPlayer, TriggerChoosesEveryRecordingAlike)
{
    const auto x = recording (100);
    auto owner = makePlayer (48000.0, x, 48000.0, 30);
    auto& player = *owner;
    std::array<int, 30> counts {};

    // 30000 triggers over 30 recordings: an even choice gives about 1000 each, and each count may
    // be off by up to 200.
    for (int i = 0; i < 30000; ++i)
    {
        player.triggerSnippet();
        ASSERT_TRUE (player.isPlaying());
        ++counts[(size_t) player.snippetIndex];
    }

    for (int count : counts)
        EXPECT_NEAR (count, 1000, 200);
}

TEST (ArtefactPlayer, GainRampsOnlyWhilePlaying)
{
    const auto x = recording (600);
    auto owner = makePlayer (48000.0, x);
    auto& player = *owner;
    player.setGain (0.0f, false);
    play (player, 64, 640);
    // While nothing plays, the ramp toward 0 must not advance.
    EXPECT_TRUE (player.gain.isSmoothing()) << "idle: the ramp waits";

    player.startSnippet (0);
    const auto out = play (player, 64, 640);
    EXPECT_FALSE (player.gain.isSmoothing());
    // The first played sample already carries one step of the ramp, 1 − 1/240 of the recording's
    // value. By sample 300 the gain has reached 0.
    EXPECT_NEAR (out[0], x[0] * (1.0f - 1.0f / 240.0f), 1.0e-6f);
    EXPECT_EQ (out[300], 0.0f);
}
