#include "platform/ModuleThread.h"

#include "platform/WindowsHeaders.h"

#include <memory>

namespace korvo
{

namespace
{
    struct Start
    {
        std::function<void()> work;
        HMODULE module;
    };

    DWORD WINAPI runThenLetGo (void* parameter)
    {
        HMODULE module = nullptr;

        {
            const std::unique_ptr<Start> start (static_cast<Start*> (parameter));
            module = start->module;
            start->work();
        }

        // The last call: when the host has freed the module meanwhile, this unloads it, and the
        // thread never returns into it.
        FreeLibraryAndExitThread (module, 0);
    }
}

bool ModuleThread::start (const char*, std::function<void()> work)
{
    // A reference of the thread's own, so that a host's FreeLibrary leaves the module loaded.
    HMODULE module = nullptr;

    if (! GetModuleHandleExW (GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR> (&runThenLetGo), &module))
        return false;

    auto start = std::make_unique<Start>();
    start->work = std::move (work);
    start->module = module;

    if (auto* thread = CreateThread (nullptr, 0, runThenLetGo, start.get(), 0, nullptr))
    {
        start.release();
        CloseHandle (thread);
        return true;
    }

    FreeLibrary (module);
    return false;
}

} // namespace korvo
