// The preset browser over folder trees that would make an endless or endlessly slow menu:
// links that branch, more folders than a menu can hold, folders nested deeper than anyone can
// open. Each real folder is listed once, and a menu that lost entries says so.

#include "ui/controls/ComboboxSubmenu.h"
#include "ui/controls/PresetFolderListing.h"

#include "support/BrowserTestSupport.h"
#include "support/MenuOutline.h"
#include "support/TestPlatform.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using browsertest::BrowserFixture;
using browsertest::presetsFolder;

namespace
{
    std::vector<const juce::PopupMenu::Item*> itemsOf (const juce::PopupMenu& menu)
    {
        std::vector<const juce::PopupMenu::Item*> items;

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            items.push_back (&it.getItem());

        return items;
    }

    juce::String twoDigits (int i) { return juce::String (i).paddedLeft ('0', 2); }

    // The last lines of a menu's outline.
    juce::StringArray lastLines (const juce::PopupMenu& menu, int count)
    {
        auto lines = juce::StringArray::fromLines (uitest::outline (menu).trimEnd());
        lines.removeRange (0, lines.size() - count);
        return lines;
    }
}

TEST_F (BrowserFixture, LinksThatBranchListEachFolderOnceAndEveryPresetOnce)
{
    // A chain of 18 folders, each with a preset and two links to the next; two links to the
    // first stand in the presets folder. Every link followed would make 2^19 menu entries.
    constexpr int chainLength = 18;
    auto chain = [&] (int i) { return scratch.get().getChildFile ("F" + twoDigits (i)); };

    for (int i = 1; i <= chainLength; ++i)
    {
        ASSERT_TRUE (chain (i).createDirectory().wasOk());
        chain (i).getChildFile ("P" + twoDigits (i) + ".vlp").replaceWithText (processor.createPresetText());
    }

    ASSERT_TRUE (presetsFolder().createDirectory().wasOk());

    for (int i = 0; i < chainLength; ++i)
        for (const auto* name : { "a", "b" })
            if (! tarnwell::test::TestPlatform::makeFolderLink ((i == 0 ? presetsFolder() : chain (i)).getChildFile (name), chain (i + 1)))
                GTEST_SKIP() << "this file system cannot link folders (Wine cannot)";

    box.showPresetName ("", true);

    // Down the first link at every level: the next folder, listed; the second link: the same
    // folder, named with where it is listed; then the folder's own preset. The deepest preset
    // comes first in the numbering, as sub-folders come before presets.
    const auto* menu = &box.getMenu();

    for (int i = 1; i <= chainLength; ++i)
    {
        const auto items = itemsOf (*menu);
        const auto name = "F" + twoDigits (i);
        const bool top = i == 1;
        ASSERT_EQ (items.size(), top ? 4u : 3u) << "inside F" << twoDigits (i - 1);

        ASSERT_NE (items[0]->subMenu, nullptr);
        EXPECT_EQ (items[0]->text, name);

        ASSERT_NE (items[1]->subMenu, nullptr);
        EXPECT_EQ (items[1]->text, name);
        const auto again = itemsOf (*items[1]->subMenu);
        ASSERT_EQ (again.size(), 1u);
        EXPECT_FALSE (again[0]->isEnabled);
        EXPECT_TRUE (again[0]->text.startsWith ("Listed already under ")) << again[0]->text;
        EXPECT_TRUE (again[0]->text.endsWith (name)) << again[0]->text;

        if (top)
        {
            EXPECT_TRUE (items[2]->isSeparator);
            EXPECT_EQ (items[3]->itemID, korvo::ComboboxSubmenu::openFolderItem);
        }
        else
        {
            EXPECT_EQ (items[2]->itemID, chainLength + 2 - i);
            EXPECT_EQ (items[2]->text, "P" + twoDigits (i - 1));
        }

        menu = items[0]->subMenu.get();
    }

    const auto deepest = itemsOf (*menu);
    ASSERT_EQ (deepest.size(), 1u);
    EXPECT_EQ (deepest[0]->itemID, 1);
    EXPECT_EQ (deepest[0]->text, "P18");

    // Stepping meets every preset once before it comes back to the first.
    ASSERT_EQ (box.getNumPresets(), chainLength);
    std::set<juce::String> met;

    for (int step = 0; step < chainLength; ++step)
    {
        box.nextPreset();
        met.insert (box.getShownName());
    }

    EXPECT_EQ (met.size(), (size_t) chainLength);
    box.nextPreset();
    EXPECT_EQ (box.getShownName(), "P18");
}

TEST_F (BrowserFixture, AMenuWithMoreFoldersThanTheListHoldsSaysSomeAreLeftOut)
{
    constexpr int folderBound = korvo::PresetFolderListing::standardLimits.folders;

    for (int i = 1; i <= folderBound + 50; ++i)
        ASSERT_TRUE (presetsFolder().getChildFile ("Bank " + juce::String (i).paddedLeft ('0', 4)).createDirectory().wasOk());

    preset ("Zeta.vlp");
    box.showPresetName ("", true);

    // The folders in their order up to the bound, then the presets the presets folder holds
    // itself, which were read with it, then the note.
    const auto items = itemsOf (box.getMenu());
    ASSERT_EQ (items.size(), (size_t) folderBound + 4);
    EXPECT_EQ (items[(size_t) folderBound - 1]->text, "Bank " + juce::String (folderBound).paddedLeft ('0', 4));
    EXPECT_EQ (lastLines (box.getMenu(), 4),
               juce::StringArray ({ "1 Zeta", "99998 Too many to list: some are left out -", "---", "99999 Open presets folder" }));
    EXPECT_EQ (box.getNumPresets(), 1);
}

TEST_F (BrowserFixture, FoldersNestedDeeperThanTheListGoesAreLeftOutWithANote)
{
    constexpr int depthBound = korvo::PresetFolderListing::standardLimits.depth;
    juce::String path;

    for (int level = 1; level <= depthBound + 8; ++level)
    {
        path << "L" << twoDigits (level) << "/";
        preset (path + "p" + twoDigits (level) + ".vlp");
    }

    box.showPresetName ("", true);
    EXPECT_EQ (box.getNumPresets(), depthBound);

    const auto* menu = &box.getMenu();

    for (int level = 1; level <= depthBound; ++level)
    {
        const auto items = itemsOf (*menu);
        ASSERT_FALSE (items.empty());
        ASSERT_NE (items[0]->subMenu, nullptr) << "level " << level;
        EXPECT_EQ (items[0]->text, "L" + twoDigits (level));
        menu = items[0]->subMenu.get();
    }

    EXPECT_EQ (uitest::outline (*menu), "1 p" + twoDigits (depthBound) + "\n99998 Folders further down are left out -\n");
}

TEST_F (BrowserFixture, PresetsPastWhatOneMenuShowsAreReachedByStepping)
{
    constexpr int shownBound = korvo::ComboboxSubmenu::presetsPerMenu;
    auto nameOf = [] (int i) { return "Preset " + juce::String (i).paddedLeft ('0', 4); };

    // Small files will do: the browser reads no preset, and none of these is loaded.
    for (int i = 1; i <= shownBound + 50; ++i)
        ASSERT_TRUE (presetsFolder().getChildFile (nameOf (i) + ".vlp").create().wasOk());

    box.showPresetName ("", true);
    EXPECT_EQ (box.getNumPresets(), shownBound + 50);
    const juce::StringArray menuEnd { juce::String (shownBound) + " " + nameOf (shownBound),
                                      "99998 50 more presets: step to them with the arrows -", "---", "99999 Open presets folder" };
    EXPECT_EQ (lastLines (box.getMenu(), 4), menuEnd);

    // Stepping goes on past the last one shown, in the same order, and round to the first.
    box.handleMenuResult (shownBound);
    box.nextPreset();
    EXPECT_EQ (box.getShownName(), nameOf (shownBound + 1));

    box.handleMenuResult (shownBound + 50);
    box.nextPreset();
    EXPECT_EQ (box.getShownName(), nameOf (1));
}
