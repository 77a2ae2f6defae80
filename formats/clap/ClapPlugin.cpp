/*
 * Wraps a JUCE AudioProcessor as a CLAP plug-in instance. The C entry points in Callbacks recover
 * the instance from plugin_data and forward to members, catching exceptions where a member can
 * throw. init builds the processor and its port, parameter and gui helpers; activate prepares it;
 * process splits each block at its events, applying parameter and transport events between
 * rendered pieces. The processor's listener callbacks queue parameter and state changes, which
 * process, flush and onMainThread pass to the host. Latency is tracked on the audio thread and
 * turned into restart requests on the main thread.
 */
#include "formats/clap/ClapPlugin.h"

#include "formats/clap/ClapGui.h"
#include "formats/clap/ClapMessageLoop.h"
#include "formats/clap/ClapStateStream.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
    // A null id never matches.
    bool matches (const char* id, const char* expected) noexcept
    {
        return id != nullptr && std::strcmp (id, expected) == 0;
    }
}

//==============================================================================
// The C side: every entry point finds its instance and hands over. Nothing may throw across.
struct ClapPlugin::Callbacks
{
    static bool CLAP_ABI init (const clap_plugin_t* p) { return from (p).init(); }
    // Deletes the whole instance; the host's pointer is dead afterwards.
    static void CLAP_ABI destroy (const clap_plugin_t* p) { delete &from (p); }

    // The minimum frame count is ignored; only the maximum sizes the buffers.
    static bool CLAP_ABI activate (const clap_plugin_t* p, double sampleRate, uint32_t, uint32_t maximumFrames)
    {
        return from (p).activate (sampleRate, maximumFrames);
    }

    static void CLAP_ABI deactivate (const clap_plugin_t* p) { from (p).deactivate(); }
    // Starting and stopping need no work: process renders whenever the instance is active.
    static bool CLAP_ABI startProcessing (const clap_plugin_t*) { return true; }
    static void CLAP_ABI stopProcessing (const clap_plugin_t*) {}
    static void CLAP_ABI reset (const clap_plugin_t* p) { from (p).reset(); }

    static clap_process_status CLAP_ABI process (const clap_plugin_t* p, const clap_process_t* data)
    {
        // Missing process data is an error and never reaches the instance.
        return data != nullptr ? from (p).process (*data) : CLAP_PROCESS_ERROR;
    }

    static const void* CLAP_ABI getExtension (const clap_plugin_t* p, const char* id)
    {
        if (matches (id, CLAP_EXT_AUDIO_PORTS))        return &audioPorts;
        if (matches (id, CLAP_EXT_AUDIO_PORTS_CONFIG)) return &audioPortsConfig;
        if (matches (id, CLAP_EXT_PARAMS))             return &params;
        if (matches (id, CLAP_EXT_STATE))              return &state;
        if (matches (id, CLAP_EXT_LATENCY))            return &latency;
        // The gui extensions exist only once init has made the gui, which it does only for a
        // processor with an editor.
        return from (p).gui != nullptr ? ClapGui::extension (id) : nullptr;
    }

    static void CLAP_ABI onMainThread (const clap_plugin_t* p) { from (p).onMainThread(); }

    //==============================================================================
    static uint32_t CLAP_ABI portCount (const clap_plugin_t* p, bool input)
    {
        auto& self = from (p);
        return self.ports != nullptr ? self.ports->countPorts (input) : 0;
    }

    static bool CLAP_ABI portInfo (const clap_plugin_t* p, uint32_t index, bool input, clap_audio_port_info_t* info)
    {
        auto& self = from (p);
        return self.ports != nullptr && info != nullptr && self.ports->describePort (index, input, *info);
    }

    static uint32_t CLAP_ABI layoutCount (const clap_plugin_t* p)
    {
        auto& self = from (p);
        return self.ports != nullptr ? self.ports->countLayouts() : 0;
    }

    static bool CLAP_ABI layoutInfo (const clap_plugin_t* p, uint32_t index, clap_audio_ports_config_t* config)
    {
        auto& self = from (p);
        return self.ports != nullptr && config != nullptr && self.ports->describeLayout (index, *config);
    }

    static bool CLAP_ABI selectLayout (const clap_plugin_t* p, clap_id id)
    {
        auto& self = from (p);
        // The layout can change only while inactive, because activate sizes the channel buffers
        // from the selected layout.
        return self.ports != nullptr && ! self.active && self.ports->select (id);
    }

    //==============================================================================
    static uint32_t CLAP_ABI paramCount (const clap_plugin_t* p)
    {
        auto& self = from (p);
        return self.parameters != nullptr ? self.parameters->size() : 0;
    }

    static bool CLAP_ABI paramInfo (const clap_plugin_t* p, uint32_t index, clap_param_info_t* info)
    {
        auto& self = from (p);
        return self.parameters != nullptr && info != nullptr && self.parameters->describe (index, *info);
    }

    static bool CLAP_ABI paramValue (const clap_plugin_t* p, clap_id id, double* value)
    {
        auto& self = from (p);
        return self.parameters != nullptr && value != nullptr && self.parameters->getValue (id, *value);
    }

    static bool CLAP_ABI valueToText (const clap_plugin_t* p, clap_id id, double value, char* display, uint32_t size)
    {
        auto& self = from (p);

        // Building and parsing juce::Strings can throw, and no exception may cross into the host's
        // C code.
        try
        {
            return self.parameters != nullptr && self.parameters->valueToText (id, value, display, size);
        }
        catch (...)
        {
            return false;
        }
    }

    static bool CLAP_ABI textToValue (const clap_plugin_t* p, clap_id id, const char* display, double* value)
    {
        auto& self = from (p);

        try
        {
            return self.parameters != nullptr && value != nullptr && self.parameters->textToValue (id, display, *value);
        }
        catch (...)
        {
            return false;
        }
    }

    static void CLAP_ABI flush (const clap_plugin_t* p, const clap_input_events_t* in, const clap_output_events_t* out)
    {
        from (p).flush (in, out);
    }

    //==============================================================================
    static bool CLAP_ABI saveState (const clap_plugin_t* p, const clap_ostream_t* stream)
    {
        try
        {
            return stream != nullptr && from (p).saveState (*stream);
        }
        catch (...)
        {
            return false;
        }
    }

    static bool CLAP_ABI loadState (const clap_plugin_t* p, const clap_istream_t* stream)
    {
        try
        {
            return stream != nullptr && from (p).loadState (*stream);
        }
        catch (...)
        {
            return false;
        }
    }

    static uint32_t CLAP_ABI latencyOf (const clap_plugin_t* p) { return from (p).latency(); }

    //==============================================================================
    static constexpr clap_plugin_audio_ports_t audioPorts { portCount, portInfo };
    static constexpr clap_plugin_audio_ports_config_t audioPortsConfig { layoutCount, layoutInfo, selectLayout };
    static constexpr clap_plugin_params_t params { paramCount, paramInfo, paramValue, valueToText, textToValue, flush };
    static constexpr clap_plugin_state_t state { saveState, loadState };
    static constexpr clap_plugin_latency_t latency { latencyOf };
};

//==============================================================================
const clap_plugin_t* ClapPlugin::create (const ClapProduct& product, const clap_host_t* host)
{
    // Returns null for missing parts or when construction throws; otherwise the host owns the
    // instance until it calls destroy.
    if (host == nullptr || product.descriptor == nullptr || product.createProcessor == nullptr)
        return nullptr;

    try
    {
        // The host gets the embedded clap_plugin_t, whose plugin_data leads back to this object.
        return &(new ClapPlugin (product, host))->plugin;
    }
    catch (...)
    {
        return nullptr;
    }
}

ClapPlugin& ClapPlugin::from (const clap_plugin_t* plugin) noexcept
{
    // The pointer must be one that create returned and not yet destroyed.
    return *static_cast<ClapPlugin*> (plugin->plugin_data);
}

ClapPlugin::ClapPlugin (const ClapProduct& productToUse, const clap_host_t* hostToUse)
    : product (productToUse), host (hostToUse)
{
    plugin.desc = product.descriptor;
    plugin.plugin_data = this;
    plugin.init = Callbacks::init;
    plugin.destroy = Callbacks::destroy;
    plugin.activate = Callbacks::activate;
    plugin.deactivate = Callbacks::deactivate;
    plugin.start_processing = Callbacks::startProcessing;
    plugin.stop_processing = Callbacks::stopProcessing;
    plugin.reset = Callbacks::reset;
    plugin.process = Callbacks::process;
    plugin.get_extension = Callbacks::getExtension;
    plugin.on_main_thread = Callbacks::onMainThread;
}

ClapPlugin::~ClapPlugin()
{
    // Hosts deactivate first; one that does not still gets a processor released properly.
    if (active)
        deactivate();

    // Removed first, so no listener callback reaches an instance that is being torn down.
    if (processor != nullptr)
        processor->removeListener (this);

    // The editor goes first: it uses the processor, and hands the events back to JUCE's thread.
    gui.reset();
    // The parameters and ports hold pointers into the processor, so they go before it.
    parameters.reset();
    ports.reset();
    processor.reset();
    // Last, so JUCE is still initialised while the processor is destroyed.
    messageLoop.reset();
}

template <typename Extension>
const Extension* ClapPlugin::hostExtension (const char* id) const
{
    return host->get_extension != nullptr ? static_cast<const Extension*> (host->get_extension (host, id)) : nullptr;
}

bool ClapPlugin::init()
{
    // A second init is a no-op that succeeds.
    if (processor != nullptr)
        return true;

    try
    {
        // Made before the processor, so JUCE is already running when the processor is constructed.
        if (product.runsMessageThread)
            messageLoop = std::make_unique<ClapMessageLoop>();

        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        processor.reset (product.createProcessor());

        if (processor == nullptr)
            return false;

        ports = std::make_unique<ClapAudioPorts> (*processor);
        parameters = std::make_unique<ClapParameters> (*processor);
        processor->setPlayHead (&playHead);
        // At first the reported latency and the processor's current latency are the same, clamped
        // to 0 or more.
        reportedLatency = static_cast<juce::uint32> (juce::jmax (0, processor->getLatencySamples()));
        processorLatency = reportedLatency.load();

        hostParams = hostExtension<clap_host_params_t> (CLAP_EXT_PARAMS);
        hostLatency = hostExtension<clap_host_latency_t> (CLAP_EXT_LATENCY);
        hostState = hostExtension<clap_host_state_t> (CLAP_EXT_STATE);
        // Recorded here so audioProcessorChanged can tell main-thread calls from others.
        mainThread = std::this_thread::get_id();

        // The gui replaces the module's message thread only when this instance made one.
        if (processor->hasEditor())
            gui = std::make_unique<ClapGui> (*processor, *host, messageLoop != nullptr);

        // Last, so no callback arrives before the host extensions and the gui are set up.
        processor->addListener (this);
        return true;
    }
    catch (...)
    {
        gui.reset();
        parameters.reset();
        ports.reset();
        processor.reset();
        return false;
    }
}

bool ClapPlugin::activate (double sampleRate, uint32_t maximumFrames)
{
    // Refuses a second activation, a zero, negative or NaN rate (the negated comparison also
    // catches NaN) and a zero frame count.
    if (processor == nullptr || active || ! (sampleRate > 0.0) || maximumFrames == 0)
        return false;

    try
    {
        const auto blockSize = static_cast<int> (std::min (maximumFrames, static_cast<uint32_t> (std::numeric_limits<int>::max())));
        // One pointer per channel of the wider side. With 4 inputs and 2 outputs: 4 pointers, and
        // spareChannels holds the 2 extra inputs at the maximum block size.
        const auto bufferChannels = std::max (ports->inputChannels(), ports->outputChannels());

        channels.assign (static_cast<size_t> (bufferChannels), nullptr);
        spareChannels.setSize (std::max (0, ports->inputChannels() - ports->outputChannels()), blockSize);
        playHead.setSampleRate (sampleRate);

        processor->setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor->prepareToPlay (sampleRate, blockSize);
    }
    catch (...)
    {
        return false;
    }

    const auto latency = static_cast<juce::uint32> (juce::jmax (0, processor->getLatencySamples()));
    // exchange stores the new latency and returns the one reported before, so the host is told
    // only of a real change.
    const auto latencyChanged = latency != reportedLatency.exchange (latency);
    processorLatency = latency;
    // A fresh activation reports the latency anew, so no restart is pending.
    restartWanted = false;
    framesBeforeAskingAgain = 0;
    activeSampleRate = sampleRate;
    active = true;

    // Told only after active is set, so a host that reads latency() from inside this call gets the
    // running instance's value.
    if (latencyChanged && hostLatency != nullptr && hostLatency->changed != nullptr)
        hostLatency->changed (host);

    return true;
}

void ClapPlugin::deactivate()
{
    if (! active)
        return;

    // process refuses blocks from here on.
    active = false;
    processor->releaseResources();
}

void ClapPlugin::reset()
{
    // The processor is reset only while it is prepared.
    if (active)
        processor->reset();
}

void ClapPlugin::onMainThread()
{
    // A change the queue could not hold never reached the host: it reads every value again.
    if (outgoing.overflowed() && hostParams != nullptr && hostParams->rescan != nullptr)
        hostParams->rescan (host, CLAP_PARAM_RESCAN_VALUES);

    if (stateChanged.exchange (false) && hostState != nullptr && hostState->mark_dirty != nullptr)
        hostState->mark_dirty (host);

    // Asked from here rather than from the audio thread, where a host may drop it.
    if (restartWanted.exchange (false) && active && host->request_restart != nullptr
        && processorLatency.load() != reportedLatency.load())
        host->request_restart (host);
}

//==============================================================================
clap_process_status ClapPlugin::process (const clap_process_t& data)
{
    if (! active)
        return CLAP_PROCESS_ERROR;

    // Held for the whole call, spanning the rendering and the sending of changes at its end.
    const DrainScope drain (*this);
    const auto frames = data.frames_count;
    const auto audio = connectChannels (data);
    // The block's own transport holds from sample 0 until a transport event inside the block
    // replaces it.
    playHead.setTransport (data.transport, 0);

    {
        // Held around the block as JUCE's VST3 wrapper holds it: a load waits for the block,
        // and the block for a load, so that no block hears half of one.
        const juce::ScopedLock block (processor->getCallbackLock());

        // The block is rendered in pieces that end where the next event takes effect.
        uint32_t position = 0;
        const auto* in = data.in_events;
        // An event list without its functions counts as empty.
        const auto numEvents = in != nullptr && in->size != nullptr && in->get != nullptr ? in->size (in) : 0u;

        for (uint32_t i = 0; i < numEvents; ++i)
        {
            const auto* event = in->get (in, i);

            if (event == nullptr)
                continue;

            // Out-of-order or late times take effect as soon as they can.
            const auto sample = std::clamp (event->time, position, frames);

            // Example, 256 frames with events at 100, 50 and 300: renders 0 to 100, applies the
            // first; clamps 50 to 100 and applies it at once; clamps 300 to 256, renders 100 to
            // 256 and applies it. Nothing is left for the tail.
            if (audio && sample > position)
            {
                render (position, sample - position);
                position = sample;
            }

            // Applied after the samples before it, so the change takes effect from its own sample.
            apply (*event, sample);
        }

        // Without connected audio, events are still applied but nothing is rendered.
        if (audio && position < frames)
            render (position, frames - position);
    }

    // Outside the callback lock, once every event of the block has been applied.
    sendChanges (data.out_events);
    checkLatency (frames);
    // A block whose channels could not be connected is reported as an error.
    return audio ? CLAP_PROCESS_CONTINUE : CLAP_PROCESS_ERROR;
}

bool ClapPlugin::connectChannels (const clap_process_t& data)
{
    const auto numInputs = ports->inputChannels();
    const auto numOutputs = ports->outputChannels();

    // Only the first output port is used, and it must carry at least the processor's channel
    // count.
    if (numOutputs > 0 && (data.audio_outputs == nullptr || data.audio_outputs_count < 1
                           || data.audio_outputs[0].data32 == nullptr
                           || data.audio_outputs[0].channel_count < static_cast<uint32_t> (numOutputs)))
        return false;

    if (numInputs > 0 && (data.audio_inputs == nullptr || data.audio_inputs_count < 1
                          || data.audio_inputs[0].data32 == nullptr
                          || data.audio_inputs[0].channel_count < static_cast<uint32_t> (numInputs)))
        return false;

    // spareChannels was sized at activation, so a block longer than the maximum given then cannot
    // fit.
    if (numInputs > numOutputs && data.frames_count > static_cast<uint32_t> (spareChannels.getNumSamples()))
        return false;

    // The processor works in place: each input channel is copied into the buffer it renders in.
    for (size_t channel = 0; channel < channels.size(); ++channel)
    {
        const auto c = static_cast<int> (channel);
        // With 4 inputs and 2 outputs, channels 0 and 1 are the host's outputs and channels 2 and
        // 3 are spare channels 0 and 1.
        channels[channel] = c < numOutputs ? data.audio_outputs[0].data32[channel]
                                           : spareChannels.getWritePointer (c - numOutputs);

        if (channels[channel] == nullptr)
            return false;

        if (c < numInputs)
        {
            const auto* source = data.audio_inputs[0].data32[channel];

            if (source == nullptr)
                return false;

            // memmove, as a host may hand buffers that overlap; a channel the host already
            // processes in place needs no copy.
            if (source != channels[channel])
                std::memmove (channels[channel], source, sizeof (float) * data.frames_count);
        }
    }

    return true;
}

void ClapPlugin::render (uint32_t start, uint32_t length)
{
    // A view into the channel pointers starting at the piece's first sample; nothing is copied.
    juce::AudioBuffer<float> piece (channels.data(), static_cast<int> (channels.size()),
                                    static_cast<int> (start), static_cast<int> (length));

    // A suspended processor renders silence for the piece.
    if (processor->isSuspended())
    {
        piece.clear();
        return;
    }

    playHead.setRenderStart (start);
    // No MIDI is passed; noMidi stands in for every piece.
    processor->processBlock (piece, noMidi);
}

void ClapPlugin::apply (const clap_event_header_t& event, uint32_t sample)
{
    // Events from other spaces are ignored.
    if (event.space_id != CLAP_CORE_EVENT_SPACE_ID)
        return;

    // The size is checked before the header is read as the larger event.
    if (event.type == CLAP_EVENT_PARAM_VALUE && event.size >= sizeof (clap_event_param_value_t))
    {
        const auto& change = reinterpret_cast<const clap_event_param_value_t&> (event);

        if (! std::isfinite (change.value))
            return;

        if (const auto* entry = parameters->find (change.param_id, change.cookie))
            setFromHost (*entry, ClapParameters::toNormalised (*entry, change.value));
    }
    else if (event.type == CLAP_EVENT_TRANSPORT && event.size >= sizeof (clap_event_transport_t))
    {
        playHead.setTransport (&reinterpret_cast<const clap_event_transport_t&> (event), sample);
    }
}

void ClapPlugin::setFromHost (const ClapParameters::Entry& entry, float normalised)
{
    // As JUCE's VST3 wrapper takes a host's value: only a change is set, and the parameter's
    // listeners hear of it at once, on this thread; the adapter's own listener leaves it out of
    // what goes back to the host.
    auto& parameter = *entry.parameter;

    // Exact comparison: an unchanged value is not set, so no listener hears of it.
    if (parameter.getValue() == normalised)
        return;

    // Marks the index so queueChange skips the echo that setValueNotifyingHost raises on this
    // thread.
    hostValueIndex = entry.index;
    parameter.setValueNotifyingHost (normalised);
    hostValueIndex = -1;
}

void ClapPlugin::sendChanges (const clap_output_events_t* out)
{
    if (out == nullptr || out->try_push == nullptr)
        return;

    outgoing.drain ([this, out] (const ClapParameterQueue::Change& change)
    {
        const auto* entry = parameters->forProcessorIndex (change.index);

        // A change for an unknown index is dropped, and true lets the drain move on.
        if (entry == nullptr)
            return true;

        if (change.kind == ClapParameterQueue::Kind::value)
        {
            clap_event_param_value_t event {};
            // Time 0 puts the change at the block's start; the -1 fields are CLAP's wildcards,
            // applying it to every note, port, channel and key.
            event.header = { sizeof (event), 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, CLAP_EVENT_IS_LIVE };
            event.param_id = entry->id;
            event.cookie = const_cast<ClapParameters::Entry*> (entry);
            event.note_id = -1;
            event.port_index = -1;
            event.channel = -1;
            event.key = -1;
            event.value = ClapParameters::toPlain (*entry, change.normalised);
            // A refused push leaves this change and those after it queued for the next drain.
            return out->try_push (out, &event.header);
        }

        clap_event_param_gesture_t event {};
        const auto type = change.kind == ClapParameterQueue::Kind::gestureBegin ? CLAP_EVENT_PARAM_GESTURE_BEGIN
                                                                                : CLAP_EVENT_PARAM_GESTURE_END;
        event.header = { sizeof (event), 0, CLAP_CORE_EVENT_SPACE_ID, static_cast<uint16_t> (type), CLAP_EVENT_IS_LIVE };
        event.param_id = entry->id;
        return out->try_push (out, &event.header);
    });
}

uint32_t ClapPlugin::latency() const
{
    // The latency the audio has, from the next block on where the product can tell it, as the
    // last block or activation left it otherwise: a host that reads it again without restarting
    // the plug-in (when its transport starts, say) keeps the track in time.
    if (active && product.latencyToCome != nullptr)
        return static_cast<uint32_t> (juce::jmax (0, product.latencyToCome (*processor)));

    return processorLatency.load();
}

void ClapPlugin::checkLatency (uint32_t frames)
{
    // The host reads the new latency from this block on; one that keeps the latency it read at
    // activation takes the new one by restarting, which the main thread asks for. The host is
    // asked again while it has not restarted, every half second of audio; activate then tells
    // it of the new latency.
    const auto latency = static_cast<juce::uint32> (juce::jmax (0, processor->getLatencySamples()));
    // Updated every block, for latency() and for onMainThread's comparison.
    processorLatency = latency;

    if (latency == reportedLatency.load())
    {
        // The countdown restarts, so a later change is asked about at once.
        framesBeforeAskingAgain = 0;
        return;
    }

    framesBeforeAskingAgain -= static_cast<juce::int64> (frames);

    if (framesBeforeAskingAgain > 0)
        return;

    // At 48000 Hz, 24000 frames pass between requests: with 512-frame blocks, the 47th block after
    // one asks again.
    framesBeforeAskingAgain = static_cast<juce::int64> (activeSampleRate / 2.0);
    restartWanted = true;

    // The host answers with on_main_thread, where onMainThread issues the restart.
    if (host->request_callback != nullptr)
        host->request_callback (host);
}

//==============================================================================
void ClapPlugin::flush (const clap_input_events_t* in, const clap_output_events_t* out)
{
    // Unlike process, flush needs only the processor and works while inactive.
    if (processor == nullptr)
        return;

    const DrainScope drain (*this);
    const auto numEvents = in != nullptr && in->size != nullptr && in->get != nullptr ? in->size (in) : 0u;

    // Only parameter values count here, all at sample 0; transport events have no block to apply
    // to.
    for (uint32_t i = 0; i < numEvents; ++i)
        if (const auto* event = in->get (in, i); event != nullptr && event->type == CLAP_EVENT_PARAM_VALUE)
            apply (*event, 0);

    sendChanges (out);
}

bool ClapPlugin::saveState (const clap_ostream_t& stream)
{
    if (processor == nullptr)
        return false;

    juce::MemoryBlock blob;
    processor->getStateInformation (blob);
    return ClapStateStream::write (stream, blob);
}

bool ClapPlugin::loadState (const clap_istream_t& stream)
{
    juce::MemoryBlock blob;

    // setStateInformation takes an int size, so a larger blob is refused.
    if (processor == nullptr || ! ClapStateStream::read (stream, blob)
        || blob.getSize() > static_cast<size_t> (std::numeric_limits<int>::max()))
        return false;

    // Refused before the processor sees it, so that a refused load changes nothing at all.
    if (product.canRestoreState != nullptr && ! product.canRestoreState (*processor, blob.getData(), blob.getSize()))
        return false;

    {
        // The host learns the new values from the rescan below, not as changes made by a user.
        struct Restoring
        {
            // The flag drops again on scope exit, even when setStateInformation throws.
            explicit Restoring (std::atomic<bool>& f) noexcept : flag (f) { flag = true; }
            ~Restoring() { flag = false; }
            std::atomic<bool>& flag;
        } restoring { restoringState };

        processor->setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
    }

    // One rescan tells the host all the restored values.
    if (hostParams != nullptr && hostParams->rescan != nullptr)
        hostParams->rescan (host, CLAP_PARAM_RESCAN_VALUES);

    return true;
}

//==============================================================================
void ClapPlugin::queueChange (int index, ClapParameterQueue::Kind kind, float normalised)
{
    // Changes raised by a load are not echoed; the rescan covers them.
    if (restoringState)
        return;

    // The host's own value, which it needs not hear back.
    if (index == hostValueIndex.load() && drainingThread.load() == std::this_thread::get_id())
        return;

    // A full queue loses the change; the callback lets onMainThread see the overflow and have the
    // host rescan.
    if (! outgoing.push ({ index, kind, normalised }))
    {
        if (host->request_callback != nullptr)
            host->request_callback (host);

        return;
    }

    // Inside process or flush the host takes the change anyway, and must not be asked there.
    if (drainingThread.load() != std::this_thread::get_id() && hostParams != nullptr && hostParams->request_flush != nullptr)
        hostParams->request_flush (host);
}

void ClapPlugin::audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details)
{
    // Only non-parameter state marks the session dirty; parameter changes reach the host as
    // events.
    if (! details.nonParameterStateChanged || hostState == nullptr || hostState->mark_dirty == nullptr)
        return;

    if (std::this_thread::get_id() == mainThread)
    {
        // A state the host itself loads is what its session already holds.
        if (! restoringState)
            hostState->mark_dirty (host);

        return;
    }

    // Elsewhere the host is told from its main thread.
    stateChanged = true;

    // The host answers with on_main_thread, where onMainThread reads stateChanged and marks the
    // session dirty.
    if (host->request_callback != nullptr)
        host->request_callback (host);
}

void ClapPlugin::audioProcessorParameterChanged (juce::AudioProcessor*, int index, float newValue)
{
    // Every listener callback goes through queueChange's filters.
    queueChange (index, ClapParameterQueue::Kind::value, newValue);
}

void ClapPlugin::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index)
{
    // A gesture carries no value, so 0 is passed and never read.
    queueChange (index, ClapParameterQueue::Kind::gestureBegin, 0.0f);
}

void ClapPlugin::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index)
{
    queueChange (index, ClapParameterQueue::Kind::gestureEnd, 0.0f);
}
