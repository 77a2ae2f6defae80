#include "ui/controls/PresetFolderListing.h"

#include "platform/SystemFolders.h"

#include <algorithm>
#include <unordered_map>

namespace korvo
{
    namespace
    {
        // Links of links are followed to the end; a longer chain than the system itself would
        // follow is left where it stands.
        constexpr int maximumLinkHops = 40;

        struct Entry
        {
            juce::String name;
            juce::File file;
        };

        // Sub-folders and presets alike: by the name after the last separator, digits by their
        // number and letters without regard to case. Equal names keep an order of their own
        // (by full path), so a rebuild never reorders them. A stable sort: it stays within the
        // list even when odd names make the natural order inconsistent. Each name is taken from
        // its path once, not at every comparison.
        void sortByName (std::vector<Entry>& entries)
        {
            std::stable_sort (entries.begin(), entries.end(), [] (const Entry& a, const Entry& b)
            {
                const auto order = a.name.compareNatural (b.name);
                return order != 0 ? order < 0 : a.file.getFullPathName() < b.file.getFullPathName();
            });
        }

        juce::File followLinks (juce::File file)
        {
            for (int hop = 0; hop < maximumLinkHops && SystemFolders::isLink (file); ++hop)
            {
                const auto target = file.getLinkedTarget();

                if (target == file)
                    break;

                file = target;
            }

            return file;
        }

        juce::String identityOf (const juce::File& folder)
        {
            const auto identity = SystemFolders::getFolderIdentity (folder);
            return identity.isNotEmpty() ? identity : folder.getFullPathName();
        }

        // A folder whose entries have been read, while the walk is inside it.
        struct OpenFolder
        {
            int index = 0;
            std::vector<Entry> subFolders;
            size_t nextSubFolder = 0;
            std::vector<Entry> presets;
        };
    }

    PresetFolderListing::PresetFolderListing (const juce::File& presetsFolder, Limits limits)
    {
        auto foldersLeft = limits.folders;
        auto presetsLeft = limits.presets;
        auto namesLeft = limits.namesRead;

        // By the folder itself, not the path to it: every folder listed so far.
        std::unordered_map<juce::String, int> listed;

        auto read = [&] (int index, const juce::File& folder)
        {
            OpenFolder open;
            open.index = index;

            // One name more than may be read tells that the folder holds more.
            const auto entries = SystemFolders::listFolder (folder, namesLeft < std::numeric_limits<int>::max() ? namesLeft + 1 : namesLeft);
            const auto usable = std::min (entries.size(), namesLeft);

            if (entries.size() > usable)
                folders[(size_t) index].cut = true;

            namesLeft -= usable;

            for (int i = 0; i < usable; ++i)
            {
                const auto& entry = entries.getReference (i);
                auto name = entry.file.getFileName();

                if (entry.isFolder)
                    open.subFolders.push_back ({ std::move (name), entry.file });
                else if (name.matchesWildcard ("*.vlp", true))
                    open.presets.push_back ({ std::move (name), entry.file });
            }

            sortByName (open.subFolders);
            sortByName (open.presets);
            return open;
        };

        Folder top;
        top.name = presetsFolder.getFileName();
        folders.push_back (std::move (top));
        listed.emplace (identityOf (presetsFolder), 0);

        // The folders from the presets folder down to the one being read.
        std::vector<OpenFolder> branch;
        branch.push_back (read (0, presetsFolder));

        while (! branch.empty())
        {
            auto& open = branch.back();

            if (open.nextSubFolder < open.subFolders.size())
            {
                if ((int) branch.size() > limits.depth)
                {
                    folders[(size_t) open.index].tooDeep = true;
                    open.nextSubFolder = open.subFolders.size();
                    continue;
                }

                if (foldersLeft <= 0 || namesLeft <= 0)
                {
                    folders[(size_t) open.index].cut = true;
                    open.nextSubFolder = open.subFolders.size();
                    continue;
                }

                const auto shown = followLinks (open.subFolders[open.nextSubFolder++].file);
                const auto index = (int) folders.size();
                --foldersLeft;

                Folder folder;
                folder.name = shown.getFileName();
                folder.parent = open.index;
                folders[(size_t) open.index].subFolders.push_back (index);

                const auto [where, isNew] = listed.emplace (identityOf (shown), index);

                if (! isNew)
                    folder.listedAt = where->second;

                folders.push_back (std::move (folder));

                // Sub-folders come before the presets at every level: this one is read first.
                if (isNew)
                    branch.push_back (read (index, shown));

                continue;
            }

            // Everything below it is numbered: its own presets come next.
            auto& folder = folders[(size_t) open.index];
            folder.firstPreset = presetPaths.size();

            for (const auto& preset : open.presets)
            {
                if (presetsLeft <= 0)
                {
                    folder.cut = true;
                    break;
                }

                presetPaths.add (preset.file.getFullPathName());
                --presetsLeft;
            }

            folder.numPresets = presetPaths.size() - folder.firstPreset;
            branch.pop_back();
        }
    }
}
