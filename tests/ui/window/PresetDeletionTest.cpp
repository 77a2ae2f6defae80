// What "Delete Preset" may move to the trash: only a preset file that really lies inside the
// presets folder, whatever path the host's state or a pasted text put in its place.

#include "ui/window/PresetDeletion.h"

#include "processor/Tarnwell.h"
#include "support/TestPlatform.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
    class PresetDeletionTest : public testing::Test
    {
    protected:
        PresetDeletionTest()
        {
            folder = processor.settings.getPresetsFolder();
            EXPECT_TRUE (processor.savePreset (folder.getChildFile ("Warm.vlp")).isEmpty());
            EXPECT_TRUE (processor.savePreset (folder.getChildFile ("Bass/Deep.vlp")).isEmpty());
            EXPECT_TRUE (processor.savePreset (outside.get().getChildFile ("Elsewhere.vlp")).isEmpty());
            EXPECT_TRUE (processor.savePreset (folder.getChildFile ("Named.txt")).isEmpty());
            folder.getChildFile ("Plain.vlp").replaceWithText ("<notes>not a preset</notes>");
            // Wine can make no links: the cases that need them are left out there.
            linksMade = tarnwell::test::TestPlatform::makeFolderLink (folder.getChildFile ("Linked"), outside.get())
                     && outside.get().getChildFile ("Elsewhere.vlp").createSymbolicLink (folder.getChildFile ("Pointer.vlp"), false);
        }

        juce::String inFolder (const juce::String& relative) const { return folder.getFullPathName() + "/" + relative; }

        tarnwell::test::CleanMakerFolder clean;
        tarnwell::test::ScopedTempFolder outside;
        Tarnwell processor;
        juce::File folder;
        bool linksMade = false;
    };
}

TEST_F (PresetDeletionTest, RefusesEverythingButAPresetFileInsideThePresetsFolder)
{
    struct Case { juce::String path; const char* refusal; bool needsLinks = false; };
    const Case cases[] = {
        { inFolder ("Warm.vlp"), "" },
        { inFolder ("Bass/Deep.vlp"), "" },
        { inFolder ("Bass/../Warm.vlp"), "" },
        { "", "" },
        // Out of the folder: by "..", by a linked folder, by a linked file, or plainly elsewhere.
        { inFolder (outside.get().getChildFile ("Elsewhere.vlp").getRelativePathFrom (folder)), "is not inside the presets folder" },
        { inFolder ("Linked/Elsewhere.vlp"), "is not inside the presets folder", true },
        { inFolder ("Pointer.vlp"), "is not inside the presets folder", true },
        { outside.get().getFullPathName() + "/Elsewhere.vlp", "is not inside the presets folder" },
        // Inside, but not a preset file.
        { inFolder ("Plain.vlp"), "is not a preset file" },
        { inFolder ("Named.txt"), "is not a preset file" },
        { inFolder ("Bass"), "is not a preset file" },
        // Nothing there, or not a full path.
        { inFolder ("Gone.vlp"), "is not there any more" },
        { "Warm.vlp", "is not there any more" },
    };

    for (const auto& c : cases)
    {
        if (c.needsLinks && ! linksMade)
            continue;

        const auto refusal = PresetDeletion::findRefusal (c.path, folder);

        if (juce::String (c.refusal).isEmpty())
            EXPECT_TRUE (refusal.isEmpty()) << c.path << ": " << refusal;
        else
            EXPECT_TRUE (refusal.contains (c.refusal)) << c.path << ": " << refusal;
    }
}

TEST_F (PresetDeletionTest, MovesAnAllowedPresetToTheTrashAndLeavesARefusedFileInPlace)
{
    EXPECT_TRUE (PresetDeletion::deletePreset (inFolder ("Bass/Deep.vlp"), folder).isEmpty());
    EXPECT_FALSE (folder.getChildFile ("Bass/Deep.vlp").exists());

    const auto escaping = inFolder (outside.get().getChildFile ("Elsewhere.vlp").getRelativePathFrom (folder));
    const auto refusal = PresetDeletion::deletePreset (escaping, folder);
    EXPECT_TRUE (refusal.contains ("\"Elsewhere\"")) << refusal;
    EXPECT_TRUE (outside.get().getChildFile ("Elsewhere.vlp").existsAsFile());

    // No current preset: nothing to do and nothing to say.
    EXPECT_TRUE (PresetDeletion::deletePreset ({}, folder).isEmpty());
}

TEST (PresetDeletion, AsksAboutThePresetByItsName)
{
    const auto path = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("Bass/Deep.vlp").getFullPathName();
    EXPECT_EQ (PresetDeletion::makeQuestion (path), "Are you sure you want to delete Deep?");
    EXPECT_EQ (PresetDeletion::makeQuestion ({}), "Are you sure you want to delete ?");
}
