// A state load on the host's main thread while its audio thread plays: no block hears half of
// it, and the audio thread waits only while the processor applies the values, as it would in the
// VST3 module, not while the host's stream is read.

// Built where the program hosts the adapter in-process: the CLAP test program, and the unit-test
// program that the ThreadSanitizer job builds from the threaded suites' files.
#ifdef TARNWELL_HOSTS_CLAP_ADAPTER

#include "formats/clap/ClapPlugin.h"
#include "support/clap/ClapHostedPlugin.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

using tarnwell::clap::ClapHostedPlugin;
using tarnwell::clap::ClapInputEvents;
using tarnwell::clap::ClapOutputEvents;

namespace
{
/** A processor whose state is one value that it sets on two parameters, one after the other
    under its callback lock, as the product's load sets its parameters. Between the two it waits
    (for as long as 10 s) until the host's audio thread has begun a process call whose block has
    not played, so that every load meets a block however the threads are scheduled, then pauses
    long enough for a block that did not wait to play. Its blocks count the times they hear the
    two apart. */
class TwoStepLoader final : public juce::AudioProcessor
{
public:
    TwoStepLoader()
        : juce::AudioProcessor (BusesProperties().withInput ("Input", juce::AudioChannelSet::stereo())
                                                 .withOutput ("Output", juce::AudioChannelSet::stereo()))
    {
        addParameter (first = new juce::AudioParameterFloat (juce::ParameterID { "First", 1 }, "First", 0.0f, 1.0f, 0.0f));
        addParameter (second = new juce::AudioParameterFloat (juce::ParameterID { "Second", 1 }, "Second", 0.0f, 1.0f, 0.0f));
    }

    const juce::String getName() const override { return "Two-step loader"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}

    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override
    {
        ++blocks;
        playedComing = comings.load();

        if (first->get() != second->get())
            ++halfHeard;
    }

    bool hasEditor() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destination) override
    {
        const auto value = first->get();
        destination.replaceAll (&value, sizeof (value));
    }

    void setStateInformation (const void* data, int size) override
    {
        if (size != (int) sizeof (float))
            return;

        float value;
        std::memcpy (&value, data, sizeof (value));
        const juce::ScopedLock lock (getCallbackLock());
        first->setValueNotifyingHost (value);

        // A call begun and not yet played has to wait for this lock, or plays in the pause below.
        const auto met = [this] { return comings.load() != playedComing.load(); };
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (10);

        while (! met() && std::chrono::steady_clock::now() < end)
            std::this_thread::yield();

        if (met())
            ++loadsMet;

        std::this_thread::sleep_for (std::chrono::microseconds (300));
        second->setValueNotifyingHost (value);
    }

    std::atomic<int> blocks { 0 }, halfHeard { 0 };
    /** The host's process calls begun, counted by the host; the call whose block played last;
        the loads that a begun call met. */
    std::atomic<int> comings { 0 }, playedComing { 0 }, loadsMet { 0 };

private:
    juce::AudioParameterFloat* first = nullptr;
    juce::AudioParameterFloat* second = nullptr;
};

const char* features[] = { CLAP_PLUGIN_FEATURE_AUDIO_EFFECT, nullptr };

const clap_plugin_descriptor_t descriptor {
    CLAP_VERSION_INIT, "com.Velmora.TwoStepLoader", "Two-step loader", "Velmora", "", "", "", "1.0.0", "", features
};

juce::AudioProcessor* makeLoader() { return new TwoStepLoader(); }

/** The adapter over the loader, sharing this program's JUCE. */
struct HostedLoader
{
    ClapProduct product { &descriptor, makeLoader, nullptr, false };
    ClapHostedPlugin clap { [this] (const clap_host_t* host) { return ClapPlugin::create (product, host); } };
    TwoStepLoader& loader = dynamic_cast<TwoStepLoader&> (*ClapPlugin::from (clap.plugin()).getProcessor());
};

std::vector<char> stateOf (float value)
{
    std::vector<char> bytes (sizeof (value));
    std::memcpy (bytes.data(), &value, sizeof (value));
    return bytes;
}

/** The host's audio thread, playing small blocks until it is stopped, each with the next of the
    given event lists in turn; it counts the values the plug-in sends back. */
class AudioThread
{
public:
    AudioThread (ClapHostedPlugin& clapToPlay, TwoStepLoader& loaderToCount,
                 std::vector<const ClapInputEvents*> eventsInTurn = {})
        : clap (clapToPlay), loader (loaderToCount), events (std::move (eventsInTurn)), thread ([this] { run(); }) {}

    ~AudioThread()
    {
        running = false;
        thread.join();
    }

    std::atomic<int> valuesSentBack { 0 };

private:
    void run()
    {
        std::vector<float> left (64), right (64);
        ClapOutputEvents out;

        for (size_t block = 0; running; ++block)
        {
            ++loader.comings;
            out.clear();
            const auto* blockEvents = events.empty() ? nullptr : events[block % events.size()];
            clap.process ({ left.data(), right.data() }, { left.data(), right.data() }, 64, blockEvents, &out);

            for (const auto& event : out.events())
                if (event.type == CLAP_EVENT_PARAM_VALUE)
                    ++valuesSentBack;
        }
    }

    ClapHostedPlugin& clap;
    TwoStepLoader& loader;
    const std::vector<const ClapInputEvents*> events;
    std::atomic<bool> running { true };
    std::thread thread;
};

/** Loads states of alternating values on this (the main) thread, waiting after each until the
    audio thread has played a few blocks (or 10 s have passed); gives the loads that succeeded. */
int loadStatesWhilePlaying (HostedLoader& hosted, int count)
{
    int loaded = 0;

    for (int load = 0; load < count; ++load)
    {
        if (hosted.clap.loadState (stateOf ((float) (load % 2 == 0 ? 0.75 : 0.25))))
            ++loaded;

        const auto target = hosted.loader.blocks.load() + 3;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (10);

        while (hosted.loader.blocks.load() < target && std::chrono::steady_clock::now() < end)
            std::this_thread::yield();
    }

    return loaded;
}
} // namespace

TEST (ClapStateThreads, NoBlockHearsHalfALoad)
{
    HostedLoader hosted;
    ASSERT_TRUE (hosted.clap.activate (48000.0, 64));

    {
        const AudioThread audio (hosted.clap, hosted.loader);
        EXPECT_EQ (loadStatesWhilePlaying (hosted, 100), 100);
    }

    EXPECT_EQ (hosted.loader.loadsMet.load(), 100) << "the audio thread came round while each load was under way";
    EXPECT_EQ (hosted.loader.halfHeard.load(), 0);
    EXPECT_TRUE (hosted.clap.threadViolations().empty());
}

TEST (ClapStateThreads, HostValuesPlayedWhileStatesLoadAreNotSentBack)
{
    HostedLoader hosted;
    ASSERT_TRUE (hosted.clap.activate (48000.0, 64));
    const auto first = hosted.clap.idOf ("First");
    ClapInputEvents low, high;
    low.addValue (0, first, 0.2);
    high.addValue (0, first, 0.8);
    const auto rescansBefore = hosted.clap.requests.rescan.load();

    {
        // Every block changes a value, so each tells the listeners on the audio thread while
        // the main thread loads.
        const AudioThread audio (hosted.clap, hosted.loader, { &low, &high });
        EXPECT_EQ (loadStatesWhilePlaying (hosted, 100), 100);
        EXPECT_EQ (audio.valuesSentBack.load(), 0) << "neither the host's own values nor a loaded state's";
    }

    EXPECT_EQ (hosted.clap.requests.rescan.load() - rescansBefore, 100) << "the host rereads the values after each load";
    EXPECT_EQ (hosted.loader.loadsMet.load(), 100) << "the audio thread came round while each load was under way";
    EXPECT_TRUE (hosted.clap.threadViolations().empty());
}

TEST (ClapStateThreads, TheAudioThreadPlaysOnWhileTheHostsStreamIsRead)
{
    HostedLoader hosted;
    ASSERT_TRUE (hosted.clap.activate (48000.0, 64));
    const auto* state = hosted.clap.extension<clap_plugin_state_t> (CLAP_EXT_STATE);

    // A host's stream that gives its bytes only once the audio thread has played on for a
    // while after the first read (or, when it cannot, after 10 s).
    struct SlowStream
    {
        TwoStepLoader& loader;
        std::vector<char> bytes = stateOf (0.5f);
        size_t position = 0;
        bool playedOn = false;
    } slow { hosted.loader };

    clap_istream_t stream {};
    stream.ctx = &slow;
    stream.read = [] (const clap_istream_t* s, void* buffer, uint64_t size) -> int64_t
    {
        auto& source = *static_cast<SlowStream*> (s->ctx);

        if (source.position == 0)
        {
            const auto target = source.loader.blocks.load() + 50;
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (10);

            while (source.loader.blocks.load() < target && std::chrono::steady_clock::now() < end)
                std::this_thread::yield();

            source.playedOn = source.loader.blocks.load() >= target;
        }

        const auto given = std::min<uint64_t> (size, source.bytes.size() - source.position);
        std::memcpy (buffer, source.bytes.data() + source.position, given);
        source.position += given;
        return static_cast<int64_t> (given);
    };

    {
        const AudioThread audio (hosted.clap, hosted.loader);
        ASSERT_TRUE (state->load (hosted.clap.plugin(), &stream));
    }

    EXPECT_TRUE (slow.playedOn);
    EXPECT_EQ (hosted.clap.value (hosted.clap.idOf ("Second")), 0.5);
}

#endif
