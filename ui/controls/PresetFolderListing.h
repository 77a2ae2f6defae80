#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace korvo
{
    // The presets folder as the preset browser lists it, read from disk in one go: every folder
    // with its sub-folders first and then its presets, each level sorted, and the presets
    // numbered from 1 in the order in which the menu shows them, depth first.
    //
    // Links to folders are followed, but each real folder is listed once, where the menu first
    // comes to it. Met again (through a second link, or a link back up its own branch) it is
    // noted as listed already and not read again, so links that branch or loop cannot multiply
    // the tree. The reading is bounded in folders, presets, names read from disk and depth, so
    // that no tree, however large or deep, holds up the window for long; a folder that lost
    // entries to a bound is marked. The tree is walked without recursion.
    class PresetFolderListing
    {
    public:
        struct Limits
        {
            int folders;      // sub-folders listed in the whole tree, those met again included
            int presets;      // presets listed in the whole tree
            int namesRead;    // names read from disk in all, presets or not
            int depth;        // levels of folders below the presets folder
        };

        // Far above any real preset collection, and well below what makes the list slow to read
        // or a menu slow to open (and a menu deeper than a screen is wide cannot be used
        // anyway). The presets stay below the number of the menu's "Open presets folder" item.
        static constexpr Limits standardLimits { 1000, 50000, 200000, 32 };

        struct Folder
        {
            juce::String name;              // as the menu shows it: for a link, its target's name
            int parent = -1;                // index of the folder it is in; -1 for the presets folder
            std::vector<int> subFolders;    // indices, in menu order
            int firstPreset = 0;            // index of its first preset in the preset paths
            int numPresets = 0;
            int listedAt = -1;              // met again: index of the folder where it is listed
            bool cut = false;               // a bound left out some of what it holds
            bool tooDeep = false;           // it holds folders, left out for lying too deep
        };

        explicit PresetFolderListing (const juce::File& presetsFolder, Limits limits = standardLimits);

        // The presets folder first, then every folder in menu order (each before what it holds).
        const std::vector<Folder>& getFolders() const noexcept { return folders; }

        // The presets' full paths by number: preset n is at index n - 1.
        const juce::StringArray& getPresetPaths() const noexcept { return presetPaths; }

    private:
        std::vector<Folder> folders;
        juce::StringArray presetPaths;

        JUCE_DECLARE_NON_COPYABLE (PresetFolderListing)
    };
}
