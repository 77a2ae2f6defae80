#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>

/** Parameter changes the plug-in makes itself (its editor's gestures and values), on their way
    to the host: written on the main thread, read where the host takes them, inside process or
    flush. Fixed in size, so the reading side neither allocates nor locks. */
class ClapParameterQueue
{
public:
    enum class Kind : juce::uint8 { gestureBegin, value, gestureEnd };

    struct Change
    {
        int index = 0;
        Kind kind = Kind::value;
        float normalised = 0.0f;
    };

    static constexpr int capacity = 1024;

    /** Any thread but the audio thread. False when the queue is full: the change is lost and
        overflowed() says so once. */
    bool push (const Change& change);

    /** Hands the changes in order to send, which answers false when it could not take one;
        that one and those after it stay queued. The single reader: process or flush. */
    template <typename Send>
    void drain (Send&& send)
    {
        int start1, size1, start2, size2;
        fifo.prepareToRead (fifo.getNumReady(), start1, size1, start2, size2);
        int taken = 0;

        for (int i = 0; i < size1 + size2; ++i)
        {
            if (! send (slots[(size_t) (i < size1 ? start1 + i : start2 + i - size1)]))
                break;

            ++taken;
        }

        fifo.finishedRead (taken);
    }

    /** Whether a change was lost since the last call. */
    bool overflowed() noexcept { return lost.exchange (false); }

private:
    juce::AbstractFifo fifo { capacity };
    std::array<Change, capacity> slots;
    juce::CriticalSection writers;
    std::atomic<bool> lost { false };
};
