#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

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

} // namespace tarnwell::test
