#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tarnwell::test
{
    // Tests run as root, and root passes over file permissions. This takes that right away from
    // the calling thread (the message thread, where the browser lists and the window loads), so
    // a folder or file that may not be read is refused exactly as it is for any user; the right
    // is given back at the end. For an ordinary user it changes nothing.
    class ScopedOrdinaryFileAccess
    {
    public:
        ScopedOrdinaryFileAccess()
        {
            header.version = _LINUX_CAPABILITY_VERSION_3;
            header.pid = 0;

            if (syscall (SYS_capget, &header, saved) != 0)
                return;

            __user_cap_data_struct reduced[2] = { saved[0], saved[1] };

            for (const int capability : { CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH })
                reduced[capability / 32].effective &= ~(1u << (capability % 32));

            changed = syscall (SYS_capset, &header, reduced) == 0;
        }

        ~ScopedOrdinaryFileAccess()
        {
            if (changed)
                syscall (SYS_capset, &header, saved);
        }

        ScopedOrdinaryFileAccess (const ScopedOrdinaryFileAccess&) = delete;
        ScopedOrdinaryFileAccess& operator= (const ScopedOrdinaryFileAccess&) = delete;

    private:
        __user_cap_header_struct header {};
        __user_cap_data_struct saved[2] {};
        bool changed = false;
    };
}
