// The top bar's buttons of a real editor in a real window on the X display, pressed with the real
// pointer: the menus and questions they open are real ones, answered the way a user answers
// them. Skipped without a display.

#include "processor/Tarnwell.h"
#include "support/MenuOutline.h"
#include "support/RealInput.h"
#include "support/TestSupport.h"
#include "support/UiTestSupport.h"
#include "ui/components/BrowserLauncher.h"
#include "ui/editor/TarnwellEditor.h"
#include "ui/window/PresetDeletion.h"
#include "ui/window/SocialMenu.h"
#include "ui/window/TarnwellPluginWindow.h"

#include <gtest/gtest.h>

namespace
{
    void settle (int ms)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) ms;
        uitest::pumpUntil ([&] { return juce::Time::getMillisecondCounter() > end; }, ms + 1000);
    }

    void click (juce::Point<int> at)
    {
        realinput::moveTo (at);
        settle (30);
        realinput::pressButton (1);
        settle (30);
        realinput::releaseButton (1);
        // Past the double-click time, so that the next click is a click of its own.
        settle (450);
    }

    int numModal() { return juce::ModalComponentManager::getInstance()->getNumModalComponents(); }

    // What opened last: a menu or a question, once the server shows it where JUCE has it, so
    // that the pointer's presses reach it.
    juce::Component* waitForModal (int count = 1)
    {
        juce::Component* top = nullptr;

        if (! uitest::pumpUntil ([count, &top]
            {
                top = juce::Component::getCurrentlyModalComponent (0);
                return numModal() >= count && top != nullptr && top->isVisible();
            }, 20000)
            || ! realinput::waitUntilShown (*top, [top] { return realinput::isPlaced (*top); }, 20000))
            return nullptr;

        settle (300);
        return juce::Component::getCurrentlyModalComponent (0);
    }

    // The button of that text anywhere inside.
    juce::Button* findButton (juce::Component& parent, const juce::String& text)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == text)
                return button;
            if (auto* found = findButton (*child, text))
                return found;
        }
        return nullptr;
    }

    // A click on the part of the component its window shows: a window manager may leave a
    // question smaller than the layout JUCE gave it.
    void clickOn (const juce::Component& c)
    {
        click (c.getScreenBounds().getIntersection (c.getTopLevelComponent()->getScreenBounds()).getCentre());
    }

    // What an alert says, as it tells a screen reader: "title. message".
    juce::String alertText (juce::Component& alert)
    {
        return dynamic_cast<juce::AlertWindow*> (&alert) != nullptr ? alert.getDescription() : juce::String();
    }

    class TopBarInARealWindow : public testing::Test
    {
    protected:
        void SetUp() override
        {
            if (! realinput::available())
                GTEST_SKIP() << "no X display with the test extension";

            processor = std::make_unique<Tarnwell>();
            editor.reset (dynamic_cast<TarnwellEditor*> (processor->createEditorIfNeeded()));
            ASSERT_NE (editor, nullptr);
            editor->setTopLeftPosition (40, 40);
            editor->addToDesktop (0);
            editor->setVisible (true);
            editor->toFront (true);
            // Until the window manager has placed it, wherever it chose, and JUCE knows where.
            ASSERT_TRUE (realinput::waitUntilShown (*editor, [this] { return realinput::isPlaced (*editor); }, 20000));
            settle (300);
        }

        void TearDown() override
        {
            juce::PopupMenu::dismissAllActiveMenus();
            while (auto* modal = juce::Component::getCurrentlyModalComponent (0))
                modal->exitModalState (0);
            settle (100);

            if (editor != nullptr)
            {
                editor->removeFromDesktop();
                processor->editorBeingDeleted (editor.get());
            }
            editor.reset();
            processor.reset();
        }

        TarnwellPluginWindow& window() { return *editor->window; }
        juce::Point<int> centreOf (const juce::Component& c) { return window().localPointToGlobal (c.getBounds().getCentre()); }

        // Clicks the entry at the index (separators count) of the menu that opened last.
        void chooseMenuEntry (juce::Component& menu, int index)
        {
            ASSERT_LT (index, menu.getNumChildComponents());
            click (menu.getChildComponent (index)->getScreenBounds().getCentre());
        }

        tarnwell::test::CleanMakerFolder clean;
        std::unique_ptr<Tarnwell> processor;
        std::unique_ptr<TarnwellEditor> editor;
    };
}

TEST_F (TopBarInARealWindow, OptionsButtonOpensTheMenuWhoseAboutItemShowsThePanel)
{
    click (centreOf (window().optionsButton));
    auto* menu = waitForModal();
    ASSERT_NE (menu, nullptr);

    // Entries: Oversampling, ---, Clipboard, ---, Notifications, mouse, ---, acceleration,
    // image, size, ---, web page, About.
    ASSERT_EQ (menu->getNumChildComponents(), 13);
    chooseMenuEntry (*menu, 12);

    EXPECT_TRUE (uitest::pumpUntil ([this] { return window().aboutWindow.isVisible() && window().aboutWindow.getAlpha() == 1.0f; }, 20000));
    EXPECT_EQ (numModal(), 0);
}

TEST_F (TopBarInARealWindow, BellButtonShowsTheListAndTheLogoOpensTheLinksMenu)
{
    click (centreOf (window().bellButton));
    // Faded in: a press on the list as it begins to appear is not yet one on the dimmed area.
    EXPECT_TRUE (uitest::pumpUntil ([this] { return window().notificationWindow.isVisible() && window().notificationWindow.getAlpha() == 1.0f; }, 20000));
    EXPECT_EQ (window().notificationWindow.list.rows.size(), 1);

    // A click on the dimmed area closes the list again.
    click (window().localPointToGlobal (juce::Point<int> (300, 200)));
    ASSERT_TRUE (uitest::pumpUntil ([this] { return ! window().notificationWindow.isVisible(); }, 20000));

    juce::StringArray opened;
    auto previous = korvo::BrowserLauncher::replaceHandler ([&] (const juce::URL& url) { opened.add (url.toString (true)); return true; });

    click (centreOf (window().logoArea));
    auto* menu = waitForModal();
    ASSERT_NE (menu, nullptr);
    chooseMenuEntry (*menu, 2);
    uitest::pumpUntil ([&] { return ! opened.isEmpty(); }, 20000);

    korvo::BrowserLauncher::replaceHandler (std::move (previous));
    EXPECT_EQ (opened, juce::StringArray (SocialMenu::services[0].address));
}

TEST_F (TopBarInARealWindow, DeleteAsksFirstThenMovesThePresetToTheTrash)
{
    const auto folder = processor->settings.getPresetsFolder();
    const auto preset = folder.getChildFile ("Doomed.vlp");
    ASSERT_TRUE (processor->savePreset (preset).isEmpty());
    window().presetBox.showPresetName (preset.getFullPathName(), true);
    ASSERT_EQ (window().presetBox.currentPresetPath(), preset.getFullPathName());

    // Cancel leaves it.
    click (centreOf (window().deleteButton));
    auto* question = waitForModal();
    ASSERT_NE (question, nullptr);
    EXPECT_EQ (alertText (*question), "Delete preset. Are you sure you want to delete Doomed?");
    auto* cancel = findButton (*question, "Cancel");
    ASSERT_NE (cancel, nullptr);
    clickOn (*cancel);
    ASSERT_TRUE (uitest::pumpUntil ([] { return numModal() == 0; }, 20000));
    EXPECT_TRUE (preset.existsAsFile());

    click (centreOf (window().deleteButton));
    question = waitForModal();
    ASSERT_NE (question, nullptr);
    auto* ok = findButton (*question, "OK");
    ASSERT_NE (ok, nullptr);
    clickOn (*ok);

    EXPECT_TRUE (uitest::pumpUntil ([&] { return ! preset.exists(); }, 20000));
    const juce::File trash (juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {}) + "/Trash/files/Doomed.vlp");
    EXPECT_TRUE (trash.existsAsFile());
    // The list forgets it a moment later.
    EXPECT_TRUE (uitest::pumpUntil ([this] { return window().presetBox.getPresetPaths().isEmpty(); }, 20000));
}

TEST_F (TopBarInARealWindow, AnAnswerThatComesAfterTheEditorClosedDeletesNothing)
{
    const auto preset = processor->settings.getPresetsFolder().getChildFile ("Kept.vlp");
    ASSERT_TRUE (processor->savePreset (preset).isEmpty());
    window().presetBox.showPresetName (preset.getFullPathName(), true);

    click (centreOf (window().deleteButton));
    ASSERT_NE (waitForModal(), nullptr);

    // The host closes the editor while the question waits.
    editor->removeFromDesktop();
    processor->editorBeingDeleted (editor.get());
    editor.reset();

    auto* question = waitForModal();
    ASSERT_NE (question, nullptr);
    auto* ok = findButton (*question, "OK");
    ASSERT_NE (ok, nullptr);
    clickOn (*ok);
    ASSERT_TRUE (uitest::pumpUntil ([] { return numModal() == 0; }, 20000));
    settle (200);
    EXPECT_TRUE (preset.existsAsFile());
}

TEST_F (TopBarInARealWindow, DeleteRefusesAListedPresetThatLiesOutsideThePresetsFolder)
{
    // The browser follows a linked folder; what lies behind it is not the presets folder's own.
    tarnwell::test::ScopedTempFolder outside;
    const auto stranger = outside.get().getChildFile ("Stranger.vlp");
    ASSERT_TRUE (processor->savePreset (stranger).isEmpty());
    const auto folder = processor->settings.getPresetsFolder();
    ASSERT_TRUE (outside.get().createSymbolicLink (folder.getChildFile ("Linked"), false));

    window().presetBox.buildPresetMenu (false);
    ASSERT_EQ (window().presetBox.getNumPresets(), 1);
    window().presetBox.handleMenuResult (1);
    ASSERT_TRUE (window().presetBox.currentPresetPath().endsWith ("/Stranger.vlp"));

    click (centreOf (window().deleteButton));
    auto* question = waitForModal();
    ASSERT_NE (question, nullptr);
    auto* ok = findButton (*question, "OK");
    ASSERT_NE (ok, nullptr);
    clickOn (*ok);

    // The refusal comes as a message of its own.
    ASSERT_TRUE (uitest::pumpUntil ([question] { return numModal() == 1 && juce::Component::getCurrentlyModalComponent (0) != question; }, 20000));
    auto* refusal = waitForModal();
    ASSERT_NE (refusal, nullptr);
    EXPECT_TRUE (alertText (*refusal).startsWith (juce::String (PresetDeletion::refusalTitle) + ". \"Stranger\" is not inside the presets folder"))
        << alertText (*refusal);
    EXPECT_TRUE (stranger.existsAsFile());
}

namespace
{
    juce::FileBrowserComponent* findBrowser (juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* browser = dynamic_cast<juce::FileBrowserComponent*> (child))
                return browser;
            if (auto* found = findBrowser (*child))
                return found;
        }
        return nullptr;
    }
}

TEST_F (TopBarInARealWindow, SaveOpensTheDialogOnTheCurrentPresetAndSavesTheChosenFile)
{
    const auto folder = processor->settings.getPresetsFolder();
    const auto current = folder.getChildFile ("Mine/Current.vlp");
    ASSERT_TRUE (processor->savePreset (current).isEmpty());
    window().presetBox.showPresetName (current.getFullPathName(), true);

    // Without a desktop's own dialog program, JUCE shows its own dialog.
    click (centreOf (window().saveButton));
    auto* dialog = waitForModal();
    ASSERT_NE (dialog, nullptr);
    auto* browser = findBrowser (*dialog);
    ASSERT_NE (browser, nullptr);
    EXPECT_EQ (browser->getRoot(), current.getParentDirectory());

    browser->setFileName ("Fresh.vlp");
    auto* save = findButton (*dialog, "Save");
    ASSERT_NE (save, nullptr);
    clickOn (*save);

    const auto fresh = folder.getChildFile ("Mine/Fresh.vlp");
    ASSERT_TRUE (uitest::pumpUntil ([&] { return processor->getCurrentPresetFile() == fresh; }, 20000));
    EXPECT_TRUE (TarnwellState::carriesPresetMarker (fresh));
    EXPECT_EQ (window().presetBox.getShownName(), "Fresh");
}

TEST_F (TopBarInARealWindow, ACancelledSaveLeavesNoEmptyUserFolderInTheBrowser)
{
    // No presets at all, so none is current: the dialog opens in the user's own folder.
    const auto folder = processor->settings.getPresetsFolder();
    ASSERT_TRUE (folder.deleteRecursively());
    window().presetBox.buildPresetMenu (false);
    const auto user = processor->settings.getPresetsFolder().getChildFile ("User");

    click (centreOf (window().saveButton));
    auto* dialog = waitForModal();
    ASSERT_NE (dialog, nullptr);
    auto* browser = findBrowser (*dialog);
    ASSERT_NE (browser, nullptr);
    EXPECT_EQ (browser->getRoot(), user) << "made for the dialog to open in";

    auto* cancel = findButton (*dialog, "Cancel");
    ASSERT_NE (cancel, nullptr);
    clickOn (*cancel);
    ASSERT_TRUE (uitest::pumpUntil ([] { return numModal() == 0; }, 20000));

    EXPECT_TRUE (uitest::pumpUntil ([&] { return ! user.exists(); }, 20000));
    window().presetBox.buildPresetMenu (false);
    EXPECT_EQ (uitest::outline (window().presetBox.getMenu()), "99999 Open presets folder\n");
}
