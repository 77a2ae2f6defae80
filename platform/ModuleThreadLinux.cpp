#include "platform/ModuleThread.h"

#include <pthread.h>

#include <system_error>
#include <thread>

namespace korvo
{

namespace
{
    // Owed by every module thread until it ends: while it is, dlclose leaves this module mapped.
    // The destructor has to be this module's own and not trivial, so that the compiler registers
    // it with the C library (__cxa_thread_atexit), which is what keeps the module.
    struct ModuleHold
    {
        ModuleHold() noexcept;
        ~ModuleHold();

        volatile bool held;
    };

    ModuleHold::ModuleHold() noexcept : held (true) {}
    ModuleHold::~ModuleHold() { held = false; }
}

bool ModuleThread::start (const char* name, std::function<void()> work)
{
    try
    {
        std::thread ([name, work = std::move (work)]
        {
            // Taken before anything else: from here on, closing the module leaves it loaded.
            thread_local ModuleHold hold;

            if (hold.held)
                pthread_setname_np (pthread_self(), name);

            work();
        }).detach();

        return true;
    }
    catch (const std::system_error&)
    {
        return false;
    }
}

} // namespace korvo
