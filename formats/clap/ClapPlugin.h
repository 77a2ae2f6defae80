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
    on the audio thread, everything else on the main thread. Processing neither allocates nor
    locks: host parameter values are set straight on the parameters at their sample offset (the
    block is rendered in pieces between them), and the changes the plug-in makes itself reach
    the host through a fixed queue. A state load that lands between two blocks is masked by
    the processor's own preset-change fade, so process takes no lock to keep it out.

    A latency change while active (an "Oversampling" change re-prepares the processor at its
    next block) asks the host for a restart; the new latency is reported once the host has
    activated the plug-in again.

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
    void sendChanges (const clap_output_events_t* out);
    void checkLatency();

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

    bool active = false;
    bool restoringState = false;
    std::atomic<juce::uint32> reportedLatency { 0 };
    std::atomic<bool> restartRequested { false };
    std::atomic<bool> stateChanged { false };

    JUCE_DECLARE_NON_COPYABLE (ClapPlugin)
};
