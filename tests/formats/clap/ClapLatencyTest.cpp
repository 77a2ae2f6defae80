// The CLAP module's latency reaches the host whatever the order it does things in: the host
// reads the latency the audio has now, so one that reads it again without restarting (at the
// start of its transport, say) keeps the track in time; a change made or loaded while inactive
// is reported by activate; one that comes while active (the host's automation, or a state it
// loads) also has the host asked, from its main thread, to restart the plug-in, again while it
// has not, and the activation that follows tells it.

#include "support/ProcessorHarness.h"
#include "support/clap/ClapHostedPlugin.h"
#include "support/clap/ClapLibrary.h"

#include <gtest/gtest.h>

#include <thread>
#include <tuple>

using tarnwell::clap::ClapHostedPlugin;
using tarnwell::clap::ClapInputEvents;
using tarnwell::clap::ClapLibrary;

namespace
{
constexpr double rate = 48000.0;
constexpr uint32_t blockSize = 512;

/** The latency the processor itself reports, prepared with this oversampling choice. */
uint32_t processorLatency (int choice)
{
    harness::Host host (2, 2, rate, (int) blockSize);
    host.setChoice (host.processor->oversampling, choice, 5);
    host.prepare();
    return (uint32_t) host.processor->getLatencySamples();
}

uint32_t latencyOf (const ClapHostedPlugin& clap)
{
    return clap.extension<clap_plugin_latency_t> (CLAP_EXT_LATENCY)->get (clap.plugin());
}

/** Blocks of silence on the host's audio thread, as a real host has it; the first block brings
    the events given. */
void playOnAudioThread (ClapHostedPlugin& clap, int blocks, const ClapInputEvents* first = nullptr)
{
    std::thread ([&]
    {
        std::vector<float> left (blockSize), right (blockSize);

        for (int block = 0; block < blocks; ++block)
            clap.process ({ left.data(), right.data() }, { left.data(), right.data() }, blockSize, block == 0 ? first : nullptr);
    }).join();
}

/** The state of an instance with this oversampling choice. */
std::vector<char> stateWith (const clap_plugin_factory_t& factory, int choice)
{
    ClapHostedPlugin source (factory);
    source.set ("Oversampling", choice);
    const auto state = source.saveState();
    EXPECT_TRUE (state.has_value());
    return state.value_or (std::vector<char> {});
}
} // namespace

TEST (ClapLatency, AnOversamplingChangeWhileActiveIsReadAtOnceAndAsksForARestart)
{
    auto module = ClapLibrary::openBuilt();
    ASSERT_NE (module, nullptr);
    ClapHostedPlugin clap (*module->factory());
    const auto oversampling = clap.idOf ("Oversampling");
    ASSERT_TRUE (clap.activate (rate, blockSize));
    EXPECT_EQ (latencyOf (clap), 0u);
    int restarts = 0;

    for (int choice : { 1, 4, 2, 0, 3 })
    {
        SCOPED_TRACE (testing::Message() << "oversampling choice " << choice);
        const auto changes = clap.requests.latencyChanged.load();
        ClapInputEvents events;
        events.addValue (100, oversampling, choice);
        playOnAudioThread (clap, 4, &events);

        EXPECT_EQ (clap.requests.restart.load(), restarts) << "not asked from the audio thread";
        EXPECT_EQ (latencyOf (clap), processorLatency (choice)) << "the audio's latency before any restart";
        EXPECT_EQ (clap.requests.latencyChanged.load(), changes) << "not told while active";

        // The host's main thread takes its callback, and the plug-in asks there, once however
        // many blocks came before it.
        EXPECT_TRUE (clap.answerRequests());
        EXPECT_EQ (clap.requests.restart.load(), ++restarts);
        EXPECT_EQ (clap.requests.restartOffMainThread.load(), 0);
        EXPECT_EQ (latencyOf (clap), processorLatency (choice));
        EXPECT_EQ (clap.requests.latencyChanged.load(), changes + 1);
    }

    EXPECT_TRUE (clap.threadViolations().empty());
}

TEST (ClapLatency, AChangeMadeOrLoadedWhileInactiveIsReportedAtActivation)
{
    auto module = ClapLibrary::openBuilt();
    ASSERT_NE (module, nullptr);
    const auto at16X = stateWith (*module->factory(), 4);

    struct Case
    {
        const char* name;
        void (*change) (ClapHostedPlugin& clap, const std::vector<char>& state);
    };

    // Set by the host, loaded into a new instance (a session opened before it plays), and loaded
    // into one that played before (a session opened in a host that had it running).
    const Case cases[] = {
        { "set", [] (ClapHostedPlugin& clap, const std::vector<char>&) { clap.set ("Oversampling", 4); } },
        { "loaded", [] (ClapHostedPlugin& clap, const std::vector<char>& state) { ASSERT_TRUE (clap.loadState (state)); } },
        { "loaded after playing", [] (ClapHostedPlugin& clap, const std::vector<char>& state)
          {
              ASSERT_TRUE (clap.activate (rate, blockSize));
              playOnAudioThread (clap, 2);
              clap.deactivate();
              ASSERT_TRUE (clap.loadState (state));
          } }
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ClapHostedPlugin clap (*module->factory());
        c.change (clap, at16X);
        EXPECT_EQ (latencyOf (clap), 0u) << "inactive, the audio path keeps the latency it was last prepared with";
        const auto changes = clap.requests.latencyChanged.load();

        ASSERT_TRUE (clap.activate (rate, blockSize));
        EXPECT_EQ (latencyOf (clap), processorLatency (4));
        EXPECT_EQ (latencyOf (clap), 14u);
        EXPECT_EQ (clap.requests.latencyChanged.load(), changes + 1);

        // Processing at the reported latency asks for nothing more.
        playOnAudioThread (clap, 40);
        EXPECT_FALSE (clap.answerRequests());
        EXPECT_EQ (clap.requests.restart.load(), 0);

        // Activated again without a change, nothing is reported.
        clap.deactivate();
        ASSERT_TRUE (clap.activate (rate, blockSize));
        EXPECT_EQ (clap.requests.latencyChanged.load(), changes + 1);
        EXPECT_TRUE (clap.threadViolations().empty());
    }
}

TEST (ClapLatency, AStateLoadedWhileActiveEndsWithTheRestartTheHostIsAskedForUntilItRestarts)
{
    auto module = ClapLibrary::openBuilt();
    ASSERT_NE (module, nullptr);
    const auto at16X = stateWith (*module->factory(), 4);

    ClapHostedPlugin clap (*module->factory());
    ASSERT_TRUE (clap.activate (rate, blockSize));
    EXPECT_EQ (latencyOf (clap), 0u);

    // A session reopened in a host that activates first and restores the state after; it drops
    // the first restart it is asked for.
    clap.restartsToIgnore = 1;
    ASSERT_TRUE (clap.loadState (at16X));
    playOnAudioThread (clap, 4);
    EXPECT_FALSE (clap.answerRequests());
    EXPECT_EQ (clap.requests.restart.load(), 1);
    EXPECT_EQ (latencyOf (clap), 14u) << "the audio's latency, though the host has not restarted";

    // Less than half a second of audio later it has not been asked again; after it, it has.
    playOnAudioThread (clap, 30);
    EXPECT_FALSE (clap.answerRequests());
    EXPECT_EQ (clap.requests.restart.load(), 1);
    playOnAudioThread (clap, 30);
    EXPECT_TRUE (clap.answerRequests());
    EXPECT_EQ (clap.requests.restart.load(), 2);

    EXPECT_EQ (latencyOf (clap), processorLatency (4));
    EXPECT_EQ (latencyOf (clap), 14u);
    EXPECT_EQ (clap.requests.latencyChanged.load(), 1);
    EXPECT_EQ (clap.requests.restartOffMainThread.load(), 0) << "every request came from the host's main thread";

    // Restarted, it asks for nothing more.
    playOnAudioThread (clap, 100);
    EXPECT_FALSE (clap.answerRequests());
    EXPECT_EQ (clap.requests.restart.load(), 2);
    EXPECT_TRUE (clap.threadViolations().empty());
}

TEST (ClapLatency, AHostThatNeverAnswersItsCallbackReadsTheLatencyTheAudioHasNow)
{
    auto module = ClapLibrary::openBuilt();
    ASSERT_NE (module, nullptr);
    const auto at16X = stateWith (*module->factory(), 4);
    const auto atOff = stateWith (*module->factory(), 0);

    // A host that activates first and restores the session's state after, or whose automation
    // changes "Oversampling" while it plays; it never calls back, so no restart request leaves
    // the module, and it reads the latency again at the start of its transport.
    struct Case
    {
        const char* name;
        bool loaded;
    };

    const Case cases[] = { { "state loaded while active", true }, { "host automation while active", false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ClapHostedPlugin clap (*module->factory());
        ASSERT_TRUE (clap.activate (rate, blockSize));
        EXPECT_EQ (latencyOf (clap), 0u);

        // To 16X, then back to OFF.
        for (const auto& [choice, latency, state] : { std::tuple { 4, 14u, &at16X }, std::tuple { 0, 0u, &atOff } })
        {
            SCOPED_TRACE (testing::Message() << "oversampling choice " << choice);
            ClapInputEvents events;

            if (c.loaded)
            {
                // Read before any block, as a host that is stopped reads it when it starts to play.
                ASSERT_TRUE (clap.loadState (*state));
                EXPECT_EQ (latencyOf (clap), latency) << "the latency of the loaded choice, which the next block takes up";
            }
            else
            {
                events.addValue (100, clap.idOf ("Oversampling"), choice);
            }

            playOnAudioThread (clap, 4, c.loaded ? nullptr : &events);
            EXPECT_EQ (latencyOf (clap), latency);
            EXPECT_EQ (latencyOf (clap), processorLatency (choice));
        }

        EXPECT_GT (clap.requests.callback.load(), 0) << "the module asked for its callback";
        EXPECT_EQ (clap.requests.restart.load(), 0);
        EXPECT_EQ (clap.requests.latencyChanged.load(), 0) << "not told while active";
        EXPECT_TRUE (clap.threadViolations().empty());
    }
}
