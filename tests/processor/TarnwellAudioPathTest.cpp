#include "support/ProcessorHarness.h"
#include "support/SignalHelpers.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using harness::Channels;
using harness::Host;

namespace
{
Channels stereo (const std::vector<float>& left, const std::vector<float>& right) { return { left, right }; }

double gainOf (Host& host, double frequency, float amplitude = 0.01f)
{
    const int length = (int) host.sampleRate / 2;
    const auto x = signals::sine (frequency, host.sampleRate, length, amplitude);
    const auto y = host.process (stereo (x, x));
    return signals::tailRms (y[0], length * 3 / 5) / signals::tailRms (x, length * 3 / 5);
}

// The band tables: frequencies of both voicings, resonance and level of each band.
constexpr double originalHz[] = { 70, 100, 150, 250, 500, 1000, 2000, 3000, 5000, 7500 };
constexpr double measuredHz[] = { 99.5, 141, 192, 314, 527, 1000, 1700, 2200, 3300, 4100 };
constexpr double bandQ[] = { 4.15, 4.6, 4.7, 5.08, 5.1, 5.8, 5.2, 4.8, 4.5, 4.0 };
constexpr double bandLevel[] = { 1.1, 1.1, 1.1, 1.1, 1.1, 1.2, 1.4, 1.8, 2.1, 2.8 };
} // namespace

TEST (TarnwellAudioPath, OffPassesTheInputAtUnityLevel)
{
    Host host (2, 2, 48000.0, 256);
    host.setNeutral();
    host.prepare();

    const auto left = signals::noise (1, 4800, 0.5f);
    const auto right = signals::sine (300.0, 48000.0, 4800, 0.5f);
    const auto y = host.process (stereo (left, right));

    for (size_t i = 0; i < left.size(); ++i)
    {
        ASSERT_NEAR (y[0][i], left[i], 1.0e-6f) << i;
        ASSERT_NEAR (y[1][i], right[i], 1.0e-6f) << i;
    }
}

TEST (TarnwellAudioPath, EveryBandOfBothVoicingsIsAResonantHighPassAtItsFrequency)
{
    for (int voicing = 0; voicing < 2; ++voicing)
    {
        for (int band = 0; band < 10; ++band)
        {
            const double f = voicing == 0 ? originalHz[band] : measuredHz[band];
            SCOPED_TRACE (testing::Message() << (voicing == 0 ? "Original " : "Measured ") << f << " Hz");

            auto measure = [&] (double frequency)
            {
                Host host (2, 2, 48000.0, 512);
                host.setNeutral();
                Host::set (host.processor->mode, (float) voicing);
                host.setChoice (host.processor->filterFrequency, band + 1, 11);
                host.prepare();
                return gainOf (host, frequency);
            };

            // The digital two-pole high-pass (bilinear, tuned at its frequency) times the band's level:
            // it peaks at its resonance at the band frequency and falls by 12 dB per octave below.
            auto expected = [&] (double frequency)
            {
                const double w = std::tan (juce::MathConstants<double>::pi * frequency / 48000.0)
                               / std::tan (juce::MathConstants<double>::pi * (double) (float) f / 48000.0);
                return bandLevel[band] * w * w / std::sqrt ((1.0 - w * w) * (1.0 - w * w) + w * w / (bandQ[band] * bandQ[band]));
            };

            EXPECT_NEAR (measure (f), bandLevel[band] * bandQ[band], 0.03 * bandLevel[band] * bandQ[band]);

            for (double frequency : { f / 8.0, f / 2.0, juce::jmin (f * 3.0, 20000.0) })
                EXPECT_NEAR (measure (frequency), expected (frequency), 0.03 * expected (frequency)) << frequency << " Hz";
        }
    }
}

TEST (TarnwellAudioPath, EveryBandKeepsItsTuningAtEveryOversamplingChoice)
{
    for (int choice = 1; choice < 5; ++choice)
    {
        const double engineRate = 48000.0 * (1 << choice);

        for (int band = 0; band < 10; ++band)
        {
            const double f = originalHz[band];
            SCOPED_TRACE (testing::Message() << f << " Hz at oversampling choice " << choice);

            auto measure = [&] (double frequency)
            {
                Host host (2, 2, 48000.0, 512);
                host.setNeutral();
                host.setChoice (host.processor->filterFrequency, band + 1, 11);
                host.setChoice (host.processor->oversampling, choice, 5);
                host.prepare();
                return gainOf (host, frequency);
            };

            // The same resonant high-pass, tuned at the engine's own rate: its peak of level
            // times Q at the band frequency, and an octave below it on its 12 dB slope.
            auto expected = [&] (double frequency)
            {
                const double w = std::tan (juce::MathConstants<double>::pi * frequency / engineRate)
                               / std::tan (juce::MathConstants<double>::pi * (double) (float) f / engineRate);
                return bandLevel[band] * w * w / std::sqrt ((1.0 - w * w) * (1.0 - w * w) + w * w / (bandQ[band] * bandQ[band]));
            };

            for (double frequency : { f, f / 2.0 })
                EXPECT_NEAR (measure (frequency), expected (frequency), 0.03 * expected (frequency)) << frequency << " Hz";
        }
    }
}

TEST (TarnwellAudioPath, ArtefactsFollowTheSquareOfTheirControl)
{
    // A square LFO swings the position back and forth over silence: every step sounds the
    // click, the noise burst and a switching sound of the slot it leaves, and nothing else sounds.
    auto artefactRms = [] (float artefacts)
    {
        Host host (2, 2, 48000.0, 256);
        host.setNeutral();
        host.setChoice (host.processor->lfoWave, 4, 10); // "SQUARE"
        Host::set (host.processor->lfoEnable, 1.0f);
        Host::set (host.processor->lfoAmount, 1.0f);
        Host::set (host.processor->lfoSpeed, 1.0f); // 10 Hz
        Host::set (host.processor->filterArtefacts, artefacts);
        host.prepare();
        host.processor->engine.setRandomSeed (9);

        const std::vector<float> silence (96000);
        return signals::tailRms (host.process ({ silence, silence })[0], 0);
    };

    const auto full = artefactRms (1.0f);
    ASSERT_GT (full, 0.001);
    EXPECT_EQ (artefactRms (0.0f), 0.0);

    // Half way up the control is a quarter of the level (-12 dB), not a half. The recordings are
    // picked at random, so the level of the hundreds of steps heard here varies a little.
    EXPECT_NEAR (artefactRms (0.5f) / full, 0.25, 0.03);
}

TEST (TarnwellAudioPath, ShapingControlsChangeTheBandAsDescribed)
{
    auto peakGain = [] (auto configure, float amplitude, double frequency = 500.0)
    {
        Host host (2, 2, 48000.0, 512);
        host.setNeutral();
        host.setChoice (host.processor->filterFrequency, 5, 11); // 500 Hz
        configure (host);
        host.prepare();
        return gainOf (host, frequency, amplitude);
    };

    // Impedance scales the resonance from a tenth to ten times the band's own.
    const auto low = peakGain ([] (Host& h) { Host::set (h.processor->filterImpedance, 0.0f); }, 0.001f);
    const auto high = peakGain ([] (Host& h) { Host::set (h.processor->filterImpedance, 1.0f); }, 0.001f);
    EXPECT_NEAR (high / low, 100.0, 5.0);

    // Character saturates a loud resonance.
    const auto clean = peakGain ([] (Host& h) { Host::set (h.processor->filterCharacter, 0.0f); }, 0.5f);
    const auto saturated = peakGain ([] (Host& h) { Host::set (h.processor->filterCharacter, 1.0f); }, 0.5f);
    EXPECT_LT (saturated, 0.5 * clean);

    // Magnetism lets a loud low input pull the cutoff up, so less of the low is removed.
    const auto fixed = peakGain ([] (Host& h) { Host::set (h.processor->filterMagnetism, 0.0f); }, 0.5f, 60.0);
    const auto moving = peakGain ([] (Host& h) { Host::set (h.processor->filterMagnetism, 1.0f); }, 0.5f, 60.0);
    EXPECT_GT (std::abs (signals::toDecibels (moving / fixed)), 3.0);

    // Dynamics sets how fast the cutoff moves: the quickest follows, the slowest barely does.
    const auto quick = peakGain ([] (Host& h) { Host::set (h.processor->filterMagnetism, 1.0f); Host::set (h.processor->filterDynamics, 0.0f); }, 0.5f, 60.0);
    const auto slow = peakGain ([] (Host& h) { Host::set (h.processor->filterMagnetism, 1.0f); Host::set (h.processor->filterDynamics, 1.0f); }, 0.5f, 60.0);
    EXPECT_GT (std::abs (signals::toDecibels (quick / slow)), 1.0);

    // Extra HP adds a first-order slope at the band frequency: about 12 dB more at a quarter of it.
    const auto without = peakGain ([] (Host&) {}, 0.01f, 125.0);
    const auto with = peakGain ([] (Host& h) { Host::set (h.processor->extraHP, 1.0f); }, 0.01f, 125.0);
    EXPECT_NEAR (signals::toDecibels (with / without), -12.3, 0.5);
}

TEST (TarnwellAudioPath, MonoInputGivesTheSameProcessedSignalOnBothOutputs)
{
    Host mono (1, 2, 44100.0, 128);
    Host twin (2, 2, 44100.0, 128);

    for (auto* host : { &mono, &twin })
    {
        host->setNeutral();
        host->setChoice (host->processor->filterFrequency, 4, 11);
        Host::set (host->processor->softClip, 1.0f);
        Host::set (host->processor->lfoEnable, 1.0f);
        host->setChoice (host->processor->oversampling, 1, 5);
        host->prepare();
    }

    const auto x = signals::noise (8, 8820, 0.8f);
    const auto fromMono = mono.process ({ x });
    const auto fromStereo = twin.process ({ x, x });

    EXPECT_EQ (fromMono[0], fromMono[1]);
    EXPECT_EQ (fromMono[0], fromStereo[0]);
    EXPECT_NE (fromMono[0], x);
}

namespace
{
std::vector<float> smoothPulse()
{
    std::vector<float> x (4096, 0.0f);

    for (int i = 0; i < 64; ++i)
        x[(size_t) (1000 + i)] = 0.5f * (1.0f - std::cos (juce::MathConstants<float>::twoPi * (float) i / 64.0f));

    return x;
}

/** The delay at which the output best matches the input. */
int bestLag (const std::vector<float>& x, const std::vector<float>& y)
{
    int best = -1;
    double bestMatch = -1.0;

    for (int lag = 0; lag < 200; ++lag)
    {
        double match = 0.0;

        for (size_t i = 0; i + (size_t) lag < x.size(); ++i)
            match += (double) x[i] * y[i + (size_t) lag];

        if (match > bestMatch)
        {
            bestMatch = match;
            best = lag;
        }
    }

    return best;
}

std::vector<float> responseAtMix (int choice, float mix, const std::vector<float>& x, int* latency = nullptr)
{
    Host host (2, 2, 48000.0, 256);
    host.setNeutral();
    host.setChoice (host.processor->oversampling, choice, 5);
    Host::set (host.processor->mix, mix);
    host.prepare();

    if (latency != nullptr)
        *latency = host.processor->getLatencySamples();

    return host.process ({ x, x })[0];
}
} // namespace

TEST (TarnwellAudioPath, ReportedLatencyIsTheRealDelayForEveryOversamplingChoice)
{
    const auto x = smoothPulse();

    for (int choice = 0; choice < 5; ++choice)
    {
        SCOPED_TRACE (testing::Message() << "oversampling choice " << choice);
        int latency = -1;
        const auto y = responseAtMix (choice, 1.0f, x, &latency);

        if (choice == 0)
            EXPECT_EQ (latency, 0);
        else
            EXPECT_GT (latency, 0);

        EXPECT_EQ (bestLag (x, y), latency);
    }
}

TEST (TarnwellAudioPath, DryAndWetLineUpAtTheMix)
{
    std::vector<float> impulse (2048, 0.0f);
    impulse[100] = 1.0f;
    const auto pulse = smoothPulse();

    for (int choice = 0; choice < 5; ++choice)
    {
        SCOPED_TRACE (testing::Message() << "oversampling choice " << choice);

        // Both paths arrive after the same delay...
        EXPECT_EQ (bestLag (pulse, responseAtMix (choice, 0.0f, pulse)), bestLag (pulse, responseAtMix (choice, 1.0f, pulse)));

        // ...so an impulse at Mix 0.5 is one pulse, the plain average of the two paths.
        const auto wet = responseAtMix (choice, 1.0f, impulse);
        const auto dry = responseAtMix (choice, 0.0f, impulse);
        const auto half = responseAtMix (choice, 0.5f, impulse);
        for (size_t i = 0; i < half.size(); ++i)
            ASSERT_NEAR (half[i], 0.5f * wet[i] + 0.5f * dry[i], 1.0e-6f) << i;
    }
}

namespace
{
/** Milliseconds from the start of the input's second part until the band position the window
    shows first satisfies the condition, processing a few samples at a time. */
double millisecondsUntil (Host& host, const std::vector<float>& input, size_t secondPartStart, const std::function<bool (int)>& reached)
{
    juce::AudioBuffer<float> buffer (2, 4);
    juce::MidiBuffer midi;

    for (size_t start = 0; start < input.size(); start += 4)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 4; ++i)
                buffer.setSample (ch, i, input[start + (size_t) i]);

        host.processor->processBlock (buffer, midi);

        if (start >= secondPartStart && reached (host.processor->engine.currentPosition()))
            return (double) (start + 4 - secondPartStart) * 1000.0 / host.sampleRate;
    }

    return -1.0;
}
} // namespace

TEST (TarnwellAudioPath, EnvelopeAttackAndReleaseTakeTheTimesTheyShow)
{
    for (int choice : { 0, 4 })
    {
        SCOPED_TRACE (testing::Message() << "oversampling choice " << choice);

        // From off, the full amount moves the position by ten bands per unit of envelope; an
        // input of 0.4 (2.5 times which is 1) drives it to the top band and back.
        auto makeHost = [&]
        {
            auto host = std::make_unique<Host> (2, 2, 48000.0, 4);
            host->setNeutral();
            Host::set (host->processor->envelopeEnable, 1.0f);
            Host::set (host->processor->envelopeAmount, 1.0f);
            Host::set (host->processor->envelopeAttack, 0.4f);
            Host::set (host->processor->envelopeRelease, 0.2f);
            host->setChoice (host->processor->oversampling, choice, 5);
            host->prepare();
            return host;
        };

        auto host = makeHost();
        EXPECT_EQ (host->processor->envelopeAttack->getCurrentValueAsText(), "100ms");
        EXPECT_EQ (host->processor->envelopeRelease->getCurrentValueAsText(), "200ms");

        // The follower covers 99% of a step in its time, so the 95% at which the top band is
        // reached (or, falling, the lowest band left) in ln 0.05 / ln 0.01 of it.
        const double share = std::log (0.05) / std::log (0.01);

        std::vector<float> rise (4800, 0.0f);
        rise.resize (4800 + 24000, 0.4f);
        EXPECT_NEAR (millisecondsUntil (*host, rise, 4800, [] (int position) { return position == 9; }), 100.0 * share, 0.5);

        std::vector<float> fall (24000, 0.4f);
        fall.resize (24000 + 24000, 0.0f);
        host = makeHost();
        EXPECT_NEAR (millisecondsUntil (*host, fall, 24000, [] (int position) { return position == -1; }), 200.0 * share, 0.5);
    }
}
