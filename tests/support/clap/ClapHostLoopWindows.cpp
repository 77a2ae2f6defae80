#include "platform/WindowsHeaders.h"

#include "support/clap/ClapHostLoop.h"

namespace tarnwell::clap
{

// Windows hosts watch no descriptors: while it waits, the host's thread pumps its window
// messages, which serve the editor's windows there.
std::vector<std::pair<int, clap_posix_fd_flags_t>> ClapHostLoop::waitForDescriptors (int maxWaitMs) const
{
    MsgWaitForMultipleObjects (0, nullptr, FALSE, (DWORD) maxWaitMs, QS_ALLINPUT);

    MSG message;

    while (PeekMessageW (&message, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage (&message);
        DispatchMessageW (&message);
    }

    return {};
}

} // namespace tarnwell::clap
