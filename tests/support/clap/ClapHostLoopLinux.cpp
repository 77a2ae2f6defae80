/*
 * Waits on the watched descriptors with poll(). CLAP read and write flags map to POLLIN and
 * POLLOUT, and the returned events map back. CLAP_POSIX_FD_ERROR is never asked for but is
 * reported when poll flags an error, a hang-up or an invalid descriptor.
 */
#include "support/clap/ClapHostLoop.h"

#include <poll.h>

namespace tarnwell::clap
{

namespace
{
    short eventsFor (clap_posix_fd_flags_t flags)
    {
        // No error bit is requested, because poll reports those conditions without being asked.
        return (short) (((flags & CLAP_POSIX_FD_READ) != 0 ? (int) POLLIN : 0) | ((flags & CLAP_POSIX_FD_WRITE) != 0 ? (int) POLLOUT : 0));
    }

    clap_posix_fd_flags_t flagsFor (short revents)
    {
        return ((revents & POLLIN) != 0 ? (clap_posix_fd_flags_t) CLAP_POSIX_FD_READ : 0u)
             | ((revents & POLLOUT) != 0 ? (clap_posix_fd_flags_t) CLAP_POSIX_FD_WRITE : 0u)
             | ((revents & (POLLERR | POLLHUP | POLLNVAL)) != 0 ? (clap_posix_fd_flags_t) CLAP_POSIX_FD_ERROR : 0u);
    }
}

std::vector<std::pair<int, clap_posix_fd_flags_t>> ClapHostLoop::waitForDescriptors (int maxWaitMs) const
{
    std::vector<pollfd> descriptors;

    // revents starts at 0, so an entry poll does not mark is not reported. With nothing watched,
    // poll gets zero entries and only waits for the timeout.
    for (auto& [fd, flags] : watched)
        descriptors.push_back ({ fd, eventsFor (flags), 0 });

    ::poll (descriptors.data(), descriptors.size(), maxWaitMs);

    std::vector<std::pair<int, clap_posix_fd_flags_t>> ready;

    // Only descriptors with some event are returned, each paired with its translated flags.
    for (auto& descriptor : descriptors)
        if (descriptor.revents != 0)
            ready.emplace_back (descriptor.fd, flagsFor (descriptor.revents));

    return ready;
}

} // namespace tarnwell::clap
