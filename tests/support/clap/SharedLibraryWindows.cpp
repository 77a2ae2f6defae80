/*
 * Opens a module on Windows. It converts the UTF-8 path to UTF-16 and calls LoadLibraryW, looks up
 * exports with GetProcAddress, and frees the module when the object goes. Failures are kept as
 * text in problem.
 */
#include "support/clap/SharedLibrary.h"

#include "platform/WindowsHeaders.h"

namespace tarnwell::clap
{

SharedLibrary::SharedLibrary (const std::string& path)
{
    // The wide form of the path, so that any name opens, whatever the system's code page.
    const auto length = MultiByteToWideChar (CP_UTF8, MB_ERR_INVALID_CHARS, path.c_str(), -1, nullptr, 0);
    // With -1 as the source length, the count includes the terminating null, e.g. 6 for "a.dll".
    // Invalid UTF-8 gives 0, and the buffer always keeps at least one element.
    std::wstring widePath ((size_t) (length > 0 ? length : 1), L'\0');

    if (length <= 0 || MultiByteToWideChar (CP_UTF8, MB_ERR_INVALID_CHARS, path.c_str(), -1, widePath.data(), length) != length)
    {
        problem = "the path is not UTF-8: " + path;
        return;
    }

    handle = LoadLibraryW (widePath.c_str());

    if (handle == nullptr)
        problem = "LoadLibraryW failed with error " + std::to_string (GetLastError()) + ": " + path;
}

SharedLibrary::~SharedLibrary()
{
    if (handle != nullptr)
        FreeLibrary (static_cast<HMODULE> (handle));
}

void* SharedLibrary::symbol (const char* name) const
{
    return handle != nullptr ? reinterpret_cast<void*> (GetProcAddress (static_cast<HMODULE> (handle), name)) : nullptr;
}

} // namespace tarnwell::clap
