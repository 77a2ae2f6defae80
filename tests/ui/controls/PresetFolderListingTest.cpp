// The presets folder as the browser lists it, under bounds small enough to reach in a test:
// where each bound cuts, what it leaves, and that the menus that lost entries are marked.

#include "ui/controls/PresetFolderListing.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using korvo::PresetFolderListing;

namespace
{
    // The listing on one line: a folder as its name with what it holds in brackets (a folder
    // listed already as "name=where"), a preset as "number:name", then the marks of the bounds.
    juce::String outline (const PresetFolderListing& listing, int index = 0)
    {
        const auto& folders = listing.getFolders();
        const auto& folder = folders[(size_t) index];
        juce::StringArray parts;

        for (const auto sub : folder.subFolders)
        {
            const auto& inside = folders[(size_t) sub];
            parts.add (inside.listedAt >= 0 ? inside.name + "=" + folders[(size_t) inside.listedAt].name
                                            : inside.name + "[" + outline (listing, sub) + "]");
        }

        for (int p = folder.firstPreset; p < folder.firstPreset + folder.numPresets; ++p)
            parts.add (juce::String (p + 1) + ":" + juce::File (listing.getPresetPaths()[p]).getFileNameWithoutExtension());

        if (folder.tooDeep)
            parts.add ("(too deep)");

        if (folder.cut)
            parts.add ("(cut)");

        return parts.joinIntoString (" ");
    }
}

TEST (PresetFolderListing, EachBoundKeepsWhatCameBeforeItAndMarksTheMenusThatLostEntries)
{
    tarnwell::test::ScopedTempFolder temp;
    const auto root = temp.get().getChildFile ("Tarnwell");

    for (const auto* path : { "A/a1.vlp", "A/a2.vlp", "A/Deep/d1.vlp", "B/b1.vlp", "r1.vlp", "r2.vlp", "notes.txt" })
        ASSERT_TRUE (root.getChildFile (path).create().wasOk());

    ASSERT_TRUE (root.getChildFile ("C").createDirectory().wasOk());

    constexpr auto standard = PresetFolderListing::standardLimits;

    struct Case
    {
        const char* what;
        PresetFolderListing::Limits limits;
        const char* listed;
    };

    // The presets folder holds six names (A, B, C, r1, r2, notes), "A" three.
    const Case cases[] = {
        { "within every bound", standard, "A[Deep[1:d1] 2:a1 3:a2] B[4:b1] C[] 5:r1 6:r2" },
        { "one folder", { 1, standard.presets, standard.namesRead, standard.depth }, "A[1:a1 2:a2 (cut)] 3:r1 4:r2 (cut)" },
        { "three presets", { standard.folders, 3, standard.namesRead, standard.depth }, "A[Deep[1:d1] 2:a1 3:a2] B[(cut)] C[] (cut)" },
        { "one level", { standard.folders, standard.presets, standard.namesRead, 1 }, "A[1:a1 2:a2 (too deep)] B[3:b1] C[] 4:r1 5:r2" },
        { "the names of the presets folder", { standard.folders, standard.presets, 6, standard.depth }, "1:r1 2:r2 (cut)" },
        { "the names of two folders", { standard.folders, standard.presets, 9, standard.depth }, "A[1:a1 2:a2 (cut)] 3:r1 4:r2 (cut)" },
    };

    for (const auto& c : cases)
    {
        const PresetFolderListing listing (root, c.limits);
        EXPECT_EQ (outline (listing), c.listed) << c.what;
    }
}

TEST (PresetFolderListing, AFolderWithMoreNamesThanMayBeReadIsCutWhereverTheSystemListsThem)
{
    tarnwell::test::ScopedTempFolder temp;
    const auto root = temp.get().getChildFile ("Tarnwell");

    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE (root.getChildFile ("p" + juce::String (i) + ".vlp").create().wasOk());

    const PresetFolderListing listing (root, { 10, 100, 4, 10 });

    // Which four the system hands over first is its own affair; that there are four is not.
    EXPECT_EQ (listing.getPresetPaths().size(), 4);
    EXPECT_TRUE (listing.getFolders()[0].cut);
}
