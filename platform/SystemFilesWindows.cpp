#include "platform/SystemFiles.h"

#include "platform/WindowsHeaders.h"

namespace korvo
{

namespace
{
    juce::String systemTextFor (DWORD error)
    {
        WCHAR* text = nullptr;
        const auto length = FormatMessageW (FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                            nullptr, error, 0, reinterpret_cast<LPWSTR> (&text), 0, nullptr);
        juce::String result;

        if (length > 0 && text != nullptr)
            result = juce::String (text, static_cast<size_t> (length)).trim();

        if (text != nullptr)
            LocalFree (text);

        return result;
    }

    SystemFiles::ReadCheck refusal (DWORD error)
    {
        SystemFiles::ReadCheck check;
        check.systemText = systemTextFor (error);

        switch (error)
        {
            case ERROR_FILE_NOT_FOUND:
            case ERROR_PATH_NOT_FOUND:
            case ERROR_INVALID_NAME:
            case ERROR_BAD_NETPATH:     check.problem = SystemFiles::Problem::missing; break;
            case ERROR_ACCESS_DENIED:
            case ERROR_SHARING_VIOLATION:
            case ERROR_LOCK_VIOLATION:  check.problem = SystemFiles::Problem::denied; break;
            default:                    check.problem = SystemFiles::Problem::other; break;
        }

        return check;
    }
}

SystemFiles::ReadCheck SystemFiles::checkReadable (const juce::File& file)
{
    const auto path = file.getFullPathName();

    if (path.isEmpty())
        return refusal (ERROR_FILE_NOT_FOUND);

    // Looked at before it is opened: a device must not be opened by accident.
    const auto attributes = GetFileAttributesW (path.toWideCharPointer());

    if (attributes == INVALID_FILE_ATTRIBUTES)
        return refusal (GetLastError());

    if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0)
        return { Problem::notAFile, {} };

    const auto handle = CreateFileW (path.toWideCharPointer(), GENERIC_READ,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);

    if (handle == INVALID_HANDLE_VALUE)
        return refusal (GetLastError());

    const auto type = GetFileType (handle);
    CloseHandle (handle);

    if (type != FILE_TYPE_DISK)
        return { Problem::notAFile, {} };

    return {};
}

juce::File SystemFiles::resolveLinks (const juce::File& file)
{
    const auto path = file.getFullPathName();

    if (path.isEmpty())
        return {};

    // Opened only to ask where it leads: no access rights, folders allowed.
    const auto handle = CreateFileW (path.toWideCharPointer(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);

    if (handle == INVALID_HANDLE_VALUE)
        return {};

    juce::HeapBlock<WCHAR> buffer;
    DWORD length = GetFinalPathNameByHandleW (handle, nullptr, 0, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    juce::String resolved;

    if (length > 0)
    {
        buffer.calloc (length + 1);

        if (GetFinalPathNameByHandleW (handle, buffer, length + 1, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS) <= length)
            resolved = juce::String (buffer.get());
    }

    CloseHandle (handle);

    // The answer carries the long-path prefix: \\?\C:\... or \\?\UNC\server\share\...
    if (resolved.startsWith ("\\\\?\\UNC\\"))
        resolved = "\\\\" + resolved.substring (8);
    else if (resolved.startsWith ("\\\\?\\"))
        resolved = resolved.substring (4);

    return resolved.isNotEmpty() ? juce::File (resolved) : juce::File();
}

bool SystemFiles::createNewFile (const juce::File& file)
{
    const auto path = file.getFullPathName();

    if (path.isEmpty())
        return false;

    // CREATE_NEW alone follows a symbolic link or a junction that leads nowhere and makes the
    // file it names. Opened as the reparse point itself, the link counts as the file that is
    // already there, and the call fails.
    const auto handle = CreateFileW (path.toWideCharPointer(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);

    if (handle == INVALID_HANDLE_VALUE)
        return false;

    CloseHandle (handle);
    return true;
}

bool SystemFiles::moveToTrash (const juce::File& file)
{
    // JUCE hands the file to the shell's recycle bin (undo allowed, no dialog).
    return file.existsAsFile() && file.moveToTrash() && ! file.exists();
}

} // namespace korvo
