/*
 * Captures the process's standard error, the loaded module's reports included, by pointing
 * descriptor 2 at a temporary file. takeNew flushes, reads whatever was appended since the last
 * read, and writes it on to the saved real descriptor so it still reaches the console. The
 * destructor takes the rest and then puts the real descriptor back.
 */
#include "PluginReports.h"

#include <cstdio>
#include <iostream>
#include <unistd.h>

namespace tarnwell::host
{

// Standard error goes to a file that is read back from where the last read stopped.
struct PluginReports::Capture
{
    std::FILE* file = nullptr;
    int realStandardError = -1;
    off_t readSoFar = 0;
};

PluginReports::PluginReports() : capture (std::make_unique<Capture>())
{
    capture->file = std::tmpfile();
    // The real descriptor is duplicated first so it can be restored later and so captured text can
    // still be echoed to it.
    capture->realStandardError = dup (STDERR_FILENO);

    // If no temporary file could be made, standard error stays untouched and takeNew returns
    // nothing.
    if (capture->file != nullptr)
        dup2 (fileno (capture->file), STDERR_FILENO);
}

PluginReports::~PluginReports()
{
    takeNew();
    dup2 (capture->realStandardError, STDERR_FILENO);
    close (capture->realStandardError);

    if (capture->file != nullptr)
        std::fclose (capture->file);
}

std::string PluginReports::takeNew()
{
    std::string text;

    if (capture->file == nullptr)
        return text;

    // Both the C++ and the C stream buffers are flushed, so text that is still buffered is in the
    // file before its size is measured.
    std::cerr.flush();
    std::fflush (stderr);
    // pread below leaves the file offset at this end, so later writes to standard error keep
    // appending after what was read.
    const auto end = lseek (fileno (capture->file), 0, SEEK_END);

    if (end > capture->readSoFar)
    {
        text.resize (static_cast<size_t> (end - capture->readSoFar));
        const auto got = pread (fileno (capture->file), text.data(), text.size(), capture->readSoFar);
        // On a short or failed read, readSoFar advances only by the bytes actually got.
        text.resize (got > 0 ? static_cast<size_t> (got) : 0);
        capture->readSoFar += static_cast<off_t> (text.size());

        // Everything still reaches the console.
        [[maybe_unused]] const auto written = write (capture->realStandardError, text.data(), text.size());
    }

    return text;
}

} // namespace tarnwell::host
