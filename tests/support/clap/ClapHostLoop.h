#pragma once

#include "formats/clap/ClapApi.h"

#include <functional>
#include <map>
#include <vector>

namespace tarnwell::clap
{

/** The test host's main-thread loop as a plug-in meets it: the file descriptors and timers the
    plug-in registered, watched with poll and fired when due, calling the plug-in back on the
    thread that runs the loop. */
class ClapHostLoop
{
public:
    bool registerFd (int fd, clap_posix_fd_flags_t flags);
    bool modifyFd (int fd, clap_posix_fd_flags_t flags);
    bool unregisterFd (int fd);

    bool registerTimer (uint32_t periodMs, clap_id& id);
    bool unregisterTimer (clap_id id);

    const std::map<int, clap_posix_fd_flags_t>& fds() const noexcept { return watched; }
    std::vector<clap_id> timers() const;

    /** Waits up to maxWaitMs for a ready descriptor or a due timer, and calls the plug-in back
        for each. */
    void runOnce (const clap_plugin_t& plugin, int maxWaitMs);
    /** Runs until the condition holds (checked between rounds) or the time is up; true when it held. */
    bool runUntil (const clap_plugin_t& plugin, const std::function<bool()>& condition, int timeoutMs);
    void runFor (const clap_plugin_t& plugin, int milliseconds);

    /** How often the plug-in was called back. */
    int fdCalls = 0, timerCalls = 0;

private:
    /** Waits up to maxWaitMs for any watched descriptor to be ready, as the system allows, and
        gives those that are with what happened (ClapHostLoopLinux.cpp, ClapHostLoopWindows.cpp). */
    std::vector<std::pair<int, clap_posix_fd_flags_t>> waitForDescriptors (int maxWaitMs) const;

    struct Timer
    {
        uint32_t periodMs;
        double due;
    };

    std::map<int, clap_posix_fd_flags_t> watched;
    std::map<clap_id, Timer> timerList;
    clap_id nextTimer = 1;
};

} // namespace tarnwell::clap
