#pragma once

#include "formats/clap/ClapApi.h"
#include "support/clap/ClapHostLoop.h"
#include "support/clap/ClapInputEvents.h"
#include "support/clap/ClapOutputEvents.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tarnwell::clap
{

using Channels = std::vector<std::vector<float>>;

/** A test host's side of one plug-in instance: the host interface the plug-in sees (with the
    params, latency, state, thread-check and audio-ports-config extensions, and the gui,
    timer-support and posix-fd-support ones it offers), what the plug-in asked of it, and the
    calls a host makes. The thread that makes the object is the main thread, which runs the
    host's loop; process marks the calling thread as the audio thread while it runs. Every host
    function the plug-in calls on a thread CLAP does not allow is noted as a violation. */
class ClapHostedPlugin
{
public:
    /** Creates and initialises the plug-in through a module's factory. */
    ClapHostedPlugin (const clap_plugin_factory_t& factory, const char* pluginId = "com.Velmora.Tarnwell");
    /** An instance made by a function of the test's own (an adapter hosted in-process). */
    explicit ClapHostedPlugin (const std::function<const clap_plugin_t* (const clap_host_t*)>& create);
    ~ClapHostedPlugin();

    /** Null when the plug-in could not be created or refused init. */
    const clap_plugin_t* plugin() const noexcept { return instance; }

    template <typename Extension>
    const Extension* extension (const char* id) const
    {
        return instance != nullptr ? static_cast<const Extension*> (instance->get_extension (instance, id)) : nullptr;
    }

    //==============================================================================
    bool activate (double sampleRate, uint32_t maximumFrames);
    void deactivate();
    bool isActive() const noexcept { return active; }

    /** One block. The input channels may be the output channels themselves. */
    clap_process_status process (const std::vector<const float*>& inputs, const std::vector<float*>& outputs,
                                 uint32_t frames, const ClapInputEvents* events = nullptr,
                                 ClapOutputEvents* outEvents = nullptr,
                                 const clap_event_transport_t* transport = nullptr);

    /** Gives the events of the block that starts at this sample of the signal. */
    using BlockEvents = std::function<void (int64_t start, uint32_t frames, ClapInputEvents& events)>;

    /** Fills in the transport at the start of the block that starts at this sample of the
        signal; false for a block without one. */
    using BlockTransport = std::function<bool (int64_t start, clap_event_transport_t& transport)>;

    /** Plays a signal through in blocks of the given sizes (repeated as needed), with the events
        and transport each block gets; returns the output channels. */
    Channels play (const Channels& input, int numOutputs, const std::vector<uint32_t>& blockSizes,
                   const BlockEvents& events = {}, const BlockTransport& transport = {});

    /** Host automation outside processing. */
    void flush (const ClapInputEvents& events, ClapOutputEvents* out = nullptr);
    /** Sets one parameter, by name, to a plain value through flush. */
    void set (const std::string& name, double plain);
    /** The plain value of a parameter, by name, for a normalised value (0 to 1, as a VST3 host
        speaks): a stepped parameter takes the nearest step. */
    double plainFor (const std::string& name, double normalised) const;

    /** Picks the audio-ports configuration with these channel counts; false when there is none. */
    bool selectLayout (uint32_t inputs, uint32_t outputs);

    //==============================================================================
    /** The state the plug-in saves, written to the stream in pieces of at most writePiece bytes;
        nothing when the plug-in reports a failure. */
    std::optional<std::vector<char>> saveState (size_t writePiece = 1 << 20);
    /** Loads a state, handing it out in pieces of at most readPiece bytes; the read numbered
        failAtRead (from 0) reports a read error instead. */
    bool loadState (const std::vector<char>& state, size_t readPiece = 4096, int failAtRead = -1);

    //==============================================================================
    uint32_t parameterCount() const;
    clap_param_info_t parameterInfo (uint32_t index) const;
    /** The id of the parameter with this name, or CLAP_INVALID_ID. */
    clap_id idOf (const std::string& name) const;
    double value (clap_id id) const;
    std::string text (clap_id id, double value) const;
    std::optional<double> valueFor (clap_id id, const std::string& text) const;

    //==============================================================================
    /** What the plug-in asked of the host. */
    struct Requests
    {
        /** restartOffMainThread: those of the restarts asked for on another thread, which a
            host may drop. */
        std::atomic<int> restart { 0 }, restartOffMainThread { 0 }, process { 0 }, callback { 0 }, flush { 0 }, rescan { 0 },
                         latencyChanged { 0 }, markDirty { 0 }, portsConfigRescan { 0 },
                         resize { 0 }, hintsChanged { 0 }, show { 0 }, hide { 0 }, closed { 0 };
        std::atomic<uint32_t> rescanFlags { 0 }, resizeWidth { 0 }, resizeHeight { 0 };
    };

    Requests requests;

    /** The host extensions for the editor that the host offers (before the plug-in asks). */
    struct Offers
    {
        bool gui = true, timers = true, fds = true;
    };

    Offers offers;

    /** The host's answer to the editor's own resize (true: the host window follows). */
    std::function<bool (uint32_t width, uint32_t height)> answerResize = [] (uint32_t, uint32_t) { return true; };

    /** The descriptors and timers the plug-in registered. */
    ClapHostLoop loop;

    /** The host's main thread taking up what the plug-in asked for since it last did: one
        on_main_thread for the callbacks asked for, then, when a restart was asked for on the
        main thread, a deactivation and an activation at the same rate and size. Restarts asked
        for on another thread are dropped, as some hosts drop them; restartsToIgnore more are
        dropped first, as a busy host may. Returns whether it restarted the plug-in. */
    bool answerRequests();
    int restartsToIgnore = 0;

    /** Runs the host's loop until the condition holds or the time is up; true when it held. */
    bool runUntil (const std::function<bool()>& condition, int timeoutMs = 20000);
    void runFor (int milliseconds);

    /** The host functions the plug-in called on a thread CLAP does not allow for them. */
    std::vector<std::string> threadViolations() const;

    std::thread::id mainThread() const noexcept { return main; }

    ClapHostedPlugin (const ClapHostedPlugin&) = delete;
    ClapHostedPlugin& operator= (const ClapHostedPlugin&) = delete;

private:
    struct HostCallbacks;

    void setUpHost();
    void initialise (const clap_plugin_t* created);
    void noteViolation (const char* what);
    bool onMainThread() const noexcept { return std::this_thread::get_id() == main; }
    bool onAudioThread() const noexcept { return std::this_thread::get_id() == audio.load(); }

    clap_host_t host {};
    const clap_plugin_t* instance = nullptr;
    bool active = false;
    double activeRate = 0.0;
    uint32_t activeFrames = 0;
    int callbacksAnswered = 0, restartsAnswered = 0;
    std::thread::id main = std::this_thread::get_id();
    std::atomic<std::thread::id> audio {};
    int64_t steadyTime = 0;

    mutable std::mutex violationLock;
    std::vector<std::string> violations;
};

} // namespace tarnwell::clap
