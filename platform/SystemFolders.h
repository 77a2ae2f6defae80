#pragma once

#include <juce_core/juce_core.h>

#include <limits>

namespace korvo
{

/** The little the plug-in needs to ask the operating system about its folders, and the handing
    of folders and web addresses to the programs that show them. The only code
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

    /** One entry of a folder. */
    struct Entry
    {
        juce::File file;
        /** A folder, or a link that leads to one. */
        bool isFolder = false;
    };

    /** What the folder holds, not recursive, without the entries made only of dots (".", "..").
        Nothing when the folder cannot be listed. Every name is valid text, whatever the disk
        holds: a name that is not (on Linux, bytes that are not UTF-8) shows the replacement
        character U+FFFD for each bad byte, so it can be shown, but it names nothing that can
        be opened. Reading stops after maxEntries entries (in the order the system gives them),
        so a caller can bound its work in a folder of any size. */
    static juce::Array<Entry> listFolder (const juce::File& folder, int maxEntries = std::numeric_limits<int>::max());

    /** A text that names the folder itself rather than the path to it: two paths that lead to
        one folder (through links, junctions or mounts) give the same text. An empty text when
        the system cannot tell, for instance when the folder cannot be reached. */
    static juce::String getFolderIdentity (const juce::File& folder);

    /** Opens the folder in the system's file manager and returns at once; false when no file
        manager could be started. The path is handed over as it is, never read by a shell. */
    static bool openInFileManager (const juce::File& folder);

    /** Opens a web address (http or https only) in the default browser and returns at once;
        false for any other text, or when no browser could be started. The address is handed
        over as it is, never read by a shell. */
    static bool openWebAddress (const juce::String& address);

    /** Whether the text is an http or https address with no blank or control character in it. */
    static bool isWebAddress (const juce::String& address);

    SystemFolders() = delete;
};

} // namespace korvo
