/*
 * Hosts one CLAP plug-in inside the test process. The clap_host_t's host_data points back at this
 * object, and the static HostCallbacks recover it with hostOf. They count each request in
 * `requests` and record breaches of thread rules in `violations` under a mutex. The plug-in is
 * created and initialised in the constructor; activate starts processing, answerRequests serves
 * callbacks and restarts from the main thread, and the destructor deactivates and destroys the
 * plug-in. process and play drive audio, flush and set change parameters, and saveState and
 * loadState use memory streams with a chosen piece size and an optional failing read.
 */
#include "support/clap/ClapHostedPlugin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tarnwell::clap
{

namespace
{
    // host_data is set to this in setUpHost, which is how every callback finds its
    // ClapHostedPlugin.
    ClapHostedPlugin& hostOf (const clap_host_t* host)
    {
        return *static_cast<ClapHostedPlugin*> (host->host_data);
    }

    // `piece` caps how many bytes one write accepts, so the plug-in must cope with short writes.
    struct MemoryOutput
    {
        std::vector<char> bytes;
        size_t piece;
    };

    // Holds a reference to the caller's bytes. `reads` counts read calls, and `failAt` is the
    // zero-based index of the call that returns -1.
    struct MemoryInput
    {
        const std::vector<char>& bytes;
        size_t position;
        size_t piece;
        int reads;
        int failAt;
    };
}

//==============================================================================
struct ClapHostedPlugin::HostCallbacks
{
    // The first five extensions are always offered; gui, timer and fd support only when the
    // matching flag in `offers` is set. Any other id gets nullptr.
    static const void* getExtension (const clap_host_t* h, const char* id)
    {
        if (std::strcmp (id, CLAP_EXT_PARAMS) == 0)             return &params;
        if (std::strcmp (id, CLAP_EXT_LATENCY) == 0)            return &latency;
        if (std::strcmp (id, CLAP_EXT_STATE) == 0)              return &state;
        if (std::strcmp (id, CLAP_EXT_THREAD_CHECK) == 0)       return &threadCheck;
        if (std::strcmp (id, CLAP_EXT_AUDIO_PORTS_CONFIG) == 0) return &audioPortsConfig;

        const auto& offers = hostOf (h).offers;
        if (std::strcmp (id, CLAP_EXT_GUI) == 0 && offers.gui)                  return &gui;
        if (std::strcmp (id, CLAP_EXT_TIMER_SUPPORT) == 0 && offers.timers)     return &timerSupport;
        if (std::strcmp (id, CLAP_EXT_POSIX_FD_SUPPORT) == 0 && offers.fds)     return &fdSupport;
        return nullptr;
    }

    // Every restart is counted, and restarts off the main thread are also counted apart.
    // answerRequests subtracts them, so only main-thread requests restart the plug-in; no
    // violation is noted.
    static void requestRestart (const clap_host_t* h)
    {
        auto& self = hostOf (h);

        if (! self.onMainThread())
            ++self.requests.restartOffMainThread;

        ++self.requests.restart;
    }

    // Counted from any thread without a check; answerRequests answers the callback requests.
    static void requestProcess (const clap_host_t* h) { ++hostOf (h).requests.process; }
    static void requestCallback (const clap_host_t* h) { ++hostOf (h).requests.callback; }

    static void rescan (const clap_host_t* h, clap_param_rescan_flags flags)
    {
        auto& self = hostOf (h);

        if (! self.onMainThread())
            self.noteViolation ("params.rescan off the main thread");

        ++self.requests.rescan;
        // The flags of every rescan are ORed together, so a test can see all kinds asked for since
        // the counts were last read.
        self.requests.rescanFlags |= flags;
    }

    static void clear (const clap_host_t* h, clap_id, clap_param_clear_flags)
    {
        if (! hostOf (h).onMainThread())
            hostOf (h).noteViolation ("params.clear off the main thread");
    }

    static void requestFlush (const clap_host_t* h)
    {
        auto& self = hostOf (h);

        // Only the audio thread is ruled out here: a flush may be requested from any other thread.
        if (self.onAudioThread())
            self.noteViolation ("params.request_flush on the audio thread");

        ++self.requests.flush;
    }

    static void latencyChanged (const clap_host_t* h)
    {
        auto& self = hostOf (h);

        if (! self.onMainThread())
            self.noteViolation ("latency.changed off the main thread");

        ++self.requests.latencyChanged;
    }

    static void markDirty (const clap_host_t* h)
    {
        auto& self = hostOf (h);

        if (! self.onMainThread())
            self.noteViolation ("state.mark_dirty off the main thread");

        ++self.requests.markDirty;
    }

    static bool isMainThread (const clap_host_t* h) { return hostOf (h).onMainThread(); }
    static bool isAudioThread (const clap_host_t* h) { return hostOf (h).onAudioThread(); }

    static void portsConfigRescan (const clap_host_t* h)
    {
        auto& self = hostOf (h);

        if (! self.onMainThread())
            self.noteViolation ("audio-ports-config.rescan off the main thread");

        ++self.requests.portsConfigRescan;
    }

    //==============================================================================
    // CLAP lets a plug-in call the gui functions from any thread; ours keeps them on the main
    // thread, where its editor lives, and the test holds it to that.
    static void guiCall (const clap_host_t* h, const char* what, std::atomic<int>& count)
    {
        auto& self = hostOf (h);

        if (! self.onMainThread())
            self.noteViolation (what);

        // The counters are atomic, because these calls are counted even when they arrive off the
        // main thread.
        ++count;
    }

    static void hintsChanged (const clap_host_t* h) { guiCall (h, "gui.resize_hints_changed off the main thread", hostOf (h).requests.hintsChanged); }
    static bool requestShow (const clap_host_t* h) { guiCall (h, "gui.request_show off the main thread", hostOf (h).requests.show); return true; }
    static bool requestHide (const clap_host_t* h) { guiCall (h, "gui.request_hide off the main thread", hostOf (h).requests.hide); return true; }
    static void closed (const clap_host_t* h, bool) { guiCall (h, "gui.closed off the main thread", hostOf (h).requests.closed); }

    // The last requested size is kept for the test, and the plug-in gets whatever answerResize
    // returns.
    static bool requestResize (const clap_host_t* h, uint32_t width, uint32_t height)
    {
        auto& self = hostOf (h);
        guiCall (h, "gui.request_resize off the main thread", self.requests.resize);
        self.requests.resizeWidth = width;
        self.requests.resizeHeight = height;
        return self.answerResize (width, height);
    }

    // Off the main thread the call is refused as well as noted, so the fd or timer request below
    // never reaches the loop and the plug-in sees it fail.
    static bool mainThreadCall (const clap_host_t* h, const char* what)
    {
        auto& self = hostOf (h);

        if (! self.onMainThread())
        {
            self.noteViolation (what);
            return false;
        }

        return true;
    }

    static bool registerFd (const clap_host_t* h, int fd, clap_posix_fd_flags_t flags)
    {
        return mainThreadCall (h, "posix-fd-support.register_fd off the main thread") && hostOf (h).loop.registerFd (fd, flags);
    }

    static bool modifyFd (const clap_host_t* h, int fd, clap_posix_fd_flags_t flags)
    {
        return mainThreadCall (h, "posix-fd-support.modify_fd off the main thread") && hostOf (h).loop.modifyFd (fd, flags);
    }

    static bool unregisterFd (const clap_host_t* h, int fd)
    {
        return mainThreadCall (h, "posix-fd-support.unregister_fd off the main thread") && hostOf (h).loop.unregisterFd (fd);
    }

    static bool registerTimer (const clap_host_t* h, uint32_t periodMs, clap_id* id)
    {
        // A null id pointer is refused, since the new id is written through it.
        return mainThreadCall (h, "timer-support.register_timer off the main thread") && id != nullptr
            && hostOf (h).loop.registerTimer (periodMs, *id);
    }

    static bool unregisterTimer (const clap_host_t* h, clap_id id)
    {
        return mainThreadCall (h, "timer-support.unregister_timer off the main thread") && hostOf (h).loop.unregisterTimer (id);
    }

    // Static tables whose function order follows each CLAP struct's fields; getExtension hands out
    // their addresses.
    static constexpr clap_host_params_t params { rescan, clear, requestFlush };
    static constexpr clap_host_latency_t latency { latencyChanged };
    static constexpr clap_host_state_t state { markDirty };
    static constexpr clap_host_thread_check_t threadCheck { isMainThread, isAudioThread };
    static constexpr clap_host_audio_ports_config_t audioPortsConfig { portsConfigRescan };
    static constexpr clap_host_gui_t gui { hintsChanged, requestResize, requestShow, requestHide, closed };
    static constexpr clap_host_timer_support_t timerSupport { registerTimer, unregisterTimer };
    static constexpr clap_host_posix_fd_support_t fdSupport { registerFd, modifyFd, unregisterFd };
};

//==============================================================================
ClapHostedPlugin::ClapHostedPlugin (const clap_plugin_factory_t& factory, const char* pluginId)
{
    // The host must be filled in before create_plugin, because the plug-in receives &host there.
    setUpHost();
    initialise (factory.create_plugin (&factory, &host, pluginId));
}

ClapHostedPlugin::ClapHostedPlugin (const std::function<const clap_plugin_t* (const clap_host_t*)>& create)
{
    setUpHost();
    initialise (create (&host));
}

ClapHostedPlugin::~ClapHostedPlugin()
{
    // A plug-in that was never created or failed init owns nothing to release.
    if (instance == nullptr)
        return;

    // Stops processing and deactivates first if active, so destroy only meets an inactive plug-in.
    deactivate();
    instance->destroy (instance);
}

void ClapHostedPlugin::setUpHost()
{
    host.clap_version = CLAP_VERSION;
    host.host_data = this;
    host.name = "Tarnwell test host";
    host.vendor = "Velmora";
    host.url = "";
    host.version = "1.0";
    host.get_extension = HostCallbacks::getExtension;
    host.request_restart = HostCallbacks::requestRestart;
    host.request_process = HostCallbacks::requestProcess;
    host.request_callback = HostCallbacks::requestCallback;
}

// A null plug-in, or one whose init fails, leaves instance null; a failed one is destroyed here,
// since nothing else holds it.
void ClapHostedPlugin::initialise (const clap_plugin_t* created)
{
    if (created == nullptr)
        return;

    if (! created->init (created))
    {
        created->destroy (created);
        return;
    }

    instance = created;
}

void ClapHostedPlugin::noteViolation (const char* what)
{
    // Locked, because violations can be noted from the audio or any other thread.
    const std::lock_guard<std::mutex> lock (violationLock);
    violations.emplace_back (what);
}

std::vector<std::string> ClapHostedPlugin::threadViolations() const
{
    const std::lock_guard<std::mutex> lock (violationLock);
    // Returns a copy taken under the lock, so the caller can read it while callbacks continue.
    return violations;
}

bool ClapHostedPlugin::runUntil (const std::function<bool()>& condition, int timeoutMs)
{
    // Without a plug-in there is nothing to run, and the result is false.
    return instance != nullptr && loop.runUntil (*instance, condition, timeoutMs);
}

void ClapHostedPlugin::runFor (int milliseconds)
{
    if (instance != nullptr)
        loop.runFor (*instance, milliseconds);
}

//==============================================================================
bool ClapHostedPlugin::activate (double sampleRate, uint32_t maximumFrames)
{
    // Refuses a second activation while active. Activation always asks for a minimum of 1 frame.
    if (instance == nullptr || active)
        return false;

    active = instance->activate (instance, sampleRate, 1, maximumFrames);

    if (active)
    {
        // Rate and frame count are kept so answerRequests can restart with the same settings.
        activeRate = sampleRate;
        activeFrames = maximumFrames;
        instance->start_processing (instance);
    }

    return active;
}

bool ClapHostedPlugin::answerRequests()
{
    if (instance == nullptr)
        return false;

    // One on_main_thread call answers every callback requested since the last one: after three
    // requests the plug-in is called once and callbacksAnswered becomes 3.
    if (const auto callbacks = requests.callback.load(); callbacks > callbacksAnswered)
    {
        callbacksAnswered = callbacks;
        instance->on_main_thread (instance);
    }

    // Only main-thread restarts count: with 4 restarts, 1 of them off the main thread, and 2
    // answered, there is one new restart to serve.
    const auto restarts = requests.restart.load() - requests.restartOffMainThread.load();

    if (restarts <= restartsAnswered)
        return false;

    restartsAnswered = restarts;

    // An ignored request is still marked answered, so it is not served in a later round.
    if (restartsToIgnore > 0)
    {
        --restartsToIgnore;
        return false;
    }

    // An inactive plug-in has nothing to restart; the request is used up all the same.
    if (! active)
        return false;

    deactivate();
    return activate (activeRate, activeFrames);
}

void ClapHostedPlugin::deactivate()
{
    if (instance == nullptr || ! active)
        return;

    instance->stop_processing (instance);
    instance->deactivate (instance);
    active = false;
}

clap_process_status ClapHostedPlugin::process (const std::vector<const float*>& inputs, const std::vector<float*>& outputs,
                                               uint32_t frames, const ClapInputEvents* events,
                                               ClapOutputEvents* outEvents, const clap_event_transport_t* transport)
{
    ClapInputEvents none;
    ClapOutputEvents discarded;

    clap_audio_buffer_t in {};
    in.data32 = const_cast<float**> (inputs.data());
    // Each vector becomes a single 32-bit port whose channels are its pointers; an empty vector
    // gives no port at all.
    in.channel_count = static_cast<uint32_t> (inputs.size());

    clap_audio_buffer_t out {};
    out.data32 = const_cast<float**> (outputs.data());
    out.channel_count = static_cast<uint32_t> (outputs.size());

    clap_process_t data {};
    data.steady_time = steadyTime;
    data.frames_count = frames;
    data.transport = transport;
    data.audio_inputs = &in;
    data.audio_outputs = &out;
    data.audio_inputs_count = inputs.empty() ? 0 : 1;
    data.audio_outputs_count = outputs.empty() ? 0 : 1;
    data.in_events = (events != nullptr ? *events : none).list();
    data.out_events = (outEvents != nullptr ? *outEvents : discarded).list();

    // The calling thread is recorded as the audio thread only for the call, and steady time then
    // advances by the block: after two 256-frame blocks it is 512.
    audio = std::this_thread::get_id();
    const auto status = instance->process (instance, &data);
    audio = std::thread::id();
    steadyTime += frames;
    return status;
}

Channels ClapHostedPlugin::play (const Channels& input, int numOutputs, const std::vector<uint32_t>& blockSizes,
                                 const BlockEvents& blockEvents, const BlockTransport& blockTransport)
{
    // Every output channel gets the length of the first input channel, so each input channel must
    // be at least that long; no input means no output samples and no process call.
    const auto length = input.empty() ? size_t { 0 } : input[0].size();
    Channels output ((size_t) numOutputs, std::vector<float> (length));
    ClapInputEvents events;
    size_t block = 0;

    for (size_t start = 0; start < length; ++block)
    {
        // Block sizes cycle through blockSizes and the last block is clipped. Length 1000 with
        // sizes {256, 100} gives 256, 100, 256, 100, 256, 32. blockSizes must not be empty when
        // there is input.
        const auto frames = static_cast<uint32_t> (std::min<size_t> (blockSizes[block % blockSizes.size()], length - start));
        std::vector<const float*> in;
        std::vector<float*> out;

        for (auto& channel : input)
            in.push_back (channel.data() + start);

        for (auto& channel : output)
            out.push_back (channel.data() + start);

        // Events start fresh for each block; the callback gets the block's start sample and frame
        // count.
        events.clear();

        if (blockEvents)
            blockEvents (static_cast<int64_t> (start), frames, events);

        clap_event_transport_t transport {};
        // A transport is passed only when the callback exists and returns true for that block.
        const auto hasTransport = blockTransport && blockTransport (static_cast<int64_t> (start), transport);

        process (in, out, frames, &events, nullptr, hasTransport ? &transport : nullptr);
        start += frames;
    }

    return output;
}

void ClapHostedPlugin::flush (const ClapInputEvents& events, ClapOutputEvents* out)
{
    ClapOutputEvents discarded;
    auto* params = extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);

    // While active a host flushes on the audio thread, never at the same time as process.
    if (active)
        audio = std::this_thread::get_id();

    // The audio-thread marker is cleared after the call whether or not it was set, so it holds
    // only for the flush.
    params->flush (instance, events.list(), (out != nullptr ? *out : discarded).list());
    audio = std::thread::id();
}

void ClapHostedPlugin::set (const std::string& name, double plain)
{
    const auto id = idOf (name);
    // A non-fatal check: the failure is recorded and the value is still flushed.
    EXPECT_NE (id, CLAP_INVALID_ID) << name;
    ClapInputEvents events;
    // A single value event at time 0, sent with a flush instead of a process call.
    events.addValue (0, id, plain);
    flush (events);
}

double ClapHostedPlugin::plainFor (const std::string& name, double normalised) const
{
    for (uint32_t i = 0; i < parameterCount(); ++i)
    {
        if (const auto info = parameterInfo (i); name == info.name)
        {
            // Linear mapping from the normalised value: with a range of -12 to 12, 0.25 gives -6.
            // Stepped parameters are rounded to the nearest step.
            const auto plain = info.min_value + normalised * (info.max_value - info.min_value);
            return (info.flags & CLAP_PARAM_IS_STEPPED) != 0 ? std::round (plain) : plain;
        }
    }

    // An unknown name fails the test and gives 0.
    ADD_FAILURE() << "no parameter " << name;
    return 0.0;
}

bool ClapHostedPlugin::selectLayout (uint32_t inputs, uint32_t outputs)
{
    auto* configs = extension<clap_plugin_audio_ports_config_t> (CLAP_EXT_AUDIO_PORTS_CONFIG);

    // Picks the first config whose main channel counts match. The result is false when the
    // extension is missing or nothing matches; otherwise it is the plug-in's answer to select.
    for (uint32_t i = 0; configs != nullptr && i < configs->count (instance); ++i)
    {
        clap_audio_ports_config_t config {};

        if (configs->get (instance, i, &config) && config.main_input_channel_count == inputs
            && config.main_output_channel_count == outputs)
            return configs->select (instance, config.id);
    }

    return false;
}

//==============================================================================
std::optional<std::vector<char>> ClapHostedPlugin::saveState (size_t writePiece)
{
    MemoryOutput output { {}, writePiece };
    clap_ostream_t stream {};
    stream.ctx = &output;
    stream.write = [] (const clap_ostream_t* s, const void* buffer, uint64_t size) -> int64_t
    {
        auto& target = *static_cast<MemoryOutput*> (s->ctx);
        // Short writes: with writePiece 3, a 10-byte write is given 3, and the plug-in must write
        // again for the rest.
        const auto taken = std::min<uint64_t> (size, target.piece);
        target.bytes.insert (target.bytes.end(), static_cast<const char*> (buffer), static_cast<const char*> (buffer) + taken);
        return static_cast<int64_t> (taken);
    };

    auto* state = extension<clap_plugin_state_t> (CLAP_EXT_STATE);

    // Nothing is returned on a missing extension or a failed save, even if some bytes were
    // written.
    if (state == nullptr || ! state->save (instance, &stream))
        return std::nullopt;

    return output.bytes;
}

bool ClapHostedPlugin::loadState (const std::vector<char>& bytes, size_t readPiece, int failAtRead)
{
    MemoryInput input { bytes, 0, readPiece, 0, failAtRead };
    clap_istream_t stream {};
    stream.ctx = &input;
    stream.read = [] (const clap_istream_t* s, void* buffer, uint64_t size) -> int64_t
    {
        auto& source = *static_cast<MemoryInput*> (s->ctx);

        // The failing call is counted too, so failAt 0 fails the very first read. A negative
        // failAt never matches, because reads starts at 0 and only grows.
        if (source.reads++ == source.failAt)
            return -1;

        // Each read gives at most one piece and never more than is left; at the end of the data it
        // gives 0.
        const auto given = std::min<uint64_t> ({ size, source.piece, source.bytes.size() - source.position });
        std::memcpy (buffer, source.bytes.data() + source.position, given);
        source.position += given;
        return static_cast<int64_t> (given);
    };

    auto* state = extension<clap_plugin_state_t> (CLAP_EXT_STATE);
    return state != nullptr && state->load (instance, &stream);
}

//==============================================================================
uint32_t ClapHostedPlugin::parameterCount() const
{
    auto* params = extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);
    // Without the params extension the plug-in is treated as having no parameters.
    return params != nullptr ? params->count (instance) : 0;
}

clap_param_info_t ClapHostedPlugin::parameterInfo (uint32_t index) const
{
    clap_param_info_t info {};
    info.id = CLAP_INVALID_ID;

    // The id is reset after a failed get_info, because the plug-in may have written into info
    // before failing.
    if (auto* params = extension<clap_plugin_params_t> (CLAP_EXT_PARAMS); params == nullptr || ! params->get_info (instance, index, &info))
        info.id = CLAP_INVALID_ID;

    return info;
}

clap_id ClapHostedPlugin::idOf (const std::string& name) const
{
    // Looks up names in order and returns the first match, so duplicate names resolve to the
    // lowest index.
    for (uint32_t i = 0; i < parameterCount(); ++i)
        if (const auto info = parameterInfo (i); name == info.name)
            return info.id;

    return CLAP_INVALID_ID;
}

double ClapHostedPlugin::value (clap_id id) const
{
    // On failure the test fails and -1 is returned, so the value is not mistaken for a real one.
    double result = -1.0;

    if (auto* params = extension<clap_plugin_params_t> (CLAP_EXT_PARAMS); params == nullptr || ! params->get_value (instance, id, &result))
        ADD_FAILURE() << "no value for parameter " << id;

    return result;
}

std::string ClapHostedPlugin::text (clap_id id, double plain) const
{
    // A zero-filled CLAP_NAME_SIZE buffer, so the text ends even if the plug-in writes only part
    // of it.
    char display[CLAP_NAME_SIZE] {};
    auto* params = extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);

    if (params == nullptr || ! params->value_to_text (instance, id, plain, display, sizeof (display)))
        return "<no text>";

    return display;
}

std::optional<double> ClapHostedPlugin::valueFor (clap_id id, const std::string& display) const
{
    double result = 0.0;
    auto* params = extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);

    // Nothing is returned when the extension is missing or the plug-in cannot parse the text.
    if (params == nullptr || ! params->text_to_value (instance, id, display.c_str(), &result))
        return std::nullopt;

    return result;
}

} // namespace tarnwell::clap
