#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>

namespace tarnwell::test
{

/** How many threads of this process go by this name (as they named themselves). */
inline int threadsNamed (const std::string& name)
{
    int count = 0;
    std::error_code ignored;

    for (const auto& task : std::filesystem::directory_iterator ("/proc/self/task", ignored))
    {
        std::ifstream comm (task.path() / "comm");
        std::string threadName;

        if (std::getline (comm, threadName) && threadName == name)
            ++count;
    }

    return count;
}

/** Waits (bounded) until no thread of this process goes by this name; true when none does. */
inline bool waitUntilNoThreadNamed (const std::string& name, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;

    while (threadsNamed (name) > 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for (std::chrono::milliseconds (10));

    return threadsNamed (name) == 0;
}

} // namespace tarnwell::test
