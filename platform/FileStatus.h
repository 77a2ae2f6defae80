#pragma once

#include <juce_core/juce_core.h>

namespace korvo
{

/** What the system says about one file, asked directly: a plain file or not, and when it was
    last written. The only code that knows which system it runs on: each system has its own
    source file. */
class FileStatus
{
public:
    /** True when a plain file (not a folder) stands at the path; then lastWriteMs receives its
        last-write time in milliseconds since 1970. Linux follows a symbolic link to its target;
        Windows reads the entry itself. */
    static bool getPlainFile (const juce::File& file, juce::int64& lastWriteMs);

    FileStatus() = delete;
};

} // namespace korvo
