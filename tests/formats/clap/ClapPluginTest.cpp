// The CLAP adapter hosted in this program, so that a test can act as the plug-in's editor: its
// gestures and values reach the host, in order, through flush or process.

#include "formats/clap/ClapPlugin.h"
#include "formats/clap/TarnwellClapProduct.h"
#include "support/clap/ClapHostedPlugin.h"
#include "support/clap/StandInClapProduct.h"
#include "support/clap/StandInProcessor.h"

#include <gtest/gtest.h>

#include <thread>
#include <utility>
#include <vector>

using tarnwell::clap::ClapHostedPlugin;
using tarnwell::clap::ClapOutputEvents;

namespace
{
/** The product as the module presents it, but sharing this program's JUCE message thread. */
ClapProduct inProcess()
{
    // The module's product is taken as a value and only its message-thread flag is changed, so
    // every other field stays as the module presents it.
    auto product = tarnwellClapProduct();
    product.runsMessageThread = false;
    return product;
}

// Members are initialised in declaration order. The product comes before clap because clap's
// factory lambda reads product through this, and processor comes last because it needs the plugin
// that clap created.
struct InProcessPlugin
{
    ClapProduct product = inProcess();
    ClapHostedPlugin clap { [this] (const clap_host_t* host) { return ClapPlugin::create (product, host); } };
    // The JUCE processor behind the CLAP instance. Tests change parameters here, as the editor
    // would, and watch what reaches the host through clap.
    juce::AudioProcessor& processor = *ClapPlugin::from (clap.plugin()).getProcessor();

    // A linear search by display name that returns the first match. Names are read with a limit of
    // 100 characters. A missing name throws, which gtest reports as a failure of the test that
    // asked for it.
    juce::AudioProcessorParameter& parameter (const juce::String& name)
    {
        for (auto* p : processor.getParameters())
            if (p->getName (100) == name)
                return *p;

        throw std::runtime_error ("no parameter");
    }
};

using Kind = std::pair<uint16_t, double>;

// Reduces the plug-in's output events to (type, value) pairs in the order they were sent. Along
// the way it expects each event to be for parameter id, at sample 0, and flagged live, meaning a
// user's change and not an automation playback.
std::vector<Kind> kindsOf (const ClapOutputEvents& out, clap_id id)
{
    std::vector<Kind> kinds;

    for (auto& event : out.events())
    {
        EXPECT_EQ (event.parameter, id);
        EXPECT_EQ (event.time, 0u);
        EXPECT_NE (event.flags & CLAP_EVENT_IS_LIVE, 0u) << "a user's change";
        // Gestures carry no value, so they get -1.0 and are compared by type alone. For example, a
        // begin event becomes { CLAP_EVENT_PARAM_GESTURE_BEGIN, -1.0 }.
        kinds.emplace_back (event.type, event.type == CLAP_EVENT_PARAM_VALUE ? event.value : -1.0);
    }

    return kinds;
}
} // namespace

TEST (ClapPlugin, SendsTheEditorsGesturesAndValuesToTheHostThroughFlush)
{
    InProcessPlugin plugin;
    ASSERT_NE (plugin.clap.plugin(), nullptr);
    auto& impedance = plugin.parameter ("Filter Impedance");

    // A whole gesture with two values inside it. The host must see all four steps, in this order,
    // with nothing merged.
    impedance.beginChangeGesture();
    impedance.setValueNotifyingHost (0.25f);
    impedance.setValueNotifyingHost (0.375f);
    impedance.endChangeGesture();

    EXPECT_GE (plugin.clap.requests.flush.load(), 1) << "the host is asked to come and take them";

    ClapOutputEvents out;
    // The flush is called with no input events, so whatever appears in out comes only from the
    // editor's side.
    plugin.clap.flush ({}, &out);
    const std::vector<Kind> expected { { CLAP_EVENT_PARAM_GESTURE_BEGIN, -1.0 }, { CLAP_EVENT_PARAM_VALUE, 0.25 },
                                       { CLAP_EVENT_PARAM_VALUE, 0.375 }, { CLAP_EVENT_PARAM_GESTURE_END, -1.0 } };
    EXPECT_EQ (kindsOf (out, plugin.clap.idOf ("Filter Impedance")), expected);

    // A second flush after clearing out shows that the first one drained the queue, not just
    // copied it.
    out.clear();
    plugin.clap.flush ({}, &out);
    EXPECT_TRUE (out.events().empty()) << "each change goes once";
    EXPECT_TRUE (plugin.clap.threadViolations().empty());
}

TEST (ClapPlugin, SendsAChoiceByItsIndexThroughProcessAndKeepsWhatAFullHostQueueRefused)
{
    InProcessPlugin plugin;
    // Activation puts the plug-in in the state where flush is no longer the way out, so here the
    // events travel through process.
    ASSERT_TRUE (plugin.clap.activate (48000.0, 256));
    auto& wave = plugin.parameter ("LFO Wave");

    wave.beginChangeGesture();
    // Normalised 4/9 is the value the test expects to reach the host as the plain index 4.0, not
    // as the fraction.
    wave.setValueNotifyingHost (4.0f / 9.0f);
    wave.endChangeGesture();

    std::vector<float> left (256), right (256);
    ClapOutputEvents out;
    // The first process call has room for only two of the three events. The next call, with room
    // to spare, must send the rest. Because out is not cleared between the calls, the expectation
    // checks all three together: nothing lost, nothing sent twice, and the order kept.
    out.room = 2;
    plugin.clap.process ({ left.data(), right.data() }, { left.data(), right.data() }, 256, nullptr, &out);
    out.room = 100;
    plugin.clap.process ({ left.data(), right.data() }, { left.data(), right.data() }, 256, nullptr, &out);

    const std::vector<Kind> expected { { CLAP_EVENT_PARAM_GESTURE_BEGIN, -1.0 }, { CLAP_EVENT_PARAM_VALUE, 4.0 },
                                       { CLAP_EVENT_PARAM_GESTURE_END, -1.0 } };
    EXPECT_EQ (kindsOf (out, plugin.clap.idOf ("LFO Wave")), expected);
    EXPECT_TRUE (plugin.clap.threadViolations().empty());
}

TEST (ClapPlugin, ChangesTheQueueCannotHoldMakeTheHostReadEveryValueAgain)
{
    InProcessPlugin plugin;
    auto& mix = plugin.parameter ("Mix");

    // Nobody takes the changes: the queue fills up.
    for (int i = 0; i < 2000; ++i)
        mix.setValueNotifyingHost ((float) (i % 100) / 100.0f);

    // The overflow first asks the host for a main-thread callback. The rescan itself waits until
    // that callback runs, so it never happens from the thread that overflowed.
    EXPECT_GE (plugin.clap.requests.callback.load(), 1);
    EXPECT_EQ (plugin.clap.requests.rescan.load(), 0);

    // Running the main-thread callback by hand, as the host would after the request, lets the
    // deferred rescan go out with the values flag.
    plugin.clap.plugin()->on_main_thread (plugin.clap.plugin());
    EXPECT_EQ (plugin.clap.requests.rescan.load(), 1);
    EXPECT_NE (plugin.clap.requests.rescanFlags.load() & CLAP_PARAM_RESCAN_VALUES, 0u);

    // Once told, the host is not told again.
    plugin.clap.plugin()->on_main_thread (plugin.clap.plugin());
    EXPECT_EQ (plugin.clap.requests.rescan.load(), 1);
}

TEST (ClapPlugin, TellsTheParametersListenersOfTheHostsValuesOnTheThreadTheyCameOn)
{
    // What a parameter's listeners hear, and on which thread.
    struct Listener final : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float value) override { heard.emplace_back (value, std::this_thread::get_id()); }
        void parameterGestureChanged (int, bool) override {}

        std::vector<std::pair<float, std::thread::id>> heard;
    };

    struct Case { const char* name; bool active, inProcess; };

    // Three routes for host values: flush on the calling thread while inactive, flush on a
    // separate thread while active, and process on a separate thread.
    for (const auto& c : { Case { "flush, inactive", false, false }, Case { "flush, active", true, false },
                           Case { "process", true, true } })
    {
        SCOPED_TRACE (c.name);
        InProcessPlugin plugin;
        auto& mix = plugin.parameter ("Mix");
        Listener listener;
        mix.addListener (&listener);

        if (c.active)
        {
            ASSERT_TRUE (plugin.clap.activate (48000.0, 256));
        }

        const auto id = plugin.clap.idOf ("Mix");
        const auto flushesAsked = plugin.clap.requests.flush.load();
        ClapOutputEvents out;
        std::vector<float> left (256), right (256);
        std::vector<std::pair<float, std::thread::id>> expected;

        // Flush comes on the main thread while inactive, on the audio thread while active, and so
        // does process.
        const auto send = [&] (double value)
        {
            tarnwell::clap::ClapInputEvents events;
            events.addValue (0, id, value);
            std::thread::id thread;
            const auto hostCall = [&]
            {
                thread = std::this_thread::get_id();

                if (c.inProcess)
                    plugin.clap.process ({ left.data(), right.data() }, { left.data(), right.data() }, 256, &events, &out);
                else
                    plugin.clap.flush (events, &out);
            };

            if (c.active)
                std::thread (hostCall).join();
            else
                hostCall();

            return thread;
        };

        expected.emplace_back (0.25f, send (0.25));
        // The same value a second time must not reach the listener, which is why only two entries
        // are expected from three sends.
        send (0.25);
        expected.emplace_back (0.5f, send (0.5));

        EXPECT_EQ (listener.heard, expected) << "each change, once";
        EXPECT_EQ (mix.getValue(), 0.5f);
        // The host's own values must not come back as output events, and must not ask for another
        // flush.
        EXPECT_TRUE (out.events().empty()) << "the host is not sent its own values back";
        EXPECT_EQ (plugin.clap.requests.flush.load(), flushesAsked);
        EXPECT_TRUE (plugin.clap.threadViolations().empty());
        mix.removeListener (&listener);
    }
}

TEST (ClapPlugin, ARestoredStateIsNotSentAsChanges)
{
    InProcessPlugin plugin;
    auto& tarnwell = plugin.processor;
    juce::MemoryBlock state;
    // This change is drained straight away so that it cannot be mistaken for an event caused by
    // the load below.
    plugin.parameter ("Mix").setValueNotifyingHost (0.5f);
    ClapOutputEvents drained;
    plugin.clap.flush ({}, &drained);
    // The saved state holds Mix at 0.5.
    tarnwell.getStateInformation (state);

    // setValue changes the parameter without notifying the host, so 0.9 adds nothing to the queue.
    // It only makes the load's effect visible.
    plugin.parameter ("Mix").setValue (0.9f);
    ASSERT_TRUE (plugin.clap.loadState ({ static_cast<const char*> (state.getData()),
                                          static_cast<const char*> (state.getData()) + state.getSize() }));
    EXPECT_EQ (plugin.parameter ("Mix").getValue(), 0.5f);

    // A restored value must not be echoed to the host: the host supplied the state, so it already
    // holds these values.
    ClapOutputEvents out;
    plugin.clap.flush ({}, &out);
    EXPECT_TRUE (out.events().empty());
}

TEST (ClapPlugin, TellsTheHostOnItsMainThreadOfStateChangesThatAreNoParameter)
{
    auto product = tarnwell::clap::standInClapProduct (std::nullopt);
    product.runsMessageThread = false;
    ClapHostedPlugin clap { [&product] (const clap_host_t* host) { return ClapPlugin::create (product, host); } };
    ASSERT_NE (clap.plugin(), nullptr);
    auto& processor = dynamic_cast<tarnwell::clap::StandInProcessor&> (*ClapPlugin::from (clap.plugin()).getProcessor());

    // On the main thread the change marks the host's session dirty at once.
    processor.changeStateBesideParameters();
    EXPECT_EQ (clap.requests.markDirty.load(), 1);

    // From any other thread the host is first asked for its main thread.
    const auto callbacks = clap.requests.callback.load();
    // From another thread, mark_dirty is deferred. Only a callback request is made here, and the
    // count of dirty marks stays at 1.
    std::thread ([&processor] { processor.changeStateBesideParameters(); }).join();
    EXPECT_EQ (clap.requests.markDirty.load(), 1);
    EXPECT_EQ (clap.requests.callback.load(), callbacks + 1);

    // The first main-thread callback delivers the pending mark. The second finds nothing pending,
    // so the count stays at 2.
    clap.plugin()->on_main_thread (clap.plugin());
    EXPECT_EQ (clap.requests.markDirty.load(), 2);
    clap.plugin()->on_main_thread (clap.plugin());
    EXPECT_EQ (clap.requests.markDirty.load(), 2) << "told once";

    // A state the host loads is one its session holds already.
    const auto state = clap.saveState();
    ASSERT_TRUE (state.has_value());
    ASSERT_TRUE (clap.loadState (*state));
    EXPECT_EQ (clap.requests.markDirty.load(), 2);
    EXPECT_TRUE (clap.threadViolations().empty());
}
