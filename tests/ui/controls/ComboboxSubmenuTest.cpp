// The preset browser of a real processor's plug-in window over a real presets folder: a choice
// sends a change message, on which the window loads the preset.

#include "ui/controls/ComboboxSubmenu.h"

#include "processor/Tarnwell.h"
#include "ui/lookandfeel/KorvoLookAndFeel.h"

#include "support/BrowserTestSupport.h"
#include "support/MenuOutline.h"
#include "support/UiTestSupport.h"

#include <gtest/gtest.h>

using browsertest::BrowserFixture;
using browsertest::presetsFolder;

// At each level, sub-folders come before presets. Names sort without regard to case, with numbers
// compared by value, so "preset 2" comes before "Preset 10" and "1.9" before "1.10". Files without
// the .vlp extension are left out. A folder still appears as a submenu when it is empty or named
// like a preset. Item numbers count the presets from the top of the menu down, so the deepest one,
// y, is item 1.
TEST_F (BrowserFixture, TheMenuMirrorsTheFolderTreeWithNumbersInMenuOrder)
{
    preset ("A/x.vlp");
    preset ("A/B/y.vlp");
    preset ("z.vlp");
    preset ("Preset 10.vlp");
    preset ("preset 2.vlp");
    preset ("Version 1.10.vlp");
    preset ("Version 1.9.vlp");
    preset (".vlp");                                  // a name that is only an extension keeps it
    presetsFolder().getChildFile ("Empty").createDirectory();
    presetsFolder().getChildFile ("notes.txt").replaceWithText ("not a preset");
    presetsFolder().getChildFile ("Old.vlp.bak").replaceWithText ("not a preset");
    presetsFolder().getChildFile ("A/B/readme.md").replaceWithText ("not a preset");
    presetsFolder().getChildFile ("A/Folder.vlp").createDirectory();   // a folder, whatever its name

    box.showPresetName ("", true);

    EXPECT_EQ (uitest::outline (box.getMenu()),
               "A >\n"
               "  B >\n"
               "    1 y\n"
               "  Folder.vlp >\n"
               "  2 x\n"
               "Empty >\n"
               "3 .vlp\n"
               "4 preset 2\n"
               "5 Preset 10\n"
               "6 Version 1.9\n"
               "7 Version 1.10\n"
               "8 z\n"
               "---\n"
               "99999 Open presets folder\n");
    // getPresetPaths is indexed from 0 while items count from 1, so item 1 is path 0 and item 8 is
    // path 7.
    EXPECT_EQ (box.getNumPresets(), 8);
    EXPECT_EQ (box.getPresetPaths()[0], presetsFolder().getChildFile ("A/B/y.vlp").getFullPathName());
    EXPECT_EQ (box.getPresetPaths()[7], presetsFolder().getChildFile ("z.vlp").getFullPathName());
}

TEST_F (BrowserFixture, AChoiceIsShownTickedAndLoadedIntoTheProcessor)
{
    const auto quiet = preset ("Quiet.vlp", 0.2f);
    preset ("Loud.vlp", 0.9f);
    box.showPresetName ("", true);

    // Loud sorts first, so Quiet is item 2. The box's name, number, path and tick change at once.
    // The processor changes only after the window has loaded the preset, which is why waitForLoads
    // comes before the mix check.
    box.handleMenuResult (2);

    EXPECT_EQ (box.getShownName(), "Quiet");
    EXPECT_EQ (box.getCurrentItemNumber(), 2);
    EXPECT_EQ (box.currentPresetPath(), quiet.getFullPathName());
    EXPECT_EQ (uitest::outline (box.getMenu()), "1 Loud\n2 Quiet *\n---\n99999 Open presets folder\n");

    ASSERT_TRUE (window.waitForLoads (1));
    EXPECT_NEAR (processor.mix->getValue(), 0.2f, 1e-6f);
    EXPECT_EQ (processor.getCurrentPresetFile(), quiet);
    EXPECT_TRUE (problems.isEmpty());
}

TEST_F (BrowserFixture, NextAndPreviousWrapAroundTheList)
{
    preset ("1 First.vlp", 0.1f);
    preset ("Sub/2 Second.vlp", 0.2f);
    preset ("3 Third.vlp", 0.3f);
    box.showPresetName ("", true);

    // Sub-folders come first, so "2 Second" is item 1.
    struct Step { const char* action; int item; const char* name; float mix; };
    // Each step names the preset it expects and the mix value stored in that file, so loading the
    // wrong file shows up in the mix.
    const Step steps[] = {
        { "next", 1, "2 Second", 0.2f },
        { "next", 2, "1 First",  0.1f },
        { "next", 3, "3 Third",  0.3f },
        { "next", 1, "2 Second", 0.2f },      // past the last, back to the first
        { "prev", 3, "3 Third",  0.3f },      // before the first, on to the last
        { "prev", 2, "1 First",  0.1f },
    };

    // waitForLoads takes a running total of loads, so the count grows by one with every step.
    int loads = 0;

    for (const auto& step : steps)
    {
        // Stepping forward is driven through the box; stepping back is driven through the window.
        if (juce::String (step.action) == "next")
            box.nextPreset();
        else
            window.selectPreviousPreset();

        ++loads;
        ASSERT_TRUE (window.waitForLoads (loads)) << step.action << " to " << step.name;
        EXPECT_EQ (box.getCurrentItemNumber(), step.item) << step.name;
        EXPECT_EQ (box.getShownName(), step.name);
        EXPECT_NEAR (processor.mix->getValue(), step.mix, 1e-6f) << step.name;
    }
}

TEST_F (BrowserFixture, WithNoPresetsTheStepsSelectNothingAndLoadNothing)
{
    box.showPresetName ("", true);
    EXPECT_EQ (uitest::outline (box.getMenu()), "99999 Open presets folder\n") << "no separator above the only item";

    // Every parameter value is captured first, to show afterwards that neither step changed any of
    // them.
    const auto before = browsertest::valuesOf (processor);
    box.nextPreset();
    // Even with an empty list, each step still counts as a load: next lands on number 1 and
    // previous on number 0, yet neither names a preset.
    ASSERT_TRUE (window.waitForLoads (1));
    EXPECT_EQ (box.getCurrentItemNumber(), 1);
    EXPECT_EQ (box.getShownName(), "");
    EXPECT_EQ (box.currentPresetPath(), "");

    window.selectPreviousPreset();
    ASSERT_TRUE (window.waitForLoads (2));
    EXPECT_EQ (box.getCurrentItemNumber(), 0);
    EXPECT_EQ (box.getShownName(), "");

    EXPECT_EQ (browsertest::valuesOf (processor), before);
    EXPECT_EQ (processor.getCurrentPresetFile(), juce::File());
    EXPECT_TRUE (problems.isEmpty()) << "an empty list is no failure to report";
}

TEST_F (BrowserFixture, ShownNamesAndTheCurrentNumberFollowThePathExactly)
{
    const auto warm = preset ("Warm.vlp");
    preset ("Cold.vlp");
    const auto elsewhere = scratch.get().getChildFile ("Elsewhere.vlp");
    elsewhere.replaceWithText (processor.createPresetText());
    box.showPresetName ("", true);

    struct Case { juce::String text; const char* shown; int item; };
    // Cold sorts before Warm, so Warm is item 2. The shown name is always the text's file name
    // without its extension. Apart from the Init case, the number is 0 whenever the text is not
    // the exact full path of a listed preset.
    const Case cases[] = {
        { warm.getFullPathName(), "Warm", 2 },
        { "Init", "Init", 1 },                                              // the processor's first current preset
        { elsewhere.getFullPathName(), "Elsewhere", 0 },                     // a preset outside the folder
        { warm.getFullPathName(), "Warm", 2 },
        { warm.getFullPathName().toUpperCase(), "WARM", 0 },                 // paths match with their case
        { presetsFolder().getFullPathName(), "Tarnwell", 0 },                // a folder names no preset
        { "Presets/from another system.vlp", "from another system", 0 },     // not a full path
        { "", "", 0 },
    };

    for (const auto& c : cases)
    {
        box.showPresetName (c.text, true);
        EXPECT_EQ (box.getShownName(), c.shown) << c.text;
        EXPECT_EQ (box.getCurrentItemNumber(), c.item) << c.text;
    }

    // From a preset outside the list, next starts at the first.
    box.showPresetName (elsewhere.getFullPathName(), true);
    box.nextPreset();
    // Stepping from a preset outside the list lands on Cold, the first item.
    EXPECT_EQ (box.getCurrentItemNumber(), 1);
    EXPECT_EQ (box.getShownName(), "Cold");
}

TEST_F (BrowserFixture, TheTickStandsOnTheShownPresetWhenTheWindowOpensAndAfterASave)
{
    preset ("A.vlp");
    const auto b = preset ("B.vlp");
    preset ("C.vlp");

    // The window's first call, with the processor's current preset.
    box.showPresetName (b.getFullPathName(), true);
    EXPECT_EQ (uitest::outline (box.getMenu()), "1 A\n2 B *\n3 C\n---\n99999 Open presets folder\n");

    // The window's save action: the new file, then its name.
    const auto saved = presetsFolder().getChildFile ("Z.vlp");
    ASSERT_EQ (processor.savePreset (saved), "");
    // Calling the box again with the saved file's path is enough for Z to join the list and take
    // the tick from B.
    box.showPresetName (saved.getFullPathName(), true);
    EXPECT_EQ (box.getShownName(), "Z");
    EXPECT_EQ (uitest::outline (box.getMenu()), "1 A\n2 B\n3 C\n4 Z *\n---\n99999 Open presets folder\n");
}

TEST_F (BrowserFixture, NamesEndAtTheLastDotAfterTheFirstCharacter)
{
    const auto folder = presetsFolder().getFullPathName() + juce::File::getSeparatorString();
    // Only the last part of the path counts. A dot in a folder name such as dotted.folder leaves
    // Plain whole. A name with no dot stays whole, and a dot in first place ends no name, so
    // ".vlp" stays as it is.
    const std::pair<juce::String, juce::String> cases[] = {
        { folder + "Warm.vlp", "Warm" },
        { folder + "v1.2 Bright.vlp", "v1.2 Bright" },
        { folder + ".vlp", ".vlp" },
        { folder + "NoExtension", "NoExtension" },
        { folder + "dotted.folder" + juce::File::getSeparatorString() + "Plain", "Plain" },
        { "Init.vlp", "Init" },
        { "", "" },
    };

    for (const auto& [path, name] : cases)
        EXPECT_EQ (korvo::ComboboxSubmenu::nameOfPath (path), name) << path;
}

TEST_F (BrowserFixture, TheRebuildAfterADeleteWaitsASecondAndClearsTheCurrentNumber)
{
    preset ("Keep.vlp");
    const auto doomed = preset ("Doomed.vlp");
    box.showPresetName (doomed.getFullPathName(), true);
    ASSERT_EQ (box.getCurrentItemNumber(), 1);

    // What the window's delete action does once the user agrees.
    doomed.deleteFile();
    // Building with true does not rebuild at once: the current number drops to -1 at once, while
    // the menu and the count still show the old list.
    box.buildPresetMenu (true);

    EXPECT_EQ (box.getCurrentItemNumber(), -1);
    EXPECT_EQ (box.getShownName(), "Doomed") << "the label keeps its text meanwhile";
    EXPECT_TRUE (box.getMenu().containsAnyActiveItems());
    EXPECT_EQ (box.getNumPresets(), 2) << "not rebuilt yet";

    // The pump waits for the timed rebuild with a generous timeout; once the rebuild is done the
    // timer has stopped.
    ASSERT_TRUE (uitest::pumpUntil ([&] { return box.getNumPresets() == 1; }, 20000));
    EXPECT_FALSE (box.isTimerRunning());
    EXPECT_EQ (uitest::outline (box.getMenu()), "1 Keep\n---\n99999 Open presets folder\n");
}

TEST_F (BrowserFixture, NextWhileTheRebuildWaitsSelectsNothing)
{
    preset ("Keep.vlp");
    const auto doomed = preset ("Doomed.vlp");
    box.showPresetName (doomed.getFullPathName(), true);
    doomed.deleteFile();
    box.buildPresetMenu (true);
    const auto before = browsertest::valuesOf (processor);

    // While the rebuild is pending and the number is -1, a step selects nothing (number 0, empty
    // name) and changes no parameter, though the window still counts one load.
    box.nextPreset();

    ASSERT_TRUE (window.waitForLoads (1));
    EXPECT_EQ (box.getCurrentItemNumber(), 0);
    EXPECT_EQ (box.getShownName(), "");
    EXPECT_EQ (browsertest::valuesOf (processor), before);
}

TEST_F (BrowserFixture, AChosenPresetThatHasGoneIsReportedAndNoOtherIsLoadedInItsPlace)
{
    preset ("A.vlp", 0.1f);
    const auto gone = preset ("B.vlp", 0.2f);
    preset ("C.vlp", 0.3f);
    box.buildPresetMenu (false);     // the menu as the user saw it
    processor.mix->setValueNotifyingHost (0.5f);

    gone.deleteFile();
    // Item 2 still means B in the list as it was read, even though its file is gone.
    box.handleMenuResult (2);     // "B" from that menu

    ASSERT_TRUE (window.waitForLoads (1));
    EXPECT_NEAR (processor.mix->getValue(), 0.5f, 1e-6f) << "\"C\" must not be loaded instead";
    EXPECT_EQ (box.getShownName(), "B");

    ASSERT_EQ (problems.size(), 1);
    EXPECT_TRUE (problems[0].contains ("\"B\" cannot be loaded")) << problems[0];
    EXPECT_TRUE (problems[0].contains ("no longer there")) << problems[0];

    // Next goes on from where it stands, not from the start of the list.
    box.nextPreset();
    ASSERT_TRUE (window.waitForLoads (2));
    EXPECT_EQ (box.getShownName(), "C");
    EXPECT_NEAR (processor.mix->getValue(), 0.3f, 1e-6f);

    // Read again, the list has lost "B", and "C" keeps its tick under its new number.
    box.buildPresetMenu (false);
    EXPECT_EQ (uitest::outline (box.getMenu()), "1 A\n2 C *\n---\n99999 Open presets folder\n");
    EXPECT_EQ (box.getCurrentItemNumber(), 2);
}

TEST_F (BrowserFixture, FilesAddedOnDiskAppearWhenTheMenuOpensNotOnAStep)
{
    if (! uitest::hasDisplay())
        GTEST_SKIP() << "menus need a screen to open on";

    preset ("A.vlp");
    box.showPresetName ("", true);
    ASSERT_EQ (box.getNumPresets(), 1);
    preset ("B.vlp");

    // Steps go through the list as it was read: from "A" back to "A".
    box.nextPreset();
    box.nextPreset();
    EXPECT_EQ (box.getCurrentItemNumber(), 1);
    EXPECT_EQ (box.getShownName(), "A");

    // Opening the real popup reads the folder again, so B appears and A keeps its tick; after the
    // menu closes, the next step from item 1 reaches B.
    browsertest::MenuHost host (box);
    host.openMenu();
    EXPECT_EQ (host.visibleItemTexts(), juce::StringArray ({ "A *", "B", "---", "Open presets folder" }));
    host.closeMenu();

    box.nextPreset();
    EXPECT_EQ (box.getShownName(), "B");
}

TEST_F (BrowserFixture, AClickOpensTheMenuAndAKeyboardChoiceLoadsThePreset)
{
    if (! uitest::hasDisplay())
        GTEST_SKIP() << "menus need a screen to open on";

    preset ("Bass/Deep.vlp", 0.15f);
    preset ("Bright.vlp", 0.85f);
    box.showPresetName ("", true);

    browsertest::MenuHost host (box);
    auto* menuWindow = host.openMenu();
    ASSERT_NE (menuWindow, nullptr);

    // The menu opens inside the window, in the window's look and feel, as wide as the box at
    // least, with items 24 high.
    EXPECT_EQ (&menuWindow->getLookAndFeel(), &host.lookAndFeel);
    EXPECT_GE (menuWindow->getWidth(), box.getWidth());
    EXPECT_EQ (host.visibleItemTexts(), juce::StringArray ({ "Bass >", "Bright", "---", "Open presets folder" }));
    EXPECT_EQ (menuWindow->getChildComponent (0)->getHeight(), 24);

    // Down to "Bass", right into it, Return on "Deep".
    host.press (juce::KeyPress::downKey);
    host.press (juce::KeyPress::rightKey);
    host.press (juce::KeyPress::returnKey);

    ASSERT_TRUE (window.waitForLoads (1));
    EXPECT_EQ (box.getShownName(), "Deep");
    // Deep is item 1 because the sub-folder's preset is numbered before Bright.
    EXPECT_EQ (box.getCurrentItemNumber(), 1);
    EXPECT_NEAR (processor.mix->getValue(), 0.15f, 1e-6f);

    // Dismissing the menu changes nothing.
    host.openMenu();
    host.press (juce::KeyPress::escapeKey);
    // Escape closes the menu on a later message, so the test pumps until the menu window is gone,
    // then a little longer, to make sure no late load arrives.
    EXPECT_TRUE (uitest::pumpUntil ([&] { return host.findMenuWindow() == nullptr; }, 20000));
    uitest::pumpFor (50);
    EXPECT_EQ (window.loads, 1);
}

TEST_F (BrowserFixture, TheLabelShowsTheNameCentredInLightGreyAndLetsClicksThrough)
{
    preset ("Warm Pad.vlp");
    box.applyLookAndFeel (processor.lookAndFeel.get());
    box.showPresetName (presetsFolder().getChildFile ("Warm Pad.vlp").getFullPathName(), true);

    auto* label = dynamic_cast<juce::Label*> (box.getChildComponent (0));
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (label->getBounds(), box.getLocalBounds());
    EXPECT_EQ (label->getJustificationType().getFlags(), 36);
    EXPECT_EQ (label->findColour (juce::Label::textColourId), juce::Colour (0xffd2d2d2));
    EXPECT_FLOAT_EQ (label->getFont().getHeight(), 14.0f);
    bool clicksOnLabel = true, clicksOnChildren = true;
    // The label takes no clicks, so they reach the box beneath it, which shows the hand cursor.
    label->getInterceptsMouseClicks (clicksOnLabel, clicksOnChildren);
    EXPECT_FALSE (clicksOnLabel);
    EXPECT_EQ (box.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));

    // On the dark top bar the text stands light grey in the middle, nothing at the ends.
    juce::Image image (juce::Image::ARGB, box.getWidth(), box.getHeight(), true);
    {
        juce::Graphics g (image);
        // The box is painted over a dark fill, so only the light text goes above brightness 0.6.
        g.fillAll (juce::Colour (0xff232323));
        box.paintEntireComponent (g, false);
    }
    browsertest::saveScreenshot (image, "browser-label.png");

    // The left bound starts past the right edge and the right bound before the left edge, so if no
    // light pixel is found the ASSERT_GT below fails.
    int lightLeft = image.getWidth(), lightRight = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getBrightness() > 0.6f)
            {
                lightLeft = juce::jmin (lightLeft, x);
                lightRight = juce::jmax (lightRight, x);
            }

    ASSERT_GT (lightRight, lightLeft);
    // The middle of the light span must lie within 3 pixels of the box's centre, and nothing light
    // may appear within 40 pixels of the left end.
    EXPECT_NEAR ((lightLeft + lightRight) / 2, box.getWidth() / 2, 3);
    EXPECT_GT (lightLeft, 40);
}

TEST_F (BrowserFixture, TheMenuFollowsTheLookAndFeelOfTheBoxOrItsParents)
{
    if (! uitest::hasDisplay())
        GTEST_SKIP() << "menus need a screen to open on";

    preset ("A.vlp");
    box.showPresetName ("", true);

    // Opens the menu, and tells which look and feel it took (none when it did not open
    // inside the parent, as only the window's look and feel has it).
    auto lookAndFeelOfMenuIn = [&] (juce::Component& parent) -> juce::LookAndFeel*
    {
        box.mouseDown (browsertest::pressOn (box));
        auto* menu = browsertest::findMenuWindowIn (parent);
        auto* taken = menu != nullptr ? &menu->getLookAndFeel() : nullptr;
        // The menu is closed, and the pump waits until its window has left the parent, so the next
        // case opens a fresh one.
        juce::PopupMenu::dismissAllActiveMenus();
        EXPECT_TRUE (uitest::pumpUntil ([&] { return browsertest::findMenuWindowIn (parent) == nullptr; }, 20000));
        return taken;
    };

    juce::Component parent;
    parent.setSize (300, 200);
    // The box has to sit inside parent for the menu to open there and for findMenuWindowIn to see
    // it.
    parent.addAndMakeVisible (box);

    // Given to the box itself.
    box.applyLookAndFeel (processor.lookAndFeel.get());
    EXPECT_EQ (lookAndFeelOfMenuIn (parent), processor.lookAndFeel.get());
    // It is cleared before the next case, so the menu can only take the look and feel from the
    // parent.
    box.applyLookAndFeel (nullptr);

    // Inherited from a parent that gets it later.
    parent.setLookAndFeel (processor.lookAndFeel.get());
    EXPECT_EQ (lookAndFeelOfMenuIn (parent), processor.lookAndFeel.get());
    parent.setLookAndFeel (nullptr);
    // The box belongs to the fixture and outlives this local parent, so it is taken out before the
    // parent goes.
    parent.removeChildComponent (&box);
}
