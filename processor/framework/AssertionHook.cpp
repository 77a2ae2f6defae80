/*
 * Sends each failed assertion to one handler shared by the whole process. The handler is held in
 * an atomic, so it can be installed on one thread and raised on another.
 */
#include "processor/framework/AssertionHook.h"

#include <atomic>

namespace korvo
{

namespace
{
    std::atomic<AssertionHook::Handler> installedHandler { nullptr };
}

void AssertionHook::raised (const char* file, int line) noexcept
{
    if (auto* handler = installedHandler.load())
        handler (file, line);
}

AssertionHook::Handler AssertionHook::setHandler (Handler handler) noexcept
{
    return installedHandler.exchange (handler);
}

} // namespace korvo
