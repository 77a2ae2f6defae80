#pragma once

#include "formats/clap/ClapApi.h"
#include "formats/clap/ClapAudioPorts.h"
#include "formats/clap/ClapParameterQueue.h"
#include "formats/clap/ClapParameters.h"
#include "formats/clap/ClapPlayHead.h"
#include "formats/clap/ClapProduct.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

class ClapGui;
class ClapMessageLoop;

/** One plug-in instance as a CLAP host drives it: a juce::AudioProcessor made through the
    product's factory, with the audio-ports, audio-ports-config, params, state and latency
    extensions, and the gui extension when the processor has an editor.

    Threads are CLAP's: process, reset, start and stop processing (and flush while active) come
    on the audio thread, everything else on the main thread. Processing allocates nothing, and
    takes only the locks JUCE's VST3 wrapper takes too: the processor's callback lock around each
    block, so that a state or preset load (which applies its values under that lock) is heard
    whole or not at all, and a parameter's listener lock when the host's value changes it. Host
    parameter values are set straight on the parameters at their sample offset (the block is
    rendered in pieces between them), and their listeners are told on the thread the value came
    on, as the VST3 wrapper tells them; the changes the plug-in makes itself reach the host
    through a fixed queue.

    The latency the host reads is the one the audio has: the processor's, as activation and
    every block leave it. A latency change while active (an "Oversampling" change, from the
    host's automation or from a state it loads, re-prepares the processor at its next block) is
    read from that block on, or at once where the product can tell it before that block
    (`ClapProduct::latencyToCome`), so a host that reads the latency again (when its transport
    starts, say) keeps the track in time without a restart. For a host that keeps the latency it
    read at activation, the audio thread asks for the host's main thread, which asks for a
    restart, and asks again every half second of audio for as long as the host has not
    restarted; activate then tells the host of the new latency.

    A change of the processor's state that is no parameter (it says so through
    updateHostDisplay) tells the host that its session has changed, on the main thread. */
class ClapPlugin final : private juce::AudioProcessorListener
{
public:
    /** A new instance for the host, alive until the host destroys it. */
    static const clap_plugin_t* create (const ClapProduct& product, const clap_host_t* host);

    /** The instance behind a plug-in that create made. */
    static ClapPlugin& from (const clap_plugin_t* plugin) noexcept;

    /** The processor, from init on. */
    juce::AudioProcessor* getProcessor() const noexcept { return processor.get(); }

    /** The gui extension, from init on, when the processor has an editor. */
    ClapGui* getGui() const noexcept { return gui.get(); }

private:
    struct Callbacks;
    friend struct Callbacks;

    ClapPlugin (const ClapProduct& product, const clap_host_t* host);
    ~ClapPlugin() override;

    bool init();
    bool activate (double sampleRate, uint32_t maximumFrames);
    void deactivate();
    void reset();
    clap_process_status process (const clap_process_t& data);
    void onMainThread();

    void flush (const clap_input_events_t* in, const clap_output_events_t* out);
    bool saveState (const clap_ostream_t& stream);
    bool loadState (const clap_istream_t& stream);

    bool connectChannels (const clap_process_t& data);
    void render (uint32_t start, uint32_t length);
    void apply (const clap_event_header_t& event, uint32_t sample);
    /** A host's value, and its listeners told when it changes the parameter. */
    void setFromHost (const ClapParameters::Entry& entry, float normalised);
    void sendChanges (const clap_output_events_t* out);
    void checkLatency (uint32_t frames);
    /** The latency the host reads. Main thread. */
    uint32_t latency() const;

    void queueChange (int index, ClapParameterQueue::Kind kind, float normalised);
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float newValue) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override;
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override;
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override;

    template <typename Extension>
    const Extension* hostExtension (const char* id) const;

    const ClapProduct product;
    const clap_host_t* const host;
    clap_plugin_t plugin {};

    const clap_host_params_t* hostParams = nullptr;
    const clap_host_latency_t* hostLatency = nullptr;
    const clap_host_state_t* hostState = nullptr;
    std::thread::id mainThread;

    // Declared in the order they must be made; the processor goes before JUCE does.
    std::unique_ptr<ClapMessageLoop> messageLoop;
    std::unique_ptr<juce::AudioProcessor> processor;
    std::unique_ptr<ClapAudioPorts> ports;
    std::unique_ptr<ClapParameters> parameters;
    std::unique_ptr<ClapGui> gui;

    ClapParameterQueue outgoing;
    ClapPlayHead playHead;
    juce::MidiBuffer noMidi;
    std::vector<float*> channels;
    juce::AudioBuffer<float> spareChannels;

    /** The thread inside process or flush, where the host takes queued changes itself. */
    std::atomic<std::thread::id> drainingThread {};

    struct DrainScope
    {
        explicit DrainScope (ClapPlugin& p) noexcept : plugin (p) { plugin.drainingThread = std::this_thread::get_id(); }
        ~DrainScope() { plugin.drainingThread = std::thread::id(); }
        ClapPlugin& plugin;
    };

    /** The parameter whose host value the thread inside process or flush is telling the
        listeners of, or -1: the host knows that value already. */
    std::atomic<int> hostValueIndex { -1 };

    bool active = false;
    /** Raised while the main thread loads a state; the audio thread reads it as host values
        tell the parameters' listeners. */
    std::atomic<bool> restoringState { false };
    std::atomic<juce::uint32> reportedLatency { 0 };
    /** The processor's latency as activation or the audio thread's last block left it: the
        latency the host reads where the product cannot tell it sooner. */
    std::atomic<juce::uint32> processorLatency { 0 };
    /** Raised by the audio thread when the host should restart the plug-in for a new latency;
        the main thread asks it to. */
    std::atomic<bool> restartWanted { false };
    /** Audio thread: frames to go before the host is asked again; the rate while active. */
    juce::int64 framesBeforeAskingAgain = 0;
    double activeSampleRate = 44100.0;
    std::atomic<bool> stateChanged { false };

    JUCE_DECLARE_NON_COPYABLE (ClapPlugin)
};
