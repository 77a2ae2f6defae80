#include "platform/SystemFolders.h"

#include "platform/WindowsHeaders.h"
#include <shlobj.h>

#ifdef _MSC_VER
 #pragma comment (lib, "shell32.lib")
#endif

namespace korvo
{

juce::String SystemFolders::getDocumentsPath()
{
    // The shared Documents folder, so that every user and every host finds the same presets.
    WCHAR path[MAX_PATH + 1] = {};

    if (SHGetSpecialFolderPathW (nullptr, path, CSIDL_COMMON_DOCUMENTS, FALSE))
        return juce::String (path);

    return {};
}

bool SystemFolders::isLink (const juce::File& file)
{
    const auto path = file.getFullPathName();

    if (path.isEmpty())
        return false;

    const auto attributes = GetFileAttributesW (path.toWideCharPointer());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

juce::Array<SystemFolders::Entry> SystemFolders::listFolder (const juce::File& folder, int maxEntries)
{
    // Names come from the system as UTF-16 and always make text here.
    juce::Array<Entry> entries;

    for (const auto& found : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
    {
        if (entries.size() >= maxEntries)
            break;

        entries.add ({ found.getFile(), found.isDirectory() });
    }

    return entries;
}

juce::String SystemFolders::getFolderIdentity (const juce::File& folder)
{
    const auto path = folder.getFullPathName();

    if (path.isEmpty())
        return {};

    // The volume and the file index name the folder itself, whichever links or junctions lead
    // to it. Opening a folder needs the backup-semantics flag; no access right is asked for.
    const auto handle = CreateFileW (path.toWideCharPointer(), FILE_READ_ATTRIBUTES,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);

    if (handle == INVALID_HANDLE_VALUE)
        return {};

    BY_HANDLE_FILE_INFORMATION information {};
    const auto known = GetFileInformationByHandle (handle, &information) != FALSE;
    CloseHandle (handle);

    if (! known || (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        return {};

    return juce::String::toHexString (static_cast<juce::int64> (information.dwVolumeSerialNumber)) + ":"
         + juce::String::toHexString (static_cast<juce::int64> (information.nFileIndexHigh)) + ":"
         + juce::String::toHexString (static_cast<juce::int64> (information.nFileIndexLow));
}

bool SystemFolders::openInFileManager (const juce::File& folder)
{
    // The shell opens the folder itself in Explorer; the path is passed as it is, not parsed.
    return folder.isDirectory() && folder.startAsProcess();
}

bool SystemFolders::openWebAddress (const juce::String& address)
{
    // The shell's own launcher, not a command line: the address is passed as it is.
    return isWebAddress (address) && juce::URL (address).launchInDefaultBrowser();
}

} // namespace korvo
