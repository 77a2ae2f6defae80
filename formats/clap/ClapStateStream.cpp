#include "formats/clap/ClapStateStream.h"

bool ClapStateStream::write (const clap_ostream_t& stream, const juce::MemoryBlock& data)
{
    if (stream.write == nullptr)
        return false;

    auto* bytes = static_cast<const char*> (data.getData());
    size_t written = 0;

    while (written < data.getSize())
    {
        const auto result = stream.write (&stream, bytes + written, data.getSize() - written);

        // A stream may take less than offered; one that takes nothing at all would never finish.
        if (result <= 0 || static_cast<juce::uint64> (result) > data.getSize() - written)
            return false;

        written += static_cast<size_t> (result);
    }

    return true;
}

bool ClapStateStream::read (const clap_istream_t& stream, juce::MemoryBlock& data)
{
    data.reset();

    if (stream.read == nullptr)
        return false;

    // The block grows ahead of the pieces, not by each one: a host may hand the state over in small
    // pieces, and where the allocator moves a growing block (as the Windows heap does) the state
    // would be copied over and over. The stream trims the block to what was read when it goes.
    juce::MemoryOutputStream received (data, false);
    char buffer[4096];

    for (;;)
    {
        const auto result = stream.read (&stream, buffer, sizeof (buffer));

        if (result == 0)
            return true;

        if (result < 0 || static_cast<juce::uint64> (result) > sizeof (buffer)
            || received.getDataSize() + static_cast<size_t> (result) > maximumSize)
            return false;

        received.write (buffer, static_cast<size_t> (result));
    }
}
