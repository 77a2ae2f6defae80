#pragma once

#include <juce_core/juce_core.h>

namespace korvo
{

/** The little the plug-in needs to ask the operating system about its folders. The only code
    that knows which system it runs on: each system has its own source file. */
class SystemFolders
{
public:
    /** The full path of the documents folder that the maker folder lives in; an empty text when
        the system cannot name one.

        Windows: the shared (all users) Documents folder. Linux: the user's documents folder as
        the XDG user directories name it, else ~/Documents, because the shared folders there are
        not writable by the user. */
    static juce::String getDocumentsPath();

    /** True when what stands at this path leads elsewhere: a symbolic link, or on Windows any
        reparse point such as a junction. Looks at the entry itself, not at its target. */
    static bool isLink (const juce::File& file);

    SystemFolders() = delete;
};

} // namespace korvo
