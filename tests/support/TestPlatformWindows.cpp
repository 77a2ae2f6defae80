/*
 * The Windows side of TestPlatform. Environment variables go through _putenv_s. The throw-away
 * home check ends the program unless the shared Documents folder holds a mark file. Folder links
 * are junctions, made by writing mount-point reparse data onto an empty folder. File links are
 * made with CreateSymbolicLinkW and then checked again.
 */
#include "TestPlatform.h"

#include "platform/SystemFolders.h"

#include "platform/WindowsHeaders.h"
#include <winioctl.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace tarnwell::test
{

namespace
{
    // The layout of a junction's reparse data (the mount-point form of REPARSE_DATA_BUFFER).
    struct MountPointHeader
    {
        // The offsets and lengths are in bytes and count into the path buffer that follows the
        // header; the 16-byte header is followed first by the substitute name and then by the
        // print name.
        DWORD tag;
        WORD dataLength, reserved, substituteOffset, substituteLength, printOffset, printLength;
    };
}

void TestPlatform::setEnvironmentVariable (const char* name, const char* value)
{
    // An empty value removes the variable.
    _putenv_s (name, value != nullptr ? value : "");
}

juce::File TestPlatform::useThrowAwayHome (const char*)
{
    const juce::File documents (korvo::SystemFolders::getDocumentsPath());
    const auto mark = documents.getChildFile ("tarnwell-tests-may-write-here");

    // An empty Documents path also stops the run, since there is then no folder to mark.
    if (documents.getFullPathName().isEmpty() || ! mark.existsAsFile())
    {
        std::cerr << "The tests write into the shared Documents folder and run only where it is a throw-away one: "
                  << mark.getFullPathName() << " is missing (scripts/test-windows runs them in a temporary Wine prefix)."
                  << std::endl;
        // Exits with code 2 so the run fails instead of writing into a real user's Documents
        // folder.
        std::exit (2);
    }

    // The whole prefix is thrown away after the run.
    return {};
}

// As "mklink /J" does it.
bool TestPlatform::makeFolderLink (const juce::File& link, const juce::File& target)
{
    // A junction is set on an existing empty folder, so the folder is made first; if it cannot be
    // made, the link fails.
    if (! link.createDirectory())
        return false;

    const std::wstring print (target.getFullPathName().toWideCharPointer());
    const auto substitute = L"\\??\\" + print;
    const auto substituteBytes = (WORD) (substitute.size() * sizeof (wchar_t));
    const auto printBytes = (WORD) (print.size() * sizeof (wchar_t));

    // The header, the two names and a null after each; for the target C:\t this is 16 + 16 + 8 + 4
    // = 44 bytes.
    std::vector<char> data (sizeof (MountPointHeader) + substituteBytes + printBytes + 2 * sizeof (wchar_t), 0);
    auto* header = reinterpret_cast<MountPointHeader*> (data.data());
    header->tag = IO_REPARSE_TAG_MOUNT_POINT;
    // The data length leaves out the tag, the length field and the reserved field, 8 bytes in all,
    // so 44 bytes give 36.
    header->dataLength = (WORD) (data.size() - 8);
    header->substituteLength = substituteBytes;
    // The substitute offset stays 0, and the print name starts after the substitute and its null;
    // for C:\t that is 16 + 2 = 18.
    header->printOffset = (WORD) (substituteBytes + sizeof (wchar_t));
    header->printLength = printBytes;
    std::memcpy (data.data() + sizeof (MountPointHeader), substitute.data(), substituteBytes);
    std::memcpy (data.data() + sizeof (MountPointHeader) + header->printOffset, print.data(), printBytes);

    // The backup-semantics flag is needed to open a folder, and the reparse-point flag opens the
    // folder itself rather than whatever it may lead to.
    const auto handle = CreateFileW (link.getFullPathName().toWideCharPointer(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    DWORD returned = 0;
    const auto made = handle != INVALID_HANDLE_VALUE
                   && DeviceIoControl (handle, FSCTL_SET_REPARSE_POINT, data.data(), (DWORD) data.size(), nullptr, 0,
                                       &returned, nullptr) != FALSE;

    if (handle != INVALID_HANDLE_VALUE)
        CloseHandle (handle);

    // Removes the empty folder made above, so link does not exist after a failure.
    if (! made)
        link.deleteFile();

    return made;
}

bool TestPlatform::makeFileLink (const juce::File& link, const juce::File& target)
{
    // Allowed without the right to make links where Windows is in developer mode. Looked at
    // afterwards: a system can report success without having made the link.
    constexpr DWORD allowUnprivileged = 0x2;
    // No directory flag is passed, so the link made is a file link.
    return CreateSymbolicLinkW (link.getFullPathName().toWideCharPointer(), target.getFullPathName().toWideCharPointer(),
                                allowUnprivileged) != FALSE
        && korvo::SystemFolders::isLink (link);
}

} // namespace tarnwell::test
