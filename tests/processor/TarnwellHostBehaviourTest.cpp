#include "support/ProcessorHarness.h"
#include "support/SignalHelpers.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

using harness::Channels;
using harness::Host;

namespace
{
bool allFinite (const std::vector<float>& x, size_t from = 0)
{
    for (size_t i = from; i < x.size(); ++i)
        if (! std::isfinite (x[i]))
            return false;

    return true;
}

void setModulated (Host& host)
{
    host.setChoice (host.processor->filterFrequency, 6, 11);
    Host::set (host.processor->lfoEnable, 1.0f);
    Host::set (host.processor->lfoSpeed, 1.0f);
    Host::set (host.processor->lfoAmount, 1.0f);
    Host::set (host.processor->envelopeEnable, 1.0f);
    Host::set (host.processor->envelopeAmount, 0.75f);
}
} // namespace

TEST (TarnwellHostBehaviour, DecodesTheThirtySwitchingSoundsForEverySlot)
{
    Tarnwell processor;

    for (int slot = 0; slot < SteppedFilterBank::numSlots; ++slot)
    {
        const auto& player = processor.engine.getPlayer (slot);
        ASSERT_EQ (player.getNumSnippets(), 30);

        for (int i = 0; i < player.getNumSnippets(); ++i)
        {
            const auto& snippet = *player.snippets[i];
            EXPECT_EQ (player.snippetRates[i], 48000.0);
            EXPECT_GE (snippet.getNumSamples(), 535);
            EXPECT_LE (snippet.getNumSamples(), 709);
            EXPECT_GT (snippet.getMagnitude (0, 0, snippet.getNumSamples()), 0.01f) << "sound " << i + 1;
            EXPECT_EQ (snippet.getMagnitude (0, 0, snippet.getNumSamples()), snippet.getMagnitude (1, 0, snippet.getNumSamples()));
        }
    }

    // Each recording is its own, and all players hold the same list in the same order.
    const auto& engine = processor.engine;
    EXPECT_NE (engine.getPlayer (0).snippets[0]->getSample (0, 100), engine.getPlayer (0).snippets[1]->getSample (0, 100));
    EXPECT_EQ (engine.getPlayer (3).snippets[7]->getSample (0, 50), engine.getPlayer (9).snippets[7]->getSample (0, 50));
}

namespace
{
/** How fast the LFO steps the bands, as heard. A steady input passes "off" unchanged and the
    top band holds it back, so a square LFO swinging the position between the two turns the
    output into a square wave at the LFO's rate. Counted over whole cycles, after the first. */
double lfoRateHeard (Host& host, double seconds)
{
    host.setNeutral();
    host.setChoice (host.processor->filterFrequency, 0, 11);
    host.setChoice (host.processor->lfoWave, 4, 10); // "SQUARE"
    Host::set (host.processor->lfoEnable, 1.0f);
    Host::set (host.processor->lfoAmount, 1.0f);
    host.prepare();

    const std::vector<float> steady ((size_t) (seconds * host.sampleRate), 0.25f);
    const auto y = host.process ({ steady, steady })[0];

    // Rises from the held-back level to the passed one, with room between the two for the
    // bands' brief ringing as the position sweeps by.
    std::vector<size_t> rises;
    bool low = false;

    for (size_t i = 0; i < y.size(); ++i)
    {
        if (y[i] < 0.05f)
            low = true;
        else if (low && y[i] > 0.2f)
        {
            rises.push_back (i);
            low = false;
        }
    }

    if (rises.size() < 3)
        return 0.0;

    return host.sampleRate * (double) (rises.size() - 2) / (double) (rises.back() - rises[1]);
}
} // namespace

TEST (TarnwellHostBehaviour, SyncedLfoStepsAtTheHostTemposDivisionOfTheBar)
{
    struct Case { bool hasPosition; double bpm; int numerator, denominator, division; double expectedHz; };
    const Case cases[] = {
        { true, 120.0, 4, 4, 19, 8.0 },             // "1/16" of a 2 s bar
        { true, 120.0, 6, 8, 16, 1.0 / 0.1875 },    // "1/8" of a 1.5 s bar
        { true, 90.0, 3, 4, 15, 3.0 },              // "1/4T" of a 2 s bar
        { true, 0.0, 4, 4, 18, 6.0 },               // no tempo: 120 BPM, "1/8T"
        { false, 200.0, 7, 8, 22, 16.0 },           // no position at all: 120 BPM, 4/4, "1/32"
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.bpm << " BPM " << c.numerator << "/" << c.denominator << " division " << c.division);
        Host host (2, 2, 48000.0, 256);
        Host::set (host.processor->lfoSync, 1.0f);
        Host::set (host.processor->lfoSpeed, (float) c.division * 0.04f);
        host.playHead.hasPosition = c.hasPosition;
        host.playHead.info.setBpm (c.bpm);
        host.playHead.info.setTimeSignature (juce::AudioPlayHead::TimeSignature { c.numerator, c.denominator });

        EXPECT_NEAR (lfoRateHeard (host, 1.6), c.expectedHz, 1.0e-3 * c.expectedHz);
    }
}

TEST (TarnwellHostBehaviour, FreeLfoStepsAtTheRateItsSpeedShows)
{
    for (float speed : { 1.0f, 5.0f / 6.0f, 0.7f })
    {
        Host host (2, 2, 48000.0, 256);
        Host::set (host.processor->lfoSpeed, speed);
        const auto shown = host.processor->lfoSpeed->getCurrentValueAsText();
        SCOPED_TRACE (shown);

        // 0.01 Hz times 1000 to the power of the speed: 10.00 Hz, 3.16 Hz and 1.26 Hz.
        const double hz = shown.getDoubleValue();
        EXPECT_NEAR (hz, 0.01 * std::pow (1000.0, (double) speed), 0.006);
        EXPECT_NEAR (lfoRateHeard (host, 3.5), 0.01 * std::pow (1000.0, (double) speed), 1.0e-3 * hz);
    }
}

TEST (TarnwellHostBehaviour, SyncedLfoLocksItsPhaseToTheHostTimeWhilePlaying)
{
    Host host (2, 2, 48000.0, 128);
    Host::set (host.processor->lfoSync, 1.0f);
    Host::set (host.processor->lfoSpeed, 7 * 0.04f); // one bar: 0.5 Hz at 120 BPM 4/4
    Host::set (host.processor->lfoPhase, 0.25f);
    Host::set (host.processor->lfoEnable, 1.0f);
    host.playHead.hasPosition = true;
    host.playHead.info.setBpm (120.0);
    host.prepare();

    // Stopped: the LFO runs freely at the synced rate until its rate glide has settled.
    const std::vector<float> silence (128);
    host.process ({ std::vector<float> (4800), std::vector<float> (4800) });
    const auto& lfo = host.processor->engine.getLfo();
    const double freePhase = lfo.getPhase();
    EXPECT_GT (freePhase, 0.0);

    // Playing: every block starts at the phase of the host's time. With the LFO switched off
    // it does not advance, so the phase stays where the lock put it.
    Host::set (host.processor->lfoEnable, 0.0f);
    host.playHead.info.setIsPlaying (true);

    for (double seconds : { 1.25, 3.7, 10.1 })
    {
        host.playHead.info.setTimeInSeconds (seconds);
        host.process ({ silence, silence });
        const double expected = std::fmod (juce::MathConstants<double>::twoPi * 0.5 * seconds + juce::MathConstants<double>::halfPi,
                                           juce::MathConstants<double>::twoPi);
        EXPECT_NEAR (lfo.getPhase(), expected, 1.0e-6) << seconds << " s";
    }
}

TEST (TarnwellHostBehaviour, ChangingBlockSizesGiveTheSameOutputAtEveryRate)
{
    for (double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        for (int choice : { 0, 1 })
        {
            SCOPED_TRACE (testing::Message() << rate << " Hz, oversampling choice " << choice);
            const int length = (int) (rate / 10);
            const auto left = signals::noise (5, length, 0.7f);
            const auto right = signals::sine (330.0, rate, length, 0.6f);
            Channels outputs[3];
            int run = 0;

            for (int size : { -1, 0, 1 })
            {
                Host host (2, 2, rate, 512);
                setModulated (host);
                Host::set (host.processor->filterArtefacts, 0.0f); // the recordings' random choice aside
                host.setChoice (host.processor->oversampling, choice, 5);
                host.prepare();
                host.processor->engine.setRandomSeed (3);
                outputs[run++] = host.process ({ left, right }, size == 1 ? (choice == 0 ? 1 : 7) : size);
            }

            // The engine is exact whatever the blocks; JUCE's oversamplers flush their tiny states to
            // zero at the end of each block, which leaves differences far below hearing.
            for (int run = 1; run < 3; ++run)
                for (size_t ch = 0; ch < 2; ++ch)
                    for (size_t i = 0; i < left.size(); ++i)
                        if (choice == 0)
                            ASSERT_EQ (outputs[0][ch][i], outputs[run][ch][i]) << "run " << run << ", sample " << i;
                        else
                            ASSERT_NEAR (outputs[0][ch][i], outputs[run][ch][i], 1.0e-6f) << "run " << run << ", sample " << i;

            EXPECT_TRUE (allFinite (outputs[0][0]));
        }
    }
}

TEST (TarnwellHostBehaviour, AHostBlockLongerThanPreparedIsProcessedInPieces)
{
    const auto x = signals::noise (9, 3000, 0.5f);
    Channels results[2];

    for (int run = 0; run < 2; ++run)
    {
        Host host (2, 2, 48000.0, 64);
        setModulated (host);
        Host::set (host.processor->filterArtefacts, 0.0f);
        host.setChoice (host.processor->oversampling, 2, 5);
        host.prepare();
        host.processor->engine.setRandomSeed (3);
        results[run] = host.process ({ x, x }, run == 0 ? 1000 : 64);
    }

    EXPECT_EQ (results[0], results[1]);
}

TEST (TarnwellHostBehaviour, RecoversFromNaNAndInfiniteInput)
{
    for (int choice = 0; choice < 5; ++choice)
    {
        SCOPED_TRACE (testing::Message() << "oversampling choice " << choice);
        Host host (2, 2, 48000.0, 256);
        setModulated (host);
        Host::set (host.processor->filterArtefacts, 1.0f);
        host.setChoice (host.processor->oversampling, choice, 5);
        host.prepare();

        auto x = signals::noise (4, 48000, 0.5f);
        x[1000] = std::numeric_limits<float>::quiet_NaN();
        x[1001] = std::numeric_limits<float>::infinity();
        x[1500] = -std::numeric_limits<float>::infinity();
        auto y = host.process ({ x, x });

        // Finite input gives finite output again within a few milliseconds of its return.
        EXPECT_TRUE (allFinite (y[0], 1501 + 480));
        EXPECT_TRUE (allFinite (y[1], 1501 + 480));
        EXPECT_GT (signals::tailRms (y[0], 24000), 0.01);
        EXPECT_GE (host.processor->engine.currentPosition(), -1);
        EXPECT_LE (host.processor->engine.currentPosition(), 9);
    }
}

namespace
{
/** The two switches that engage the internal bypass: the product's own "Bypass" (a power
    switch, off bypasses) and the host's bypass, whose blocks come through processBlockBypassed. */
struct BypassSwitch
{
    const char* name;
    void (*engage) (Host& host, bool bypassed);
};

const BypassSwitch bypassSwitches[] = {
    { "\"Bypass\"", [] (Host& host, bool bypassed) { Host::set (host.processor->bypass, bypassed ? 0.0f : 1.0f); } },
    { "the host's bypass", [] (Host& host, bool bypassed) { host.bypassedByHost = bypassed; } }
};

int loudestAt (const std::vector<float>& y)
{
    return (int) std::distance (y.begin(), std::max_element (y.begin(), y.end(), [] (float a, float b) { return std::abs (a) < std::abs (b); }));
}
} // namespace

TEST (TarnwellHostBehaviour, BypassCrossfadesLinearlyOver25msBothWays)
{
    for (const auto& bypassSwitch : bypassSwitches)
    {
        SCOPED_TRACE (bypassSwitch.name);

        // At 4X, where the dry path has a delay of its own. A steady input makes the two paths
        // easy to tell apart: the processed one comes out at a quarter of the level, the dry one
        // whole.
        Host host (2, 2, 48000.0, 240);
        host.setNeutral();
        host.setChoice (host.processor->oversampling, 2, 5);
        Host::set (host.processor->output, 0.25f); // gain 0.25
        host.prepare();
        auto& processor = *host.processor;
        ASSERT_EQ (processor.output->get(), 0.25f);

        const std::vector<float> steady (4800, 1.0f);
        host.process ({ steady, steady });

        // The dry share of the output at each sample: y = 0.25 (1 - share) + share.
        auto dryShare = [] (float y) { return (y - 0.25f) / 0.75f; };

        // Bypassed: the dry share rises by 1/1200 per sample, a quarter at 6 ms, a half at 12 ms
        // and three quarters at 19 ms, then the dry input alone.
        bypassSwitch.engage (host, true);
        const auto fading = host.process ({ steady, steady })[0];
        EXPECT_TRUE (processor.fullyBypassed);

        for (int ms : { 6, 12, 19 })
            EXPECT_NEAR (dryShare (fading[(size_t) ms * 48]), (float) ms * 48 / 1200.0f, 2.0e-4f) << ms << " ms";

        EXPECT_NEAR (dryShare (fading[0]), 0.0f, 2.0e-4f) << "the fade starts at the block that sees the switch";

        for (size_t i = 1200; i < fading.size(); ++i)
            ASSERT_NEAR (fading[i], 1.0f, 1.0e-5f) << i;

        // Running again: the same shape the other way.
        bypassSwitch.engage (host, false);
        const auto back = host.process ({ steady, steady })[0];
        EXPECT_FALSE (processor.bypassEngaged);

        for (int ms : { 6, 12, 19 })
            EXPECT_NEAR (dryShare (back[(size_t) ms * 48]), 1.0f - (float) ms * 48 / 1200.0f, 2.0e-4f) << ms << " ms";

        EXPECT_EQ (back[0], 1.0f) << "the first faded sample is the dry one alone";

        for (size_t i = 1300; i < back.size(); ++i)
            ASSERT_NEAR (back[i], 0.25f, 1.0e-4f) << i;
    }
}

TEST (TarnwellHostBehaviour, BypassedAndCrossfadingOutputKeepsTheReportedLatency)
{
    // A host that compensates the reported latency hears a bypassed track where it heard it
    // running, and the crossfade sums two signals that line up.
    for (const auto& bypassSwitch : bypassSwitches)
    {
        for (int choice = 0; choice < 5; ++choice)
        {
            SCOPED_TRACE (testing::Message() << bypassSwitch.name << ", oversampling choice " << choice);
            Host host (2, 2, 48000.0, 256);
            host.setNeutral();
            host.setChoice (host.processor->oversampling, choice, 5);
            host.prepare();
            auto& processor = *host.processor;
            const int latency = processor.getLatencySamples();
            const std::vector<float> silence (4800);
            host.process ({ silence, silence });

            // Halfway through the crossfade, half of the impulse comes dry and half processed.
            std::vector<float> x (2400, 0.0f);
            x[576] = 1.0f;
            bypassSwitch.engage (host, true);
            const auto fading = host.process ({ x, x })[0];
            EXPECT_EQ (loudestAt (fading), 576 + latency);
            EXPECT_GT (fading[(size_t) (576 + latency)], (float) (576 + latency) / 1200.0f) << "the dry half and the processed half add up";

            // Bypassed: the input alone, delayed by exactly the latency.
            ASSERT_TRUE (processor.fullyBypassed);
            std::fill (x.begin(), x.end(), 0.0f);
            x[10] = 1.0f;
            const auto bypassed = host.process ({ x, x })[0];
            EXPECT_EQ (bypassed[(size_t) (10 + latency)], 1.0f);
            EXPECT_EQ (std::count (bypassed.begin(), bypassed.end(), 0.0f), (long) x.size() - 1);
            EXPECT_EQ (processor.getLatencySamples(), latency);
        }
    }
}

TEST (TarnwellHostBehaviour, TheHostsBypassSoundsExactlyAsBypassDoes)
{
    // Noise through a moving filter, bypassed for a while in the middle, once by each switch:
    // the same samples, in the crossfades as well, which meet the input that went through the
    // bypass, not what the delays held before it.
    for (int choice : { 0, 1, 4 })
    {
        SCOPED_TRACE (testing::Message() << "oversampling choice " << choice);
        std::vector<Channels> outputs;

        for (const auto& bypassSwitch : bypassSwitches)
        {
            Host host (2, 2, 48000.0, 256);
            setModulated (host);
            // Without the switching sounds, whose choice is random.
            Host::set (host.processor->filterArtefacts, 0.0f);
            host.setChoice (host.processor->oversampling, choice, 5);
            host.prepare();

            Channels y (2);
            const auto play = [&] (juce::int64 seed)
            {
                const auto x = signals::noise (seed, 4800, 0.5f);
                const auto part = host.process ({ x, x }, 0, seed);

                for (size_t ch = 0; ch < 2; ++ch)
                    y[ch].insert (y[ch].end(), part[ch].begin(), part[ch].end());
            };

            play (1);
            bypassSwitch.engage (host, true);
            play (2);
            play (3);
            bypassSwitch.engage (host, false);
            play (4);
            outputs.push_back (y);
        }

        EXPECT_EQ (outputs[1], outputs[0]);
    }
}

TEST (TarnwellHostBehaviour, AnOversamplingChangeWhileTheHostBypassesIsReportedAtOnce)
{
    const auto latencyAt = [] (int choice)
    {
        Host host (2, 2, 48000.0, 256);
        host.setChoice (host.processor->oversampling, choice, 5);
        host.prepare();
        return host.processor->getLatencySamples();
    };

    Host host (2, 2, 48000.0, 256);
    host.setNeutral();
    host.setChoice (host.processor->oversampling, 4, 5);
    host.prepare();
    auto& processor = *host.processor;
    ASSERT_GT (processor.getLatencySamples(), latencyAt (1));

    host.bypassedByHost = true;
    const auto noise = signals::noise (9, 4800, 0.5f);
    host.process ({ noise, noise });
    ASSERT_TRUE (processor.fullyBypassed);

    // The host's automation, between two of its bypassed blocks: the next block reports the new
    // latency, and once the delay has glided there the output is the input that much later.
    processor.oversampling->setValue (0.25f);
    const auto x = signals::noise (10, 4800, 0.5f);
    const auto y = host.process ({ x, x }, 256);
    const auto latency = latencyAt (1);
    EXPECT_EQ (processor.getLatencySamples(), latency);

    for (size_t i = 1024; i < x.size(); ++i)
        ASSERT_EQ (y[0][i], x[i - (size_t) latency]) << i;

    // Running again, the processed signal comes in at that latency too: a smooth pulse matches
    // the output best that much later.
    host.bypassedByHost = false;
    const auto silence = std::vector<float> (4800, 0.0f);
    host.process ({ silence, silence });
    EXPECT_FALSE (processor.bypassEngaged);

    std::vector<float> pulse (2400, 0.0f);

    for (int i = 0; i < 64; ++i)
        pulse[(size_t) (100 + i)] = 0.25f * (1.0f - std::cos (juce::MathConstants<float>::twoPi * (float) i / 64.0f));

    const auto running = host.process ({ pulse, pulse })[0];
    int best = 0;
    double bestMatch = 0.0;

    for (int lag = 0; lag < 100; ++lag)
    {
        double match = 0.0;

        for (size_t i = 0; i + (size_t) lag < pulse.size(); ++i)
            match += (double) pulse[i] * running[i + (size_t) lag];

        if (match > bestMatch)
            std::tie (bestMatch, best) = std::make_pair (match, lag);
    }

    EXPECT_EQ (best, latency);
}

TEST (TarnwellHostBehaviour, ANewStartPlaysNothingOfTheAudioBeforeIt)
{
    // A host that activates the plug-in again, or resets it after a jump, hears only what comes
    // after: the dry paths, bypassed or mixed in, hold none of the earlier audio.
    struct NewStart { const char* name; std::function<void (Host&)> make; };
    const NewStart newStarts[] = {
        { "activated again", [] (Host& host) { host.processor->releaseResources(); host.prepare(); } },
        { "reset", [] (Host& host) { host.processor->reset(); } }
    };
    struct DryPath { const char* name; std::function<void (Host&)> choose; };
    const DryPath dryPaths[] = {
        { "\"Bypass\" off", [] (Host& host) { Host::set (host.processor->bypass, 0.0f); } },
        { "dry mix", [] (Host& host) { Host::set (host.processor->mix, 0.0f); } }
    };

    for (const auto& newStart : newStarts)
    {
        for (const auto& dryPath : dryPaths)
        {
            SCOPED_TRACE (testing::Message() << newStart.name << ", " << dryPath.name);
            Host host (2, 2, 48000.0, 256);
            host.setNeutral();
            host.setChoice (host.processor->oversampling, 4, 5);
            dryPath.choose (host);
            host.prepare();
            ASSERT_GT (host.processor->getLatencySamples(), 0);

            const auto noise = signals::noise (3, 9600, 0.5f);
            host.process ({ noise, noise });
            newStart.make (host);

            const std::vector<float> silence (4800, 0.0f);
            const auto after = host.process ({ silence, silence });
            for (const auto& channel : after)
                EXPECT_EQ (std::count (channel.begin(), channel.end(), 0.0f), (long) channel.size());
        }
    }
}

TEST (TarnwellHostBehaviour, WhileBypassedTheEngineRests)
{
    Host host (2, 2, 48000.0, 256);
    host.setNeutral();
    host.setChoice (host.processor->filterFrequency, 7, 11);
    host.prepare();
    auto& processor = *host.processor;

    const auto x = signals::noise (6, 4800, 0.5f);
    host.process ({ x, x });
    Host::set (processor.bypass, 0.0f);
    host.process ({ x, x });
    ASSERT_TRUE (processor.fullyBypassed);

    const auto& band = processor.engine.getBand (6);
    const auto firstStates = [&band] { return std::array<float, 2> { band.loadChannel (0).s1, band.loadChannel (1).s1 }; };
    const auto frozen = firstStates();
    EXPECT_EQ (host.process ({ x, x })[0], x);
    EXPECT_EQ (firstStates(), frozen);
}

TEST (TarnwellHostBehaviourThreads, PresetFadeFadesOnlyTheProcessedPart)
{
    Host host (2, 2, 48000.0, 256);
    host.setNeutral();
    Host::set (host.processor->mix, 0.5f);
    host.prepare();

    const std::vector<float> ones (9600, 0.25f);
    host.process ({ ones, ones });

    // Loading a preset (here the current values again) dips the processed part and brings it back.
    host.processor->loadPresetText (host.processor->createPresetText());
    const auto y = host.process ({ ones, ones });

    EXPECT_NEAR (y[0][0], 0.5f * 0.25f + 0.5f * 0.25f / 7200.0f, 1.0e-6f); // half dry, the wet part just opening
    EXPECT_NEAR (y[0][3600], 0.5f * 0.25f + 0.5f * 0.25f * 3601.0f / 7200.0f, 1.0e-5f);
    EXPECT_NEAR (y[0][7300], 0.25f, 1.0e-6f);
}

TEST (TarnwellHostBehaviour, AProjectLoadStartsPlayingAtFullLevel)
{
    // Another instance's state, restored before the host prepares, as at every project load
    // that is followed by playback or an offline render.
    Host source (2, 2, 48000.0, 256);
    Host::set (source.processor->softClip, 0.0f);
    Host::set (source.processor->filterArtefacts, 0.0f);
    source.setChoice (source.processor->filterFrequency, 0, 11);
    Host::set (source.processor->mix, 1.0f);
    juce::MemoryBlock state;
    source.processor->getStateInformation (state);

    Host host (2, 2, 48000.0, 256);
    host.processor->setStateInformation (state.getData(), (int) state.getSize());
    host.prepare();

    const std::vector<float> steady (9600, 0.25f);
    const auto y = host.process ({ steady, steady });

    for (size_t ch = 0; ch < 2; ++ch)
        for (size_t i = 0; i < steady.size(); ++i)
            ASSERT_NEAR (y[ch][i], 0.25f, 1.0e-6f) << "channel " << ch << ", sample " << i;
}

TEST (TarnwellHostBehaviour, GainsAndMixScaleAsSet)
{
    struct Case { float input, output, mix; };

    for (const auto& c : { Case { 0.25f, 0.5f, 1.0f }, Case { 0.5f, 0.75f, 1.0f }, Case { 0.75f, 0.25f, 0.0f } })
    {
        Host host (2, 2, 48000.0, 256);
        host.setNeutral();
        Host::set (host.processor->input, c.input);
        Host::set (host.processor->output, c.output);
        Host::set (host.processor->mix, c.mix);
        host.prepare();

        const auto x = signals::noise (2, 2400, 0.1f);
        const auto y = host.process ({ x, x });
        const float inputGain = host.processor->input->get(), outputGain = host.processor->output->get();
        const float expected = c.mix == 0.0f ? outputGain : inputGain * outputGain;

        for (size_t i = 0; i < x.size(); ++i)
            ASSERT_NEAR (y[0][i], x[i] * expected, 1.0e-6f) << i;
    }
}

TEST (TarnwellHostBehaviour, ChangingOversamplingRePreparesAtTheNextBlock)
{
    Host host (2, 2, 44100.0, 256);
    host.prepare();
    auto& processor = *host.processor;
    ASSERT_EQ (processor.getLatencySamples(), 0);

    host.setChoice (processor.oversampling, 4, 5);
    EXPECT_TRUE (processor.rePrepare.load());
    host.process ({ std::vector<float> (256), std::vector<float> (256) });

    EXPECT_FALSE (processor.rePrepare.load());
    EXPECT_EQ (processor.oversamplingIndex, 4);
    EXPECT_EQ (processor.engine.getSampleRate(), 16.0 * 44100.0);
    EXPECT_EQ (processor.getLatencySamples(),
               juce::roundToInt (processor.oversamplers[4]->getLatencyInSamples())
                   + juce::roundToInt (processor.softClipper.getOversampler (4).getLatencyInSamples()));
    EXPECT_EQ (processor.dryDelay.delay.target, (float) juce::roundToInt (processor.oversamplers[4]->getLatencyInSamples()));
}

TEST (TarnwellHostBehaviour, SoftClipShapesTheOutputWithTheErrorFunction)
{
    Host host (2, 2, 48000.0, 256);
    host.setNeutral();
    Host::set (host.processor->softClip, 1.0f);
    host.prepare();

    const std::vector<float> half (512, 0.5f), loud (512, 10.0f);
    EXPECT_FLOAT_EQ (host.process ({ half, half })[0][300], std::erf (0.5f));
    EXPECT_FLOAT_EQ (host.process ({ loud, loud })[0][300], 1.0f);
}
