// The built CLAP module processing audio: the same samples as the processor itself, host values
// taking effect at the sample the host gives, reset and reactivation, and an audio thread that
// allocates nothing and locks only where JUCE's VST3 wrapper does.

#include "support/AudioThreadWatch.h"
#include "support/ProcessorHarness.h"
#include "support/SignalHelpers.h"
#include "support/clap/ClapHostedPlugin.h"
#include "support/clap/ClapLibrary.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <thread>
#include <utility>

using tarnwell::clap::ClapHostedPlugin;
using tarnwell::clap::ClapInputEvents;
using tarnwell::clap::ClapLibrary;
using tarnwell::clap::ClapOutputEvents;
using tarnwell::test::AudioThreadWatch;

namespace
{
// One parameter by display name and its normalised value in 0 to 1. The CLAP side converts this to
// a plain value with plainFor, so both hosts receive the same setting.
struct Setting
{
    const char* name;
    float normalised;
};

// A moving filter whose band switches are heard through the engine, without the switching
// sounds, whose choice is random.
const std::vector<Setting> movingFilter {
    { "Filter Frequency", 0.6f }, { "Filter Artefacts", 0.0f }, { "LFO Enable", 1.0f }, { "LFO Speed", 0.9f },
    { "LFO Amount", 0.8f },       { "Envelope Enable", 1.0f },  { "Envelope Amount", 0.8f }, { "Input", 0.7f },
    { "Mix", 0.8f },              { "Oversampling", 0.25f }
};

// Sets the module through CLAP plain values, converted from the same normalised numbers that the
// harness overload below gives the reference processor.
void applySettings (ClapHostedPlugin& clap, const std::vector<Setting>& settings)
{
    for (auto& setting : settings)
        clap.set (setting.name, clap.plainFor (setting.name, setting.normalised));
}

void applySettings (harness::Host& host, const std::vector<Setting>& settings)
{
    for (auto& setting : settings)
        harness::Host::set (host.parameter (setting.name), setting.normalised);
}

// Block sizes from 1 to largest inclusive, because nextInt (largest) returns 0 to largest - 1. The
// same seed always gives the same sequence, so a failing case can be run again.
std::vector<uint32_t> randomSizes (juce::int64 seed, int count, int largest)
{
    juce::Random random (seed);
    std::vector<uint32_t> sizes;

    for (int i = 0; i < count; ++i)
        sizes.push_back ((uint32_t) (1 + random.nextInt (largest)));

    return sizes;
}

// The harness takes block sizes as ints, while the CLAP host takes them as uint32_t. Both sides
// process the same sequence.
std::vector<int> asInts (const std::vector<uint32_t>& sizes)
{
    return { sizes.begin(), sizes.end() };
}

/** The index of the first sample where two signals differ, or -1. */
long firstDifference (const harness::Channels& a, const harness::Channels& b)
{
    // A different channel count counts as a difference at sample 0.
    if (a.size() != b.size())
        return 0;

    // Channels are checked one after another, so a difference anywhere in channel 0 is reported
    // before one in channel 1, even if the channel 1 difference comes at an earlier sample.
    for (size_t ch = 0; ch < a.size(); ++ch)
        for (size_t i = 0; i < a[ch].size(); ++i)
            if (a[ch][i] != b[ch][i])
                return (long) i;

    return -1;
}

// The host's transport: playing from the start at 120 BPM in 4/4. Seconds travel in CLAP's
// fixed point, so the processor itself is told exactly what the module reads.
constexpr double tempo = 120.0;

clap_sectime fixedSeconds (juce::int64 sample, double rate)
{
    // Rounds a sample position to CLAP's fixed-point seconds. For example, sample 24000 at 48000
    // Hz is 0.5 s, which becomes half of CLAP_SECTIME_FACTOR.
    return (clap_sectime) std::llround ((double) sample / rate * (double) CLAP_SECTIME_FACTOR);
}

// Fills the transport of each CLAP block with its start time, in fixed-point seconds, together
// with tempo, 4/4 and the playing flag.
ClapHostedPlugin::BlockTransport playingTransport (double rate)
{
    return [rate] (int64_t start, clap_event_transport_t& transport)
    {
        transport.flags = CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_SECONDS_TIMELINE
                        | CLAP_TRANSPORT_HAS_TIME_SIGNATURE | CLAP_TRANSPORT_IS_PLAYING;
        transport.tempo = tempo;
        transport.tsig_num = 4;
        transport.tsig_denom = 4;
        transport.song_pos_seconds = fixedSeconds (start, rate);
        return true;
    };
}

// The reference host's play head for a given sample within a block.
harness::Host::PositionAt playingPosition (double rate)
{
    return [rate] (juce::int64 blockStart, int offset, juce::AudioPlayHead::PositionInfo& info)
    {
        info.setIsPlaying (true);
        info.setBpm (tempo);
        info.setTimeSignature (juce::AudioPlayHead::TimeSignature { 4, 4 });
        // The block start goes through the same fixed-point rounding the module decodes, and only
        // the offset within the block is added exactly. This way the reference and the module
        // compute the same time.
        const auto seconds = (double) fixedSeconds (blockStart, rate) / (double) CLAP_SECTIME_FACTOR + (double) offset / rate;
        info.setTimeInSeconds (seconds);
        // The position in samples is taken from those rounded seconds, not from blockStart +
        // offset, so it matches what the module derives from the same seconds.
        info.setTimeInSamples ((juce::int64) std::llround (seconds * rate));
    };
}
} // namespace

TEST (ClapProcessing, GivesTheProcessorsOwnSamplesAtSeveralRatesLayoutsAndBlockSizes)
{
    auto module = ClapLibrary::openBuilt();
    ASSERT_NE (module, nullptr);

    struct Case { double rate; int inputs, outputs; bool synced; };

    // Mono and stereo inputs and outputs at three rates. Two of the cases also sync the LFO to a
    // playing transport.
    for (const auto& c : { Case { 44100.0, 2, 2, false }, Case { 48000.0, 1, 2, true }, Case { 96000.0, 1, 1, false },
                           Case { 48000.0, 2, 2, true } })
    {
        SCOPED_TRACE (testing::Message() << c.rate << " Hz, " << c.inputs << " in, " << c.outputs << " out"
                                         << (c.synced ? ", synced to a playing host" : ""));
        constexpr int largest = 700;
        // The seed differs between cases, for example 44100 + 2 = 44102 for the first one, so each
        // case gets its own sequence of block sizes.
        const auto sizes = randomSizes ((juce::int64) c.rate + c.inputs, 64, largest);
        auto settings = movingFilter;

        if (c.synced)
            settings.push_back ({ "LFO Sync", 1.0f });

        harness::Channels input;

        for (int ch = 0; ch < c.inputs; ++ch)
            input.push_back (signals::noise (7 + ch, (int) c.rate / 2, 0.5f));

        harness::Host reference (c.inputs, c.outputs, c.rate, largest);
        applySettings (reference, settings);
        reference.prepare();
        const auto expected = reference.process (input, asInts (sizes), {}, c.synced ? playingPosition (c.rate) : nullptr);

        ClapHostedPlugin clap (*module->factory());
        ASSERT_NE (clap.plugin(), nullptr);
        // The layout is chosen before activation, to match the channel counts the reference
        // processor was built with.
        ASSERT_TRUE (clap.selectLayout ((uint32_t) c.inputs, (uint32_t) c.outputs));
        applySettings (clap, settings);
        ASSERT_TRUE (clap.activate (c.rate, largest));
        const auto got = clap.play (input, c.outputs, sizes, {}, c.synced ? playingTransport (c.rate) : nullptr);

        // Equality is exact, sample for sample: the module must run the very same processor code
        // as the reference.
        EXPECT_EQ (firstDifference (got, expected), -1);
        // Without this check, two silent outputs would pass the comparison above.
        EXPECT_GT (signals::tailRms (got[0], 0), 0.01) << "the comparison is not one of silences";
    }
}

TEST (ClapProcessing, TakesHostValuesAtTheSampleOffsetsTheHostGives)
{
    auto module = ClapLibrary::openBuilt();
    ASSERT_NE (module, nullptr);

    constexpr double rate = 48000.0;
    // If the blocks follow this order, block 0 covers samples 0 to 511, block 1 covers 512 to 811,
    // and block 2 covers 812 to 1323.
    const std::vector<uint32_t> sizes { 512, 300, 512, 64 };
    const auto input = harness::Channels { signals::noise (3, 12000, 0.5f), signals::noise (4, 12000, 0.5f) };

    struct Change { juce::int64 at; const char* name; float normalised; };
    // At the first and last sample of a block, inside blocks, twice at one sample, and a switch
    // of the oversampling (which re-prepares the processor) in the middle of a block.
    const std::vector<Change> changes { { 0, "Input", 0.3f },       { 1, "Mix", 0.4f },
                                        { 137, "Filter Frequency", 0.7f }, { 511, "Input", 0.9f },
                                        { 700, "Mode", 1.0f },     { 700, "Filter Impedance", 0.1f },
                                        { 900, "Oversampling", 0.5f }, { 1323, "Mix", 1.0f },
                                        { 2000, "Output", 0.2f } };

    // The reference applies each change at its absolute sample.
    harness::Host reference (2, 2, rate, 512);
    applySettings (reference, movingFilter);
    reference.prepare();
    std::vector<harness::Host::TimedChange> timed;

    for (auto& change : changes)
        timed.push_back ({ change.at, reference.parameter (change.name), change.normalised });

    const auto expected = reference.process (input, asInts (sizes), timed);

    // The same changes sent to a fresh instance. atTheirSamples decides whether each change keeps
    // its offset within the block or is moved to the block's start.
    const auto render = [&] (bool atTheirSamples)
    {
        ClapHostedPlugin clap (*module->factory());
        applySettings (clap, movingFilter);
        EXPECT_TRUE (clap.activate (rate, 512));

        return clap.play (input, 2, sizes, [&] (int64_t start, uint32_t frames, ClapInputEvents& events)
        {
            // A change belongs to the block whose range [start, start + frames) contains it. Its
            // offset is counted from that block's start. For example, the change at 900 lands in
            // block 2, starting at 812, at offset 88.
            for (auto& change : changes)
                if (change.at >= start && change.at < start + frames)
                    events.addValue (atTheirSamples ? (uint32_t) (change.at - start) : 0, clap.idOf (change.name),
                                     clap.plainFor (change.name, change.normalised));
        });
    };

    EXPECT_EQ (firstDifference (render (true), expected), -1);
    // With every offset forced to 0, the output must differ. This proves that the exact match
    // above depends on the offsets.
    EXPECT_NE (firstDifference (render (false), expected), -1) << "the offsets make a difference to the sound";
}

TEST (ClapProcessing, CarriesOnAsTheProcessorDoesWhenReactivatedAtAnotherRate)
{
    auto module = ClapLibrary::openBuilt();
    ASSERT_NE (module, nullptr);

    const auto input = harness::Channels { signals::noise (11, 20000, 0.5f), signals::noise (12, 20000, 0.5f) };
    const std::vector<uint32_t> sizes { 256, 100 };

    // One reference processor and one CLAP instance are kept through all three rates, so both
    // carry their parameter settings across each reactivation.
    harness::Host reference (2, 2, 44100.0, 256);
    applySettings (reference, movingFilter);
    ClapHostedPlugin clap (*module->factory());
    applySettings (clap, movingFilter);

    for (double rate : { 44100.0, 96000.0, 48000.0 })
    {
        SCOPED_TRACE (rate);
        // The reference is re-prepared by hand at each rate and released afterwards, just as the
        // module is activated and then deactivated.
        reference.processor->setRateAndBufferSizeDetails (rate, 256);
        reference.processor->prepareToPlay (rate, 256);
        const auto expected = reference.process (input, asInts (sizes), {});
        reference.processor->releaseResources();

        ASSERT_TRUE (clap.activate (rate, 256));
        EXPECT_EQ (firstDifference (clap.play (input, 2, sizes), expected), -1);
        clap.deactivate();
    }
}

TEST (ClapProcessing, AResetClearsWhatTheFilterStillRings)
{
    auto module = ClapLibrary::openBuilt();
    ASSERT_NE (module, nullptr);

    ClapHostedPlugin clap (*module->factory());
    // A stepped frequency set to its plain index 3, with full impedance and no artefacts.
    clap.set ("Filter Frequency", 3);
    clap.set ("Filter Impedance", 1.0);
    clap.set ("Filter Artefacts", 0.0);
    ASSERT_TRUE (clap.activate (48000.0, 512));

    const auto silence = harness::Channels (2, std::vector<float> (512, 0.0f));
    // Feeds noise, optionally resets, then plays one silent block and returns how loud that
    // block's tail still is. The instance carries on between calls, so the second call's reset has
    // to clear the ringing that the second burst of noise just left.
    const auto ringingAfter = [&] (bool reset)
    {
        clap.play ({ signals::noise (5, 4800, 1.0f), signals::noise (6, 4800, 1.0f) }, 2, { 512 });

        if (reset)
            clap.plugin()->reset (clap.plugin());

        return signals::tailRms (clap.play (silence, 2, { 512 })[0], 0);
    };

    EXPECT_GT (ringingAfter (false), 1.0e-4);
    EXPECT_LT (ringingAfter (true), 1.0e-7);
}

TEST (ClapProcessing, AllocatesNothingAndLocksOnlyWhereJucesVst3WrapperDoes)
{
    // Without the watch built in, the counts below would prove nothing.
    if (! AudioThreadWatch::active)
        GTEST_SKIP() << "nothing watches the allocator in this build";

    auto module = ClapLibrary::openBuilt();
    ASSERT_NE (module, nullptr);

    ClapHostedPlugin clap (*module->factory());
    applySettings (clap, movingFilter);
    clap.set ("LFO Sync", 1.0);
    ASSERT_TRUE (clap.activate (48000.0, 512));

    const auto input = signals::noise (9, 48000, 0.8f);
    std::vector<float> left (512), right (512);
    const auto transport = playingTransport (48000.0);
    // Ids of a stepped frequency, a continuous mix, and a stepped wave choice.
    const auto frequency = clap.idOf ("Filter Frequency"), mix = clap.idOf ("Mix"), wave = clap.idOf ("LFO Wave");
    // The values the parameters hold, so that the test knows which of its values change them.
    std::map<clap_id, float> held { { frequency, (float) clap.value (frequency) }, { mix, (float) clap.value (mix) },
                                    { wave, (float) clap.value (wave) } };
    // -1 stands for no snapshot yet. At block 20 both counters are replaced by the watch's totals,
    // and at the end by the difference since then.
    int allocations = -1, locks = -1, blocks = 0, changes = 0;

    const auto audioThread = [&]
    {
        juce::Random random (21);
        ClapInputEvents events;
        ClapOutputEvents out;
        const std::vector<const float*> inputs { left.data(), right.data() };
        const std::vector<float*> outputs { left.data(), right.data() };
        juce::int64 position = 0;

        for (int block = 0; block < 400; ++block)
        {
            // The test host's own work (events, input) stays outside the watch.
            const auto frames = (uint32_t) (1 + random.nextInt (512));

            // The input loops through one second of noise, and both channels get the same samples.
            // The output pointers are the same arrays, so the processing is in place.
            for (uint32_t i = 0; i < frames; ++i)
                left[i] = right[i] = input[(size_t) ((position + i) % input.size())];

            events.clear();
            int changesInBlock = 0;
            const auto add = [&] (uint32_t time, clap_id id, double value)
            {
                events.addValue (time, id, value);
                // The value is stored in held, and the block counts a change only if the stored
                // float was different. For example, sending frequency 4 twice in a row counts
                // once.
                changesInBlock += std::exchange (held[id], (float) value) != (float) value ? 1 : 0;
            };

            // Frequency and wave are sent as integer indices from 0 to 10 and 0 to 8. Mix is sent
            // as a double in [0, 1).
            add (0, frequency, random.nextInt (11));
            add (frames / 3, mix, random.nextDouble());
            add (frames / 2, wave, random.nextInt (9));

            clap_event_transport_t now {};
            transport (position, now);

            // The first blocks settle what the settings asked for; the rest is the steady state.
            if (block == 20)
            {
                allocations = AudioThreadWatch::allocations();
                locks = AudioThreadWatch::locks();
            }

            {
                // The scope is created only from block 20 on, so each call to process from then on
                // is counted, and the test's own work before it is not.
                std::optional<AudioThreadWatch::Scope> watched;

                if (block >= 20)
                {
                    watched.emplace();
                    ++blocks;
                    changes += changesInBlock;
                }

                clap.process (inputs, outputs, frames, &events, &out, &now);
            }

            position += frames;
        }

        allocations = AudioThreadWatch::allocations() - allocations;
        locks = AudioThreadWatch::locks() - locks;
    };

    std::thread (audioThread).join();

    // The two locks JUCE's VST3 wrapper takes as well: the processor's callback lock around each
    // block, and a parameter's listener lock when the host's value changes it. Nothing else.
    EXPECT_EQ (allocations, 0);
    // With three values per block, effective changes must outnumber blocks. Otherwise the lock
    // count below could not tell the per-change locks from the per-block ones.
    EXPECT_GT (changes, blocks) << "most of the host's values change their parameters";
    // One lock per watched block plus one per value that actually changed a parameter. For
    // example, 380 blocks with 700 changes would make 1080 locks.
    EXPECT_EQ (locks, blocks + changes);
    EXPECT_TRUE (clap.threadViolations().empty());
}

TEST (ClapProcessing, TheWatchSeesInsideTheModule)
{
    if (! AudioThreadWatch::active)
        GTEST_SKIP() << "nothing watches the allocator in this build";

    auto module = ClapLibrary::openBuilt();
    ASSERT_NE (module, nullptr);
    ClapHostedPlugin clap (*module->factory());
    const auto* params = clap.extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);
    const auto* state = clap.extension<clap_plugin_state_t> (CLAP_EXT_STATE);
    const auto mix = clap.idOf ("Mix");
    char text[64];
    // A stream that accepts every write in full and keeps nothing, so the save can run without
    // storing anything.
    clap_ostream_t nowhere { nullptr, [] (const clap_ostream_t*, const void*, uint64_t size) { return (int64_t) size; } };
    const auto allocationsBefore = AudioThreadWatch::allocations();
    const auto locksBefore = AudioThreadWatch::locks();

    {
        // Only the module works here: a text is made, and a state is built under its lock.
        const AudioThreadWatch::Scope watched;
        params->value_to_text (clap.plugin(), mix, 0.5, text, sizeof (text));
        state->save (clap.plugin(), &nowhere);
    }

    EXPECT_GT (AudioThreadWatch::allocations(), allocationsBefore);
    EXPECT_GT (AudioThreadWatch::locks(), locksBefore);
}

TEST (ClapProcessing, AnswersBuffersThatDoNotMatchItsPortsWithAnError)
{
    auto module = ClapLibrary::openBuilt();
    ASSERT_NE (module, nullptr);
    ClapHostedPlugin clap (*module->factory());
    ASSERT_TRUE (clap.activate (48000.0, 256));

    std::vector<float> left (256), right (256);
    // Two inputs and two outputs matching the default stereo ports: the only call here that
    // continues.
    EXPECT_EQ (clap.process ({ left.data(), right.data() }, { left.data(), right.data() }, 256), CLAP_PROCESS_CONTINUE);
    // Each of the following calls breaks the port layout in a different way: one input channel, no
    // outputs, or a null channel pointer.
    EXPECT_EQ (clap.process ({ left.data() }, { left.data(), right.data() }, 256), CLAP_PROCESS_ERROR);
    EXPECT_EQ (clap.process ({ left.data(), right.data() }, {}, 256), CLAP_PROCESS_ERROR);
    EXPECT_EQ (clap.process ({ left.data(), nullptr }, { left.data(), right.data() }, 256), CLAP_PROCESS_ERROR);

    // The parameter values that come with such a block still arrive.
    ClapInputEvents events;
    // The value is at offset 10 of a block that fails as a whole, yet the parameter must still
    // take it.
    events.addValue (10, clap.idOf ("Mix"), 0.25);
    EXPECT_EQ (clap.process ({}, {}, 256, &events), CLAP_PROCESS_ERROR);
    EXPECT_EQ (clap.value (clap.idOf ("Mix")), 0.25);
}
