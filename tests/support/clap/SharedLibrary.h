#pragma once

#include <string>

namespace tarnwell::clap
{

/** A module file opened as a host opens a plug-in, and the symbols it exports. The module keeps
    its own copy of everything it links (on Linux it is opened local to itself). Each system has
    its own source file. */
class SharedLibrary
{
public:
    /** Opens the module at this path (UTF-8). */
    explicit SharedLibrary (const std::string& path);
    ~SharedLibrary();

    bool isOpen() const noexcept { return handle != nullptr; }

    /** Why the module did not open, as the system tells it; empty when it did. */
    const std::string& error() const noexcept { return problem; }

    /** An exported symbol (function or data), or null. */
    void* symbol (const char* name) const;

    SharedLibrary (const SharedLibrary&) = delete;
    SharedLibrary& operator= (const SharedLibrary&) = delete;

private:
    void* handle = nullptr;
    std::string problem;
};

} // namespace tarnwell::clap
