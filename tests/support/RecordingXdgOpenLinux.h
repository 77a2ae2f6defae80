#pragma once

#include "support/TestSupport.h"

#include <sys/stat.h>

namespace tarnwell::test
{

/** Stands in for xdg-open while it lives: PATH leads only to a script of that name, which notes
    its arguments (their count, then one per line) in a file instead of opening anything. */
class RecordingXdgOpen
{
public:
    explicit RecordingXdgOpen (const juce::File& scratchFolder)
        : bin (scratchFolder.getChildFile ("bin")),
          record (scratchFolder.getChildFile ("record"))
    {
        bin.createDirectory();
        bin.getChildFile ("xdg-open").replaceWithText ("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$BROWSER_TEST_RECORD.part\"\n"
                                                        "/bin/mv \"$BROWSER_TEST_RECORD.part\" \"$BROWSER_TEST_RECORD\"\n",
                                                        false, false, "\n");
        chmod (bin.getChildFile ("xdg-open").getFullPathName().toRawUTF8(), 0755);
    }

    /** Written whole once the script ran. */
    const juce::File& getRecord() const noexcept { return record; }

private:
    juce::File bin, record;
    ScopedEnvironmentVariable path { "PATH", bin.getFullPathName().toRawUTF8() };
    ScopedEnvironmentVariable recordFile { "BROWSER_TEST_RECORD", record.getFullPathName().toRawUTF8() };
};

} // namespace tarnwell::test
