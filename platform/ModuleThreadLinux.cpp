#include "platform/ModuleThread.h"

#include <pthread.h>

#include <future>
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
    // Until the new thread holds the module, a host that unloads it would leave the thread to
    // start in code that is gone: the caller waits for the hold (the thread's first step).
    std::promise<void> holding;
    auto held = holding.get_future();

    try
    {
        std::thread ([name, work = std::move (work), holding = std::move (holding)]() mutable
        {
            // Taken before anything else: from here on, closing the module leaves it loaded.
            thread_local ModuleHold hold;
            holding.set_value();

            if (hold.held)
                pthread_setname_np (pthread_self(), name);

            work();
        }).detach();
    }
    catch (const std::system_error&)
    {
        return false;
    }

    held.wait();
    return true;
}

} // namespace korvo
