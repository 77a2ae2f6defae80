/*
 * Answers FileStatus on Linux with a single stat call, which follows symbolic links.
 */
#include "platform/FileStatus.h"

#include <sys/stat.h>

namespace korvo
{

bool FileStatus::getPlainFile (const juce::File& file, juce::int64& lastWriteMs)
{
    const auto path = file.getFullPathName();
    struct stat info {};

    if (path.isEmpty() || stat (path.toRawUTF8(), &info) != 0 || ! S_ISREG (info.st_mode))
        return false;

    // Seconds and nanoseconds become milliseconds: 5 s and 2,500,000 ns give 5002.
    lastWriteMs = static_cast<juce::int64> (info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000;
    return true;
}

} // namespace korvo
