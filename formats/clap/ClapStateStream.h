#pragma once

#include "formats/clap/ClapApi.h"

#include <juce_core/juce_core.h>

/** Moves state blobs through the host's CLAP streams. */
class ClapStateStream
{
public:
    /** No state of ours comes near this; a stream that goes on longer is refused. */
    static constexpr size_t maximumSize = 32 * 1024 * 1024;

    /** Writes all of it; false when the host's stream refused any part. */
    static bool write (const clap_ostream_t& stream, const juce::MemoryBlock& data);

    /** Reads to the end of the stream; false on a read error or a stream beyond maximumSize. */
    static bool read (const clap_istream_t& stream, juce::MemoryBlock& data);

    ClapStateStream() = delete;
};
