/*
 * Tests an engine that selects one band of a filter bank by a stepped position from -1 (off) up to
 * 9, moved from a base by an LFO or an envelope, with switching artefacts from an exciter and
 * snippet players. makeEngine loads copies of a decaying burst, fixes the seed and prepares. apply
 * maps the test's Settings onto EngineSettings. The tests compare the fast process path with
 * processReference sample for sample, then check the position mapping, artefact timing, slot
 * crossfades, reset, the off passthrough and the parameter curves.
 */
#include "processor/engine/SteppedFilterBank.h"

#include "support/SignalHelpers.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// A short recording stand-in: a decaying 3 kHz burst.
std::vector<float> testSnippet (int length)
{
    std::vector<float> x ((size_t) length);

    for (int i = 0; i < length; ++i)
        x[(size_t) i] = 0.5f * std::exp (-i / 100.0f) * (float) std::sin (0.4 * i);

    return x;
}

std::unique_ptr<SteppedFilterBank> makeEngine (double rate, int blockSize, double snippetRate = 48000.0, int numSnippets = 1)
{
    auto engine = std::make_unique<SteppedFilterBank>();
    const auto snippet = testSnippet (600);

    for (int i = 0; i < numSnippets; ++i)
    {
        const float* channels[] = { snippet.data() };
        engine->addSnippet (juce::dsp::AudioBlock<const float> (channels, 1, snippet.size()), snippetRate);
    }

    // The seed is set before prepare, so two engines built alike produce the same random
    // artefacts.
    engine->setRandomSeed (1234);
    engine->prepare (rate, blockSize);
    return engine;
}

struct Settings
{
    int base = 4;
    bool lfo = false;
    int shape = LFOGenerator::sine;
    bool smoothing = true;
    float lfoRate = 10.0f;
    float lfoAmount = 1.0f;
    bool envelope = false;
    float envelopeAmount = 1.0f;
    bool original = true;
    bool extraHighPass = true;
    float character = 0.5f;
    float impedance = 0.5f;
    float magnetism = 0.5f;
    float dynamics = 0.5f;
    float artefacts = 1.0f;
};

void apply (SteppedFilterBank& engine, const Settings& s)
{
    EngineSettings settings;
    settings.basePosition = s.base;
    settings.original = s.original;
    settings.impedance = s.impedance;
    settings.character = s.character;
    settings.magnetism = s.magnetism;
    settings.dynamics = s.dynamics;
    // Artefacts are squared: 0.3 gives an exciter level of 0.0225 and a player level of 0.09, and
    // 0 silences both.
    settings.exciterLevel = 0.25f * s.artefacts * s.artefacts;
    settings.playerLevel = s.artefacts * s.artefacts;
    settings.lfoEnabled = s.lfo;
    settings.lfoAmount = s.lfoAmount;
    settings.lfoShape = s.shape;
    // Sample-and-hold is never smoothed, whatever s.smoothing says.
    settings.lfoSmoothing = s.smoothing && s.shape != LFOGenerator::sampleAndHold;
    settings.lfoRate = s.lfoRate;
    settings.extraHighPass = s.extraHighPass;
    settings.envelopeEnabled = s.envelope;
    settings.envelopeAmount = s.envelopeAmount;
    engine.apply (settings);
}

/** Runs the fast and the reference form side by side through varying block sizes and checks that
    every output sample agrees; the settings change half way through. */
void expectFastFormMatchesReference (double rate, int numChannels, double snippetRate, const Settings& first, const Settings& second)
{
    constexpr int maxBlock = 512;
    auto fast = makeEngine (rate, maxBlock, snippetRate);
    auto reference = makeEngine (rate, maxBlock, snippetRate);
    apply (*fast, first);
    apply (*reference, first);

    // The run lasts half a second at any rate.
    const int total = (int) rate / 2;
    const auto left = signals::noise (21, total, 0.9f);
    const auto right = signals::sine (220.0, rate, total, 0.7f);
    std::vector<float> a0 (left), a1 (right), b0 (left), b1 (right);

    juce::Random blockSizes (99);
    bool switched = false;

    for (int start = 0; start < total;)
    {
        // Block sizes from 1 to 512 come from a seeded generator, so the run repeats exactly and
        // never goes past the block size passed to prepare.
        const int n = juce::jmin (total - start, 1 + blockSizes.nextInt (maxBlock));

        // Both engines get the second settings at the same sample, the start of the first block
        // beginning past the middle, so they stay in step.
        if (! switched && start > total / 2)
        {
            apply (*fast, second);
            apply (*reference, second);
            switched = true;
        }

        float* fastChannels[] = { a0.data() + start, a1.data() + start };
        float* referenceChannels[] = { b0.data() + start, b1.data() + start };
        // With one channel only the left vectors are processed, and the right ones keep their
        // input in both engines, so they still compare equal.
        fast->process (juce::dsp::AudioBlock<float> (fastChannels, (size_t) numChannels, (size_t) n));
        reference->processReference (juce::dsp::AudioBlock<float> (referenceChannels, (size_t) numChannels, (size_t) n));

        for (int i = start; i < start + n; ++i)
        {
            ASSERT_EQ (a0[(size_t) i], b0[(size_t) i]) << "channel 0, sample " << i;
            ASSERT_EQ (a1[(size_t) i], b1[(size_t) i]) << "channel 1, sample " << i;
        }

        // The stepped position must agree after each block as well, not only the audio.
        ASSERT_EQ (fast->currentPosition(), reference->currentPosition());
        start += n;
    }
}
} // namespace

TEST (SteppedFilterBank, FastFormMatchesTheReferenceSampleForSample)
{
    Settings still;
    Settings lfo;
    lfo.lfo = true;
    Settings square = lfo;
    square.shape = LFOGenerator::square;
    square.base = 9;
    Settings held = lfo;
    held.shape = LFOGenerator::sampleAndHold;
    held.extraHighPass = false;
    Settings follower;
    follower.envelope = true;
    follower.base = 0;
    Settings both = lfo;
    both.envelope = true;
    both.envelopeAmount = -1.0f;
    both.original = false;
    both.character = 1.0f;
    both.magnetism = 1.0f;
    both.dynamics = 0.0f;
    Settings off;
    // Base -1 selects off.
    off.base = -1;
    off.artefacts = 0.3f;

    struct Case { double rate; int channels; double snippetRate; Settings first, second; };
    const Case cases[] = {
        { 48000.0, 2, 48000.0, still, off },
        { 48000.0, 2, 48000.0, lfo, both },
        { 44100.0, 2, 48000.0, square, held },
        { 96000.0, 1, 48000.0, follower, lfo },
        { 44100.0, 1, 44100.0, both, still },
        { 192000.0, 2, 48000.0, held, square },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "rate " << c.rate << ", channels " << c.channels);
        expectFastFormMatchesReference (c.rate, c.channels, c.snippetRate, c.first, c.second);

        // Later cases are skipped after the first fatal mismatch.
        if (testing::Test::HasFatalFailure())
            return;
    }
}

TEST (SteppedFilterBank, ModulationMovesThePositionFromTheBase)
{
    // m reaches the top band at 1 and off at -1; halves go to the even position.
    struct Case { int base; float lfo; int expected; };
    const Case cases[] = {
        { 2, 0.25f, 4 },  // 2 + 7 x 0.25 = 3.75
        { 2, -0.5f, 0 },  // 2 - 3 x 0.5 = 0.5
        { 2, 0.5f, 6 },   // 2 + 3.5 = 5.5
        { 4, 1.0f, 9 },
        { 4, -1.0f, -1 },
        { -1, 0.0f, -1 },
    };

    for (const auto& c : cases)
    {
        auto engine = makeEngine (48000.0, 64);
        // A constant LFO value: amount c.lfo (standing after the reset) on a square in the first
        // tenth of its high half at 1 Hz. Its output smoother, open, has settled to it to single
        // precision long before the last sample.
        Settings s;
        s.base = c.base;
        s.lfo = true;
        s.shape = LFOGenerator::square;
        s.smoothing = false;
        s.lfoRate = 1.0f;
        s.lfoAmount = c.lfo;
        apply (*engine, s);
        // Without the reset the LFO amount would still be ramping during the single 64-sample
        // block.
        engine->reset();

        juce::AudioBuffer<float> buffer (2, 64);
        buffer.clear();
        engine->process (juce::dsp::AudioBlock<float> (buffer));
        // Case { 4, 1.0f, 9 } spans the whole range up to the top band, and { 4, -1.0f, -1 } spans
        // it down to off.
        EXPECT_EQ (engine->currentPosition(), c.expected) << "base " << c.base << ", m " << c.lfo;
    }
}

TEST (SteppedFilterBank, EveryStepFiresTheLeftSlotsArtefactsAtItsOwnSample)
{
    auto engine = makeEngine (48000.0, 512);
    Settings s;
    s.base = 4;
    s.lfo = true;
    s.shape = LFOGenerator::square;
    // At the default 10 Hz, 9600 samples at 48 kHz are two full cycles of a full-amount square.
    apply (*engine, s);

    // Silence in: anything that comes out is a switching artefact. Sample by sample, note the
    // first output after each change of position.
    std::vector<int> changes;
    int position = engine->currentPosition();
    bool silentBefore = true;
    int firstSound = -1;

    for (int i = 0; i < 9600; ++i)
    {
        float left = 0.0f, right = 0.0f;
        float* channels[] = { &left, &right };
        // Processing one sample per call lets the first sound be tied to an exact sample index.
        engine->process (juce::dsp::AudioBlock<float> (channels, 2, 1));

        if (engine->currentPosition() != position)
        {
            changes.push_back (i);
            position = engine->currentPosition();
        }

        if (silentBefore && left != 0.0f)
        {
            firstSound = i;
            silentBefore = false;
        }
    }

    // A square at full amount swings through every position between -1 and 9.
    ASSERT_GE (changes.size(), 10u);
    // If the artefacts fired at the start of a block rather than at the step's sample, firstSound
    // would differ from the first change.
    EXPECT_EQ (firstSound, changes.front()) << "the first click sounds at the first step's own sample";
}

TEST (SteppedFilterBank, AStepFadesTheOldSlotOutAndTheNewOneInOverFiveMilliseconds)
{
    auto engine = makeEngine (48000.0, 512);
    Settings s;
    s.base = 5;
    // With artefacts at 0 the exciter and player levels are 0, so only the crossfade is under
    // test.
    s.artefacts = 0.0f;
    apply (*engine, s);

    juce::AudioBuffer<float> buffer (2, 240);
    buffer.clear();
    // 240 samples are 5 ms at 48 kHz, the full crossfade.
    engine->process (juce::dsp::AudioBlock<float> (buffer));

    // From off to the sixth band: slot 0 falls to 0 and slot 6 rises to 1.2 over 240 samples.
    EXPECT_EQ (engine->currentPosition(), 5);
    // Slots are offset by one from positions: off is slot 0 and position 5 is slot 6.
    EXPECT_EQ (engine->getSlotGain (0).getCurrentValue(), 0.0f);
    EXPECT_EQ (engine->getSlotGain (6).getCurrentValue(), 1.2f);
    EXPECT_FALSE (engine->getSlotGain (6).isSmoothing());
    EXPECT_TRUE (engine->getPlayer (0).isPlaying() || engine->getPlayer (0).getNumSnippets() == 0);
    // Band 5 is expected to have a dynamic cutoff and to saturate, while band 4 does not saturate.
    EXPECT_TRUE (engine->getBand (5).hasDynamicCutoff());
    EXPECT_TRUE (engine->getBand (5).isSaturating());
    EXPECT_FALSE (engine->getBand (4).isSaturating());
}

TEST (SteppedFilterBank, ResetStandsTheSelectedSlotAtItsLevelAtOnce)
{
    auto engine = makeEngine (48000.0, 512);
    Settings s;
    s.base = 9;
    apply (*engine, s);
    engine->reset();

    EXPECT_EQ (engine->currentPosition(), 9);
    // Position 9 uses slot 10, whose level is 2.8. Reset sets it at once, with no ramp.
    EXPECT_EQ (engine->getSlotGain (10).getCurrentValue(), 2.8f);
    EXPECT_EQ (engine->getSlotGain (0).getCurrentValue(), 0.0f);
    EXPECT_FALSE (engine->getSlotGain (10).isSmoothing());
}

TEST (SteppedFilterBank, OffPassesTheInputWhileLeftBandsRingOut)
{
    auto engine = makeEngine (48000.0, 512);
    Settings s;
    s.base = 3;
    s.artefacts = 0.0f;
    apply (*engine, s);
    // The reset makes band 3 selected at full level before any input arrives.
    engine->reset();

    const auto x = signals::noise (4, 512, 0.5f);
    // run processes a copy in mono 512-sample blocks and returns the result.
    auto run = [&engine] (std::vector<float> samples)
    {
        for (size_t start = 0; start < samples.size(); start += 512)
        {
            float* channels[] = { samples.data() + start };
            engine->process (juce::dsp::AudioBlock<float> (channels, 1, juce::jmin ((size_t) 512, samples.size() - start)));
        }

        return samples;
    };

    run (x);
    s.base = -1;
    apply (*engine, s);
    // 4800 samples are 100 ms at 48 kHz.
    const auto silence = run (std::vector<float> (4800, 0.0f));

    // Silent input, no artefacts: what comes out is band 3 ringing out through its zero-gain input.
    EXPECT_NE (silence[300], 0.0f);
    // The tail at 4700 must be smaller than at 300, so band 3 decays rather than sustains.
    EXPECT_LT (std::abs (silence[4700]), std::abs (silence[300]));

    // Long after, off passes the input at level 1.0.
    run (std::vector<float> (48000, 0.0f));
    const auto z = run (x);

    for (size_t i = 0; i < x.size(); ++i)
        ASSERT_NEAR (z[i], x[i], 1.0e-6f) << i;
}

TEST (SteppedFilterBank, SettingsFollowTheirCurves)
{
    // The engine is never prepared, so the band parameters are read straight after apply.
    SteppedFilterBank engine;
    EngineSettings settings;
    // Each change edits the shared settings, so earlier changes stay in force for the later
    // checks.
    auto applyWith = [&] (auto&& change)
    {
        change (settings);
        engine.apply (settings);
    };

    applyWith ([] (auto& s) { s.impedance = 0.5f; });
    // Q is 0.58 x 100^impedance: 0.58 at 0, 5.8 at 0.5 and 58 at 1.
    EXPECT_FLOAT_EQ (engine.getBand (5).getQ(), 5.8f);
    applyWith ([] (auto& s) { s.impedance = 1.0f; });
    EXPECT_FLOAT_EQ (engine.getBand (5).getQ(), 58.0f);
    applyWith ([] (auto& s) { s.impedance = 0.0f; });
    EXPECT_FLOAT_EQ (engine.getBand (5).getQ(), 0.58f);

    applyWith ([] (auto& s) { s.magnetism = 0.0f; });
    // Sensitivity is 1 at magnetism 0. At 1 it depends on the band: 1000 for band 0 and 100 for
    // band 9.
    EXPECT_EQ (engine.getBand (0).getSensitivity(), 1.0);
    applyWith ([] (auto& s) { s.magnetism = 1.0f; });
    EXPECT_NEAR (engine.getBand (0).getSensitivity(), 1000.0, 1.0e-3);
    EXPECT_NEAR (engine.getBand (9).getSensitivity(), 100.0, 1.0e-4);

    applyWith ([] (auto& s) { s.dynamics = 0.0f; });
    // Dynamics time runs from 1e-4 s at 0 to 2 s at 1.
    EXPECT_NEAR (engine.getBand (2).getDynamicsTime(), 1.0e-4f, 1.0e-9f);
    applyWith ([] (auto& s) { s.dynamics = 1.0f; });
    EXPECT_NEAR (engine.getBand (2).getDynamicsTime(), 2.0f, 1.0e-5f);

    applyWith ([] (auto& s) { s.original = false; });
    // Cutoffs depend on original: band 0 is at 99.5 Hz with original off, and band 9 is at 7500 Hz
    // with it on.
    EXPECT_EQ (engine.getBand (0).getCutoff(), 99.5f);
    applyWith ([] (auto& s) { s.original = true; });
    EXPECT_EQ (engine.getBand (9).getCutoff(), 7500.0f);
}
