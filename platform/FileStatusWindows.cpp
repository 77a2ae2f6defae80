/*
 * Answers FileStatus on Windows from the entry's attributes alone, without opening the file;
 * anything not marked as a directory counts as a plain file.
 */
#include "platform/FileStatus.h"

#include "platform/WindowsHeaders.h"

namespace korvo
{

bool FileStatus::getPlainFile (const juce::File& file, juce::int64& lastWriteMs)
{
    const auto path = file.getFullPathName();
    WIN32_FILE_ATTRIBUTE_DATA data {};

    if (path.isEmpty() || ! GetFileAttributesExW (path.toWideCharPointer(), GetFileExInfoStandard, &data)
        || (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return false;

    // FILETIME counts 100 ns steps since 1601; 11644473600 s lie between 1601 and 1970.
    const auto ticks = (static_cast<juce::int64> (data.ftLastWriteTime.dwHighDateTime) << 32)
                     | static_cast<juce::int64> (data.ftLastWriteTime.dwLowDateTime);
    // Ticks become milliseconds, then shift from 1601 to 1970: a time of 1970 itself,
    // 116444736000000000 ticks, gives 0.
    lastWriteMs = ticks / 10000 - static_cast<juce::int64> (11644473600) * 1000;
    return true;
}

} // namespace korvo
