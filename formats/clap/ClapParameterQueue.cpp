#include "formats/clap/ClapParameterQueue.h"

bool ClapParameterQueue::push (const Change& change)
{
    // One writer at a time keeps the queue's single-writer rule; the reader never waits here.
    const juce::ScopedLock lock (writers);
    const auto scope = fifo.write (1);

    if (scope.blockSize1 + scope.blockSize2 == 0)
    {
        lost = true;
        return false;
    }

    slots[(size_t) (scope.blockSize1 > 0 ? scope.startIndex1 : scope.startIndex2)] = change;
    return true;
}
