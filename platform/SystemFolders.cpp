/*
 * Checks web addresses for SystemFolders, the same way on every system.
 */
#include "platform/SystemFolders.h"

namespace korvo
{

bool SystemFolders::isWebAddress (const juce::String& address)
{
    if (! (address.startsWithIgnoreCase ("https://") || address.startsWithIgnoreCase ("http://")))
        return false;

    // A space, any control character or DEL anywhere in the address rejects it.
    for (auto c : address)
        if (c <= ' ' || c == 0x7f)
            return false;

    return true;
}

} // namespace korvo
