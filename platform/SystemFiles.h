#pragma once

#include <juce_core/juce_core.h>

namespace korvo
{

/** What the plug-in asks the operating system about single files. Each system has its own
    source file. */
class SystemFiles
{
public:
    enum class Problem
    {
        none,       // a plain file that this process may open for reading
        missing,    // nothing stands at the path (or a folder on the way is missing)
        notAFile,   // a folder, a device, a pipe or anything else that is not a plain file
        denied,     // the file or a folder on the way may not be read
        other       // any other refusal; the system's text says which
    };

    struct ReadCheck
    {
        Problem problem = Problem::none;
        juce::String systemText;    // the system's own words for the refusal, when it gave any
    };

    /** Whether the file could be opened for reading now. Reads nothing from it, and never
        opens anything but a plain file, so a pipe or a device is neither blocked on nor
        disturbed. */
    static ReadCheck checkReadable (const juce::File& file);

    /** Where the path really leads: every link followed and every "." and ".." taken out, as the
        system finds the file now. An empty file when nothing can be reached there. */
    static juce::File resolveLinks (const juce::File& file);

    /** Makes an empty plain file where nothing stands yet; true when this call made it.
        Whatever already stands at the path is left exactly as it is, and a link standing there
        is never followed, not even one that leads nowhere: a missing file is made in its own
        folder or not at all, never at the place a link names. Folders on the way are followed
        as usual, and are not made. */
    static bool createNewFile (const juce::File& file);

    /** Moves a plain file into the user's trash (on Windows the recycle bin), from where the
        user can restore it. False when it stays where it was. */
    static bool moveToTrash (const juce::File& file);

    SystemFiles() = delete;
};

} // namespace korvo
