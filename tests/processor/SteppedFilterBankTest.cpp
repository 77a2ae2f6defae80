/*
 * Runs two identically built SteppedFilterBank engines, one through process and one through
 * processReference, and requires bit-identical output and equal positions after every block. Each
 * case sets a sample rate, a channel count, a snippet rate and two Settings; the second Settings
 * is applied to both engines half way through. Block sizes come from a seeded generator, so every
 * run repeats exactly.
 */
#include "processor/SteppedFilterBank.h"

#include "SignalHelpers.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// A short recording stand-in: a decaying 3 kHz burst.
std::vector<float> testSnippet (int length)
{
    std::vector<float> x ((size_t) length);

    // The amplitude falls by e every 100 samples, so by sample 600 it is about 0.5·e⁻⁶ ≈ 0.0012.
    for (int i = 0; i < length; ++i)
        x[(size_t) i] = 0.5f * std::exp (-i / 100.0f) * (float) std::sin (0.4 * i);

    return x;
}

// Each engine gets the same snippets at the same rate and seed 1234 before prepare, so two engines
// made here start in identical states.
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
    // Both artefact arguments grow with the square of the setting: 0.3 gives 0.0225 and 0.09, and
    // 1.0 gives 0.25 and 1.
    engine.setArtefacts (0.25f * s.artefacts * s.artefacts, s.artefacts * s.artefacts);
    engine.setLfoEnabled (s.lfo);
    engine.setLfoAmount (s.lfoAmount);
    engine.lfo.setShape (s.shape);
    // Output smoothing is on for every shape except sample-and-hold.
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

    // Half a second of audio; at 44100 Hz that is 22050 samples.
    const int total = (int) rate / 2;
    const auto left = signals::noise (21, total, 0.9f);
    const auto right = signals::sine (220.0, rate, total, 0.7f);
    // Each engine works in place, so each gets its own copy of both input channels.
    std::vector<float> a0 (left), a1 (right), b0 (left), b1 (right);

    juce::Random blockSizes (99);
    bool switched = false;

    for (int start = 0; start < total;)
    {
        // n is between 1 and maxBlock, cut to what remains; for example, with 30 samples left, a
        // draw of 200 gives 30.
        const int n = juce::jmin (total - start, 1 + blockSizes.nextInt (maxBlock));

        // The switch happens before the first block that starts past the midpoint, so both engines
        // change settings at the same sample.
        if (! switched && start > total / 2)
        {
            apply (*fast, second);
            apply (*reference, second);
            switched = true;
        }

        float* fastChannels[] = { a0.data() + start, a1.data() + start };
        float* referenceChannels[] = { b0.data() + start, b1.data() + start };
        // With one channel, only the first pointer is read, and a1 and b1 keep the untouched sine
        // and still compare equal.
        fast->process (juce::dsp::AudioBlock<float> (fastChannels, (size_t) numChannels, (size_t) n));
        reference->processReference (juce::dsp::AudioBlock<float> (referenceChannels, (size_t) numChannels, (size_t) n));

        for (int i = start; i < start + n; ++i)
        {
            // ASSERT_EQ on floats demands the same value, not a near one.
            ASSERT_EQ (a0[(size_t) i], b0[(size_t) i]) << "channel 0, sample " << i;
            ASSERT_EQ (a1[(size_t) i], b1[(size_t) i]) << "channel 1, sample " << i;
        }

        // Positions must also agree after every block, not only the samples.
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
    // "off" differs from the defaults only in base and artefacts; the artefact setting of 0.3
    // becomes 0.0225 and 0.09 through apply.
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

        // The ASSERTs inside the helper only leave the helper, so the test stops here at the first
        // case that failed fatally.
        if (testing::Test::HasFatalFailure())
            return;
    }
}
