#pragma once

#include <functional>

namespace korvo
{

/** A thread that may outlive whatever started it, up to the unloading of this module: it holds
    the module loaded until its last step has run. A host can then unload the module at any time
    without waiting for the thread, and no code of the module runs after the module is gone: the
    module goes when the thread lets go of it (or at exit). Each system has its own source file.

    Linux: the thread owes the module a thread-local destructor, and the C library unloads no
    module that a running thread still owes one. Windows: the thread holds a reference to the
    module and drops it with its very last call, FreeLibraryAndExitThread. */
class ModuleThread
{
public:
    /** Starts a thread of this name (at most 15 characters) that runs work once and ends.
        Returns once the thread holds the module (on Linux it waits for the thread's first step,
        a matter of microseconds), so that a host may unload the module right after. False when
        no thread could be started; work is then not run. */
    static bool start (const char* name, std::function<void()> work);

    ModuleThread() = delete;
};

} // namespace korvo
