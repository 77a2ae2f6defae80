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

    engine->setRandomSeed (1234);
    engine->prepare (rate, blockSize);
    return engine;
}

struct Settings
{
    int base = 4;
    bool lfo = false;
    int shape = LFOGenerator::sine;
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
    engine.setMode (s.original);
    engine.setBasePosition (s.base);
    engine.setImpedance (s.impedance);
    engine.setCharacter (s.character);
    engine.setMagnetism (s.magnetism);
    engine.setDynamics (s.dynamics);
    engine.setArtefacts (0.25f * s.artefacts * s.artefacts, s.artefacts * s.artefacts);
    engine.setLfoEnabled (s.lfo);
    engine.setLfoAmount (s.lfoAmount);
    engine.lfo.setShape (s.shape);
    engine.lfo.setOutputSmoothing (s.shape != LFOGenerator::sampleAndHold);
    engine.setLfoRate (s.lfoRate);
    engine.setExtraHighPass (s.extraHighPass);
    engine.setEnvelopeEnabled (s.envelope);
    engine.envelope.setAmount (s.envelopeAmount);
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

    const int total = (int) rate / 2;
    const auto left = signals::noise (21, total, 0.9f);
    const auto right = signals::sine (220.0, rate, total, 0.7f);
    std::vector<float> a0 (left), a1 (right), b0 (left), b1 (right);

    juce::Random blockSizes (99);
    bool switched = false;

    for (int start = 0; start < total;)
    {
        const int n = juce::jmin (total - start, 1 + blockSizes.nextInt (maxBlock));

        if (! switched && start > total / 2)
        {
            apply (*fast, second);
            apply (*reference, second);
            switched = true;
        }

        float* fastChannels[] = { a0.data() + start, a1.data() + start };
        float* referenceChannels[] = { b0.data() + start, b1.data() + start };
        fast->process (juce::dsp::AudioBlock<float> (fastChannels, (size_t) numChannels, (size_t) n));
        reference->processReference (juce::dsp::AudioBlock<float> (referenceChannels, (size_t) numChannels, (size_t) n));

        for (int i = start; i < start + n; ++i)
        {
            ASSERT_EQ (a0[(size_t) i], b0[(size_t) i]) << "channel 0, sample " << i;
            ASSERT_EQ (a1[(size_t) i], b1[(size_t) i]) << "channel 1, sample " << i;
        }

        ASSERT_EQ (fast->getCurrentPosition(), reference->getCurrentPosition());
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
        engine->setBasePosition (c.base);
        engine->setLfoEnabled (true);
        // A constant LFO value: amount c.lfo on a square at the start of its high half, unsmoothed.
        engine->lfo.setShape (LFOGenerator::square);
        engine->lfo.setOutputSmoothing (false);
        engine->lfo.smoothingU = 0.0;
        engine->lfo.smoothingOneMinusU = 1.0;
        engine->lfo.amount.setCurrentAndTargetValue (c.lfo);
        engine->lfo.rateRamp.jumpTo (0.01f);
        engine->lfo.increment = 0.0;

        juce::AudioBuffer<float> buffer (2, 8);
        buffer.clear();
        engine->process (juce::dsp::AudioBlock<float> (buffer));
        EXPECT_EQ (engine->getCurrentPosition(), c.expected) << "base " << c.base << ", m " << c.lfo;
    }
}

TEST (SteppedFilterBank, EveryStepFiresTheLeftSlotsArtefactsAtItsOwnSample)
{
    auto engine = makeEngine (48000.0, 512);
    Settings s;
    s.base = 4;
    s.lfo = true;
    s.shape = LFOGenerator::square;
    apply (*engine, s);
    engine->lfo.rateRamp.jumpTo (10.0f);
    engine->lfo.increment = juce::MathConstants<double>::twoPi * 10.0 / 48000.0;

    // Silence in: anything that comes out is a switching artefact. Sample by sample, note the
    // first output after each change of position.
    std::vector<int> changes;
    int position = engine->getCurrentPosition();
    bool silentBefore = true;
    int firstSound = -1;

    for (int i = 0; i < 9600; ++i)
    {
        float left = 0.0f, right = 0.0f;
        float* channels[] = { &left, &right };
        engine->process (juce::dsp::AudioBlock<float> (channels, 2, 1));

        if (engine->getCurrentPosition() != position)
        {
            changes.push_back (i);
            position = engine->getCurrentPosition();
        }

        if (silentBefore && left != 0.0f)
        {
            firstSound = i;
            silentBefore = false;
        }
    }

    // A square at full amount swings through every position between -1 and 9.
    ASSERT_GE (changes.size(), 10u);
    EXPECT_EQ (firstSound, changes.front()) << "the first click sounds at the first step's own sample";
}

TEST (SteppedFilterBank, AStepFadesTheOldSlotOutAndTheNewOneInOverFiveMilliseconds)
{
    auto engine = makeEngine (48000.0, 512);
    engine->setArtefacts (0.0f, 0.0f);
    engine->setBasePosition (5);

    juce::AudioBuffer<float> buffer (2, 240);
    buffer.clear();
    engine->process (juce::dsp::AudioBlock<float> (buffer));

    // From off to the sixth band: slot 0 falls to 0 and slot 6 rises to 1.2 over 240 samples.
    EXPECT_EQ (engine->getCurrentPosition(), 5);
    EXPECT_EQ (engine->slotGains[0].getCurrentValue(), 0.0f);
    EXPECT_EQ (engine->slotGains[6].getCurrentValue(), 1.2f);
    EXPECT_FALSE (engine->slotGains[6].isSmoothing());
    EXPECT_TRUE (engine->players[0].isPlaying() || engine->players[0].getNumSnippets() == 0);
    EXPECT_TRUE (engine->bands[5].dynamicCutoff);
    EXPECT_TRUE (engine->bands[5].saturate);
    EXPECT_FALSE (engine->bands[4].saturate);
}

TEST (SteppedFilterBank, ResetStandsTheSelectedSlotAtItsLevelAtOnce)
{
    auto engine = makeEngine (48000.0, 512);
    engine->setBasePosition (9);
    engine->reset();

    EXPECT_EQ (engine->getCurrentPosition(), 9);
    EXPECT_EQ (engine->slotGains[10].getCurrentValue(), 2.8f);
    EXPECT_EQ (engine->slotGains[0].getCurrentValue(), 0.0f);
    EXPECT_FALSE (engine->slotGains[10].isSmoothing());
}

TEST (SteppedFilterBank, OffPassesTheInputWhileLeftBandsRingOut)
{
    auto engine = makeEngine (48000.0, 512);
    engine->setArtefacts (0.0f, 0.0f);
    engine->setBasePosition (3);
    engine->reset();

    const auto x = signals::noise (4, 512, 0.5f);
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
    engine->setBasePosition (-1);
    const auto silence = run (std::vector<float> (4800, 0.0f));

    // Silent input, no artefacts: what comes out is band 3 ringing out through its zero-gain input.
    EXPECT_NE (silence[300], 0.0f);
    EXPECT_LT (std::abs (silence[4700]), std::abs (silence[300]));

    // Long after, off passes the input at level 1.0.
    run (std::vector<float> (48000, 0.0f));
    const auto z = run (x);

    for (size_t i = 0; i < x.size(); ++i)
        ASSERT_NEAR (z[i], x[i], 1.0e-6f) << i;
}

TEST (SteppedFilterBank, SettersFollowTheirCurves)
{
    SteppedFilterBank engine;

    engine.setImpedance (0.5f);
    EXPECT_FLOAT_EQ (engine.bands[5].q, 5.8f);
    engine.setImpedance (1.0f);
    EXPECT_FLOAT_EQ (engine.bands[5].q, 58.0f);
    engine.setImpedance (0.0f);
    EXPECT_FLOAT_EQ (engine.bands[5].q, 0.58f);

    engine.setMagnetism (0.0f);
    EXPECT_EQ (engine.bands[0].sensitivity, 1.0);
    engine.setMagnetism (1.0f);
    EXPECT_NEAR (engine.bands[0].sensitivity, 1000.0, 1.0e-3);
    EXPECT_NEAR (engine.bands[9].sensitivity, 100.0, 1.0e-4);

    engine.setDynamics (0.0f);
    EXPECT_NEAR (engine.bands[2].dynamicsTime, 1.0e-4f, 1.0e-9f);
    engine.setDynamics (1.0f);
    EXPECT_NEAR (engine.bands[2].dynamicsTime, 2.0f, 1.0e-5f);

    engine.setMode (false);
    EXPECT_EQ (engine.bands[0].cutoff, 99.5f);
    engine.setMode (true);
    EXPECT_EQ (engine.bands[9].cutoff, 7500.0f);
}
