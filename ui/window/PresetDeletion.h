#pragma once

#include <juce_core/juce_core.h>

/** What the "Delete Preset" button may do with the current preset path. The path may come from
    a host's saved state or a pasted text, not only from the preset browser, so a file goes to the
    trash only when it really is a preset file inside the presets folder: links and ".." are
    resolved first, and a path that leads out of the folder is refused. Message thread only. */
class PresetDeletion
{
public:
    static constexpr const char* questionTitle = "Delete preset";
    static constexpr const char* questionStart = "Are you sure you want to delete ";
    static constexpr const char* refusalTitle = "Preset not deleted";

    /** The question the user answers first: questionStart, the preset's name, "?". */
    static juce::String makeQuestion (const juce::String& presetPath);

    /** Why the file at the path must stay where it is, in words for the user; an empty text when
        it may go to the trash, or when there is no path at all. */
    static juce::String findRefusal (const juce::String& presetPath, const juce::File& presetsFolder);

    /** After the user said OK: moves the preset to the trash when it may go, and returns what to
        tell the user (an empty text when nothing needs saying). A file that the trash does not
        take is left in place. */
    static juce::String deletePreset (const juce::String& presetPath, const juce::File& presetsFolder);

    PresetDeletion() = delete;
};
