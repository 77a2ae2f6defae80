/*
 * Keeps the bookkeeping of the test host's main-thread loop. Descriptors live in `watched`, keyed
 * by fd. Timers live in timerList, keyed by ids that only grow, with due times in milliseconds on
 * the high-resolution counter. runOnce waits until the earliest timer or maxWaitMs through the
 * platform's waitForDescriptors, then calls the plug-in's on_fd and on_timer. runUntil repeats
 * runOnce in rounds of at most 5 ms, and runFor is runUntil with a time condition.
 */
#include "support/clap/ClapHostLoop.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace tarnwell::clap
{

namespace
{
    double now()
    {
        return juce::Time::getMillisecondCounterHiRes();
    }
}

bool ClapHostLoop::registerFd (int fd, clap_posix_fd_flags_t flags)
{
    // Refuses a negative fd, empty flags and an fd already watched; a duplicate leaves the first
    // flags in place.
    return fd >= 0 && flags != 0 && watched.emplace (fd, flags).second;
}

bool ClapHostLoop::modifyFd (int fd, clap_posix_fd_flags_t flags)
{
    const auto found = watched.find (fd);

    // Only a watched fd can be changed, and never to empty flags.
    if (found == watched.end() || flags == 0)
        return false;

    found->second = flags;
    return true;
}

bool ClapHostLoop::unregisterFd (int fd)
{
    return watched.erase (fd) == 1;
}

bool ClapHostLoop::registerTimer (uint32_t periodMs, clap_id& id)
{
    // As hosts do, a period too short for a main thread is lengthened.
    const auto period = std::max<uint32_t> (periodMs, 10);
    // Ids start at 1 and are never reused, since nextTimer only grows.
    id = nextTimer++;
    // The first firing is one period after registration: a 1 ms request is lengthened to 10 and
    // first falls due about 10 ms later.
    timerList.emplace (id, Timer { period, now() + period });
    return true;
}

bool ClapHostLoop::unregisterTimer (clap_id id)
{
    return timerList.erase (id) == 1;
}

std::vector<clap_id> ClapHostLoop::timers() const
{
    std::vector<clap_id> ids;

    for (auto& timer : timerList)
        ids.push_back (timer.first);

    return ids;
}

void ClapHostLoop::runOnce (const clap_plugin_t& plugin, int maxWaitMs)
{
    auto wait = (double) maxWaitMs;
    const auto start = now();

    // The wait shrinks to the earliest due timer. With maxWaitMs 5 and a timer due in 2.3 ms it
    // becomes 2.3, rounded up to 3; an overdue timer gives a negative wait, which is clamped to 0.
    for (auto& timer : timerList)
        wait = std::min (wait, timer.second.due - start);

    const auto ready = waitForDescriptors (std::max (0, (int) std::ceil (wait)));

    // A callback may register or drop descriptors and timers: each is checked before its call.
    const auto* fdSupport = static_cast<const clap_plugin_posix_fd_support_t*> (plugin.get_extension (&plugin, CLAP_EXT_POSIX_FD_SUPPORT));

    // `ready` is a copy, so a callback that drops a descriptor does not disturb this loop. A
    // dropped descriptor is skipped by the `watched` check, and a plug-in without the extension is
    // never called.
    for (auto& [fd, flags] : ready)
    {
        if (watched.count (fd) == 0 || fdSupport == nullptr)
            continue;

        ++fdCalls;
        fdSupport->on_fd (&plugin, fd, flags);
    }

    const auto* timerSupport = static_cast<const clap_plugin_timer_support_t*> (plugin.get_extension (&plugin, CLAP_EXT_TIMER_SUPPORT));

    // timers() returns a copy of the ids, because on_timer may register or unregister timers and
    // so invalidate iterators into timerList.
    for (auto id : timers())
    {
        const auto found = timerList.find (id);

        if (found == timerList.end() || found->second.due > now() || timerSupport == nullptr)
            continue;

        // The next due time is counted from now, not from the old due time, so a late round fires
        // once instead of catching up. It is set before the callback so the callback sees it.
        found->second.due = now() + found->second.periodMs;
        ++timerCalls;
        timerSupport->on_timer (&plugin, id);
    }
}

bool ClapHostLoop::runUntil (const clap_plugin_t& plugin, const std::function<bool()>& condition, int timeoutMs)
{
    const auto end = now() + timeoutMs;

    while (! condition())
    {
        if (now() > end)
            return false;

        runOnce (plugin, 5);
    }

    return true;
}

void ClapHostLoop::runFor (const clap_plugin_t& plugin, int milliseconds)
{
    const auto end = now() + milliseconds;
    // The timeout is a second longer than the run, so the time condition, not the timeout, ends
    // it.
    runUntil (plugin, [&] { return now() >= end; }, milliseconds + 1000);
}

} // namespace tarnwell::clap
