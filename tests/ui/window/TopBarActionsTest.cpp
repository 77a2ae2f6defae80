// The top bar's actions in the plug-in window of a real processor: the randomiser, the Options
// menu and its items, the bell, the social menu and the save dialog's work. The window is the
// editor's own, not put on the screen; menus are read and their items run as the menu would.

#include "processor/Tarnwell.h"
#include "support/ControlTestSupport.h"
#include "support/LocalHttpServer.h"
#include "support/MenuOutline.h"
#include "support/ScopedNotificationAddress.h"
#include "support/TestSupport.h"
#include "support/UiTestSupport.h"
#include "ui/components/BrowserLauncher.h"
#include "ui/controls/ActionMessages.h"
#include "ui/editor/TarnwellEditor.h"
#include "ui/window/NotificationBell.h"
#include "ui/window/PresetSaving.h"
#include "ui/window/SocialMenu.h"
#include "ui/window/TarnwellPluginWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>

namespace
{
    // The same object is reloaded from disk on every call, so a read sees values that the window's
    // menu actions or another PluginSettings object saved after the previous call.
    PluginSettings& globalSettingsOnDisk()
    {
        // A single object lasts for the whole test run, and the reload below keeps it current.
        static PluginSettings settings;
        settings.loadGlobalSettings();
        return settings;
    }

    // Writes 1 or 0 and saves at once, so code that reads the settings file afterwards (menu
    // building, a new instance starting up) sees the new value.
    void setGlobalSwitch (const char* key, bool on)
    {
        auto& settings = globalSettingsOnDisk();
        settings.setGlobalValue (key, on ? 1 : 0);
        settings.saveGlobalSettings();
    }

    // A menu's outline without the items' numbers: each item runs its own action.
    juce::String withoutIds (const juce::String& outline)
    {
        // For each line, the leading whitespace is kept. An item line then loses everything up to
        // and including its first space: "    7 +5% *" becomes "    +5% *". Separators ("---") and
        // submenu headings (ending " >") pass through unchanged.
        juce::StringArray lines;

        // trimEnd drops a trailing newline, so the split gives no empty last line.
        for (const auto& line : juce::StringArray::fromLines (outline.trimEnd()))
        {
            const auto text = line.trimStart();
            // The indent is the part that trimStart removed, found by the difference in length.
            const auto indent = line.substring (0, line.length() - text.length());
            const bool isItem = text != "---" && ! text.endsWith (" >");
            // fromFirstOccurrenceOf returns an empty string when the text has no space, so an item
            // line without a number would come out as bare indent.
            lines.add (indent + (isItem ? text.fromFirstOccurrenceOf (" ", false, false) : text));
        }

        return lines.joinIntoString ("\n");
    }

    // Reloads from disk first. The default is what a missing key reads as, so callers pass the
    // opposite of the value they expect, and a missing key fails the check.
    bool globalSwitch (const char* key, bool defaultValue) { return globalSettingsOnDisk().getGlobalBool (key, defaultValue); }

    // The menu's entry at a path of texts ("Image adjustments", "Brightness", "+5%").
    const juce::PopupMenu::Item* findItem (const juce::PopupMenu& menu, const juce::StringArray& path, int depth = 0)
    {
        // The iterator walks only this menu's own level. Deeper levels are reached by the explicit
        // recursion below, one path element per level.
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();

            if (item.text != path[depth])
                continue;

            // The last text in the path has matched, so this entry is the answer even if it has a
            // submenu of its own.
            if (depth == path.size() - 1)
                return &item;

            // The first match that has a submenu is descended and its result returned as final, so
            // a later entry with the same text is never searched. A match without a submenu, short
            // of the last level, is passed over.
            if (item.subMenu != nullptr)
                return findItem (*item.subMenu, path, depth + 1);
        }

        // No entry along the path matched.
        return nullptr;
    }

    // Every test gets a fresh processor with its editor. clean is declared first, so it is
    // constructed before the processor exists and destroyed after it.
    class TopBarActions : public testing::Test
    {
    protected:
        TopBarActions()
        {
            // The fixture owns the editor, so closeEditor has to tell the processor before
            // deleting it. The dynamic_cast yields null if the editor is not a TarnwellEditor.
            editor.reset (dynamic_cast<TarnwellEditor*> (processor->createEditorIfNeeded()));
        }

        ~TopBarActions() override
        {
            // Any menu still showing is closed before the window it came from is deleted.
            juce::PopupMenu::dismissAllActiveMenus();
            // The editor goes before the processor, because editorBeingDeleted is called on the
            // processor.
            closeEditor();
            processor.reset();
        }

        // A new instance with its editor, as a host makes one; the old one goes first.
        void reopen()
        {
            closeEditor();
            processor.reset();
            // The new instance reads the settings files as they stand now, so switches written
            // with setGlobalSwitch before a reopen take effect.
            processor = std::make_unique<Tarnwell>();
            editor.reset (dynamic_cast<TarnwellEditor*> (processor->createEditorIfNeeded()));
        }

        // As a host closes it: the processor is told first.
        void closeEditor()
        {
            // The null check lets closeEditor run twice: once in a test and again from the
            // destructor.
            if (editor != nullptr)
                processor->editorBeingDeleted (editor.get());
            editor.reset();
        }

        // The window belongs to the editor and can only be used while an editor is open.
        TarnwellPluginWindow& window() { return *editor->window; }

        juce::PopupMenu& builtOptionsMenu()
        {
            // The menu is rebuilt on every call, so ticks and items reflect the current processor
            // and settings, for example after uiScale has been set directly.
            window().buildOptionsMenu();
            return window().optionsMenu;
        }

        // Runs the entry's action as choosing it would.
        void choose (const juce::StringArray& path)
        {
            // ASSERT_* in a void helper returns from the helper only; the failure is still
            // recorded for the test.
            const auto* item = findItem (builtOptionsMenu(), path);
            ASSERT_NE (item, nullptr) << path.joinIntoString (" / ");
            ASSERT_TRUE (item->isEnabled);
            // An entry must have a nonzero id and an action to be choosable from a real menu; the
            // action is then run directly, without showing the menu.
            ASSERT_NE (item->itemID, 0);
            ASSERT_TRUE (item->action != nullptr);
            item->action();
        }

        bool ticked (const juce::StringArray& path)
        {
            const auto* item = findItem (builtOptionsMenu(), path);
            // A path that matches nothing reads as unticked. A misspelt path therefore passes an
            // EXPECT_FALSE on ticked.
            return item != nullptr && item->isTicked;
        }

        std::map<juce::String, float> parameterValues()
        {
            std::map<juce::String, float> values;
            // Values are the parameters' normalised values, keyed by their names cut to at most 50
            // characters.
            for (auto* parameter : processor->getParameters())
                values[parameter->getName (50)] = parameter->getValue();
            return values;
        }

        tarnwell::test::CleanMakerFolder clean;
        std::unique_ptr<Tarnwell> processor = std::make_unique<Tarnwell>();
        std::unique_ptr<TarnwellEditor> editor;
    };
}

//==============================================================================
TEST_F (TopBarActions, RandomiserKeepsEveryKnobInItsRangeAndTellsTheHost)
{
    auto& w = window();
    // A fixed seed makes the 300 draws the same on every run, so a failure can be repeated.
    w.random.setSeed (20261214);
    // The bypass value before randomising, checked at the end to be untouched.
    const auto bypass = processor->bypass->getValue();

    // lowestSeen starts at 1 and highestSeen at 0, so the first value drawn replaces both.
    struct Range { korvo::KorvoKnob* knob; float low, high; float lowestSeen = 1.0f, highestSeen = 0.0f; };
    std::vector<Range> ranges;
    for (auto* knob : w.knobs)
        ranges.push_back ({ knob, 0.0f, 0.99f });
    for (auto& r : ranges)
    {
        // Input and output may only land between 0.3 and 0.49; mix keeps 0.99 as its top but
        // starts at 0.3. The comma operator sets both bounds.
        if (r.knob == &w.inputKnob || r.knob == &w.outputKnob)
            r.low = 0.3f, r.high = 0.49f;
        else if (r.knob == &w.mixKnob)
            r.low = 0.3f;
    }

    for (int run = 0; run < 300; ++run)
    {
        w.randomizeParameters();

        for (auto& r : ranges)
        {
            const auto value = (float) r.knob->getValue();
            const auto step = r.knob->getInterval();
            // The draw is in hundredths; a knob with coarser steps snaps it to its nearest step.
            EXPECT_GE (value, r.low - step / 2 - 1e-6) << r.knob->parameterName;
            EXPECT_LE (value, r.high + step / 2 + 1e-6) << r.knob->parameterName;

            // Only knobs finer than a hundredth must land on a hundredth exactly; for example 0.37
            // gives 37.0, within 1e-3.
            if (step < 0.01)
            {
                EXPECT_NEAR (value * 100.0f, std::round (value * 100.0f), 1e-3) << r.knob->parameterName;
            }

            // The host has it (a choice as its nearest index).
            if (! r.knob->parameter->isDiscrete())
            {
                EXPECT_NEAR (r.knob->parameter->getValue(), value, 1e-6) << r.knob->parameterName;
            }
            else
            {
                // The largest index is one less than the step count. With 10 choices and a knob
                // value of 0.5, round(4.5) gives 5, so the host's value times 9 must be near 5.
                const auto steps = r.knob->parameter->getNumSteps() - 1;
                EXPECT_NEAR (r.knob->parameter->getValue() * steps, std::round (value * steps), 1e-4) << r.knob->parameterName;
            }

            r.lowestSeen = std::min (r.lowestSeen, value);
            r.highestSeen = std::max (r.highestSeen, value);
        }
    }

    // Each range is covered from end to end, not squeezed into a corner of it.
    for (const auto& r : ranges)
    {
        // Over 300 draws each knob must come within 0.05 of both ends of its range.
        EXPECT_LT (r.lowestSeen, r.low + 0.05f) << r.knob->parameterName;
        EXPECT_GT (r.highestSeen, r.high - 0.05f) << r.knob->parameterName;
    }

    EXPECT_EQ (processor->bypass->getValue(), bypass);
}

TEST_F (TopBarActions, RandomiserSendsTheLfoShapeInsideAGestureSoHostStateAndSoundAgree)
{
    auto& w = window();
    // The recorder on lfoWave logs what the randomiser sends to the host for that one parameter.
    controltest::GestureRecorder host (*processor->lfoWave);

    for (int run = 0; run < 5; ++run)
    {
        // Cleared before each run, so the shape and values checked belong to this run's randomise
        // only.
        host.clear();
        w.randomizeParameters();

        // One randomise must give exactly the shape "bve", the same shape one Oversampling menu
        // choice gives below.
        ASSERT_EQ (host.shape(), "bve");
        const int index = processor->lfoWave->getIndex();
        // The last value sent is the index over 9, so index 9 maps to 1.0 and index 3 to about
        // 0.3333.
        EXPECT_FLOAT_EQ (host.values().back(), (float) index / 9.0f);
        // The LFO display's own shape must match the processor's index, not just the host's value.
        EXPECT_EQ (w.lfoBox.shape.load(), index);
        // The saved state must hold the choice's text for the same index.
        EXPECT_EQ (processor->createStateXml()->getStringAttribute ("LFOWave"), processor->lfoWave->getChoices()[index]);
        // The audio thread takes it with the next block.
        EXPECT_TRUE (processor->parametersChanged.exchange (false));
    }
}

TEST_F (TopBarActions, RandomiserLeavesLockedControlsAndTheUntouchableParametersAlone)
{
    auto& w = window();
    w.impedanceKnob.setLocked (true);
    w.inputKnob.setLocked (true);
    w.mixKnob.setLocked (true);
    w.extraHPSwitch.locked = true;
    w.lfoBox.locked = true;
    // lfoPhase and oversampling are set before the snapshot, so the baseline holds known values
    // for the two parameters the randomiser must never touch.
    processor->lfoPhase->setValueNotifyingHost (0.25f);
    processor->oversampling->setValueNotifyingHost (0.5f);

    // Taken after the locks are set, so any later difference comes from randomising.
    const auto before = parameterValues();
    std::map<juce::String, bool> changed;

    for (int run = 0; run < 30; ++run)
    {
        w.randomizeParameters();
        for (const auto& [name, value] : parameterValues())
            changed[name] = changed[name] || value != before.at (name);
    }

    for (const auto* name : { "Filter Impedance", "Input", "Mix", "Extra HP", "LFO Wave", "LFO Phase", "Oversampling", "Bypass" })
        EXPECT_FALSE (changed[name]) << name;
    // Thirty runs must change each unlocked parameter at least once.
    for (const auto* name : { "Filter Frequency", "Output", "Filter Character", "LFO Speed", "Soft Clip", "Mode", "LFO Sync" })
        EXPECT_TRUE (changed[name]) << name;
}

TEST_F (TopBarActions, RandomiserChangesNothingOnceEverythingIsLocked)
{
    // The same message the window receives when every control is locked at once.
    window().actionListenerCallback (korvo::ActionMessages::lockParameterAll);
    const auto before = parameterValues();

    for (int run = 0; run < 10; ++run)
        window().randomizeParameters();

    // Map equality compares every name and its exact value.
    EXPECT_EQ (parameterValues(), before);
}

//==============================================================================
TEST_F (TopBarActions, OptionsMenuShowsEveryItemTickedAsThingsStand)
{
    // This state should tick "+5%" for brightness, "-30%" for contrast, "Standard" for the window
    // size (1.005 lies in the 0.99 to 1.01 band tested later) and "Swap mouse buttons". The two
    // switches written to disk as off stay unticked.
    processor->brightness = 0.05f;
    processor->contrast = -0.3f;
    processor->uiScale = 1.005;
    processor->leftHandedMouse = true;
    setGlobalSwitch ("VL-pn1", false);
    setGlobalSwitch ("VL-AccelerateGUI", false);

    // Thirteen steps in 5% increments from -30% to +30%.
    const juce::String steps[] = { "-30%", "-25%", "-20%", "-15%", "-10%", "-5%", "0%", "+5%", "+10%", "+15%", "+20%", "+25%", "+30%" };
    juce::String brightness, contrast;
    for (const auto& step : steps)
    {
        // Four spaces of indent, because these items sit two submenus deep. Only the step matching
        // the processor's value carries " *".
        brightness << "    " << step << (step == "+5%" ? " *" : "") << "\n";
        contrast << "    " << step << (step == "-30%" ? " *" : "") << "\n";
    }

    // Two spaces of indent per submenu level, " *" for a tick, " >" for a submenu and "---" for a
    // separator.
    const juce::String expected = "Oversampling >\n"
                                  "  Off *\n"
                                  "  ---\n"
                                  "  2x\n"
                                  "  4x\n"
                                  "  8x\n"
                                  "  16x\n"
                                  "---\n"
                                  "Clipboard presets >\n"
                                  "  Copy to clipboard\n"
                                  "  Paste from clipboard\n"
                                  "---\n"
                                  "Notifications\n"
                                  "Swap mouse buttons *\n"
                                  "---\n"
                                  "GPU acceleration\n"
                                  "Image adjustments >\n"
                                  "  Brightness >\n"
                                  + brightness
                                  + "  Contrast >\n"
                                  + contrast
                                  + "  ---\n"
                                    "  Reset\n"
                                    "Window size >\n"
                                    "  Small\n"
                                    "  Standard *\n"
                                    "  Big\n"
                                    "---\n"
                                    "Visit website\n"
                                    "About";

    // With the item numbers stripped, the comparison covers texts, ticks, order and nesting only.
    EXPECT_EQ (withoutIds (uitest::outline (builtOptionsMenu())), expected);
}

TEST_F (TopBarActions, InterfaceSizeItemsResizeTheEditorAndTickByRange)
{
    struct Case { const char* item; int width, height; };
    // Sizes are 0.75, 1.25 and 1.0 times 1000 by 330. The heights show the fraction being dropped:
    // 247.5 gives 247 and 412.5 gives 412. "Standard" comes last, so the editor ends at its
    // standard size.
    const Case cases[] = { { "Small", 750, 247 }, { "Big", 1250, 412 }, { "Standard", 1000, 330 } };

    for (const auto& c : cases)
    {
        choose ({ "Window size", c.item });
        EXPECT_EQ (editor->getWidth(), c.width) << c.item;
        EXPECT_EQ (editor->getHeight(), c.height) << c.item;
        EXPECT_TRUE (ticked ({ "Window size", c.item })) << c.item;
        // The size is stored as the width over 1000, for example 1.25 for Big, and read back from
        // disk through a fresh PluginSettings.
        EXPECT_NEAR (PluginSettings().getProductDouble ("WindowSize", 0.0), c.width / 1000.0, 1e-9) << c.item;
    }

    struct Tick { double scale; const char* item; };
    // The band edges: 0.99 and 1.01 still count as Standard, while 0.989 and 1.011 fall outside
    // it.
    const Tick ticks[] = { { 0.5, "Small" }, { 0.989, "Small" }, { 0.99, "Standard" }, { 1.01, "Standard" },
                           { 1.011, "Big" }, { 2.0, "Big" } };

    for (const auto& t : ticks)
    {
        processor->uiScale = t.scale;
        for (const auto* item : { "Small", "Standard", "Big" })
            EXPECT_EQ (ticked ({ "Window size", item }), juce::String (item) == t.item) << t.scale << " " << item;
    }
}

TEST_F (TopBarActions, OversamplingItemSendsOneGestureAndTicksOnlyOnceTheProcessorSwitched)
{
    controltest::GestureRecorder host (*processor->oversampling);
    // Prepared so that processBlock can run below.
    processor->prepareToPlay (48000.0, 256);

    choose ({ "Oversampling", "2x" });
    EXPECT_EQ (host.shape(), "bve");
    // "2x" is the second of five choices (indices 0 to 4), so its normalised value is 1/4.
    EXPECT_EQ (host.values(), std::vector<float> { 0.25f });
    // The tick follows the processor's active setting, which has not changed yet, not the value
    // just sent.
    EXPECT_TRUE (ticked ({ "Oversampling", "Off" }));

    juce::AudioBuffer<float> buffer (2, 256);
    buffer.clear();
    juce::MidiBuffer midi;
    // One block of silence lets the processor take up the new setting.
    processor->processBlock (buffer, midi);

    EXPECT_TRUE (ticked ({ "Oversampling", "2x" }));
    EXPECT_FALSE (ticked ({ "Oversampling", "Off" }));
}

TEST_F (TopBarActions, BrightnessAndContrastStepsStoreTheValueAndRebuildThePictures)
{
    choose ({ "Image adjustments", "Brightness", "+5%" });
    EXPECT_EQ (processor->brightness, 0.05f);
    // Choosing a step stores the value at once and shows the loading overlay while the pictures
    // are rebuilt.
    EXPECT_TRUE (window().loadingOverlay.isVisible());
    // Runs the message loop for up to 30000 ms until the overlay hides.
    ASSERT_TRUE (uitest::pumpUntil ([this] { return ! window().loadingOverlay.isVisible(); }, 30000));
    EXPECT_TRUE (ticked ({ "Image adjustments", "Brightness", "+5%" }));

    choose ({ "Image adjustments", "Contrast", "-10%" });
    ASSERT_TRUE (uitest::pumpUntil ([this] { return ! window().loadingOverlay.isVisible(); }, 30000));
    EXPECT_EQ (processor->contrast, -0.1f);
    // The value is also written to disk as a product setting.
    EXPECT_NEAR (PluginSettings().getProductDouble ("Contrast", 0.0), -0.1, 1e-6);

    // A value between the steps, as a hand-edited file may hold, ticks none of them.
    processor->brightness = 0.051f;
    // A difference of 0.001 is enough to untick "+5%", and no neighbour is ticked instead.
    for (const auto* step : { "+5%", "0%", "+10%" })
        EXPECT_FALSE (ticked ({ "Image adjustments", "Brightness", step })) << step;

    choose ({ "Image adjustments", "Reset" });
    ASSERT_TRUE (uitest::pumpUntil ([this] { return ! window().loadingOverlay.isVisible(); }, 30000));
    EXPECT_EQ (processor->brightness, 0.0f);
    EXPECT_EQ (processor->contrast, 0.0f);
    // After Reset, contrast's 0% step is the ticked one.
    EXPECT_TRUE (ticked ({ "Image adjustments", "Contrast", "0%" }));
    // A default of 1.0 makes a missing key fail the check rather than read as 0.
    EXPECT_NEAR (PluginSettings().getProductDouble ("Brightness", 1.0), 0.0, 1e-9);
}

TEST_F (TopBarActions, SwitchItemsWriteTheSharedSettingsAndTheControlsFollow)
{
    // The start-up request has failed against the unreachable address.
    ASSERT_TRUE (processor->notifications.waitForRequestToEnd (30000));

    // The switch is written on disk first; the menu tick is read from there.
    setGlobalSwitch ("VL-pn1", true);
    EXPECT_TRUE (ticked ({ "Notifications" }));
    choose ({ "Notifications" });
    EXPECT_FALSE (globalSwitch ("VL-pn1", true));
    EXPECT_FALSE (ticked ({ "Notifications" }));
    choose ({ "Notifications" });
    EXPECT_TRUE (globalSwitch ("VL-pn1", false));
    // The setting only: switching on asks the service nothing until the next instance starts.
    EXPECT_FALSE (processor->notifications.isAsking());

    const bool wasLeftHanded = processor->leftHandedMouse;
    choose ({ "Swap mouse buttons" });
    EXPECT_NE (processor->leftHandedMouse, wasLeftHanded);
    EXPECT_EQ (globalSwitch ("VL-LHMouse", wasLeftHanded), ! wasLeftHanded);
    // Every knob and every switch takes the new mouse setting.
    for (auto* knob : window().knobs)
        EXPECT_EQ (knob->leftHandedMouse, ! wasLeftHanded) << knob->parameterName;
    for (auto* button : window().switches)
        EXPECT_EQ (button->leftHandedMouse, ! wasLeftHanded);

    // Another instance turned acceleration on: this menu shows it, and choosing it turns it off.
    setGlobalSwitch ("VL-AccelerateGUI", true);
    EXPECT_TRUE (ticked ({ "GPU acceleration" }));
    // This instance has no OpenGL context attached, even though the shared setting says
    // acceleration is on.
    EXPECT_FALSE (window().openGLContext.isAttached());
    choose ({ "GPU acceleration" });
    EXPECT_FALSE (processor->accelerateGui);
    EXPECT_FALSE (globalSwitch ("VL-AccelerateGUI", true));
    EXPECT_FALSE (window().openGLContext.isAttached());
}

TEST_F (TopBarActions, ClipboardItemsCopyAndPasteThePresetThroughTheSystemClipboard)
{
    processor->mix->setValueNotifyingHost (0.25f);
    choose ({ "Clipboard presets", "Copy to clipboard" });
    // The real system clipboard is used; the copied text must carry the preset marker.
    EXPECT_TRUE (juce::SystemClipboard::getTextFromClipboard().contains ("Tarnwell_SETTINGS"));

    processor->mix->setValueNotifyingHost (0.75f);
    choose ({ "Clipboard presets", "Paste from clipboard" });
    // Pasting restores the mix value from the moment of copying, not the 0.75 set since.
    EXPECT_NEAR (processor->mix->getValue(), 0.25f, 1e-6);
}

TEST_F (TopBarActions, WebPageAboutAndSocialItemsOpenWhatTheyName)
{
    juce::StringArray opened;
    // The test handler records each URL and reports success, so no browser opens. replaceHandler
    // returns the old handler, which is put back below.
    auto previous = korvo::BrowserLauncher::replaceHandler ([&] (const juce::URL& url) { opened.add (url.toString (true)); return true; });

    choose ({ "Visit website" });
    choose ({ "About" });
    // About opens the about window and records no URL.
    EXPECT_TRUE (window().aboutWindow.isVisible());

    juce::StringArray texts;
    for (juce::PopupMenu::MenuItemIterator it (window().socialMenu); it.next();)
    {
        const auto& item = it.getItem();
        // Separators are listed as "---" and not run.
        if (item.isSeparator)
        {
            texts.add ("---");
            continue;
        }
        texts.add (item.text);
        EXPECT_NE (item.image, nullptr) << item.text;
        EXPECT_NE (item.itemID, 0) << item.text;
        // Runs each entry as choosing it would, adding its URL to opened.
        item.action();
    }

    korvo::BrowserLauncher::replaceHandler (std::move (previous));

    EXPECT_EQ (texts.joinIntoString ("|"), juce::String ("www.velmora.invalid|---|Join our Discord server|Follow us on Instagram|"
                                                         "Follow us on Bluesky|Follow us on Facebook|Watch us on Youtube"));
    // The order of opening: the product page from "Visit website", the home page from the social
    // menu's first entry, then each service in SocialMenu::services order.
    juce::StringArray expected { "https://www.velmora.invalid/tarnwell/", "https://www.velmora.invalid/" };
    for (const auto& link : SocialMenu::services)
        expected.add (link.address);
    EXPECT_EQ (opened, expected);
}

//==============================================================================
TEST_F (TopBarActions, SavingTheChosenFileListsItShowsItAndMakesItCurrent)
{
    const auto folder = processor->settings.getPresetsFolder();
    const auto chosen = folder.getChildFile ("User/Bright.vlp");
    juce::StringArray errors;
    // Collects errors instead of showing them, so the test can check their exact text.
    auto showError = [&] (const juce::String& title, const juce::String& message) { errors.add (title + ": " + message); };

    PresetSaving::saveChosenFile (chosen, *processor, window().presetBox, showError);

    EXPECT_TRUE (errors.isEmpty());
    EXPECT_TRUE (TarnwellState::carriesPresetMarker (chosen));
    // The shown name is the file name without its extension.
    EXPECT_EQ (window().presetBox.getShownName(), "Bright");
    EXPECT_EQ (window().presetBox.currentPresetPath(), chosen.getFullPathName());
    EXPECT_EQ (processor->getCurrentPresetFile(), chosen);

    // Cancelled: nothing happens.
    PresetSaving::saveChosenFile (juce::File(), *processor, window().presetBox, showError);
    EXPECT_EQ (processor->getCurrentPresetFile(), chosen);

    // A place that cannot be written: the processor's error, and nothing else changes.
    const auto blocked = folder.getChildFile ("Blocker");
    // A plain file named like the folder, so nothing can be created beneath it.
    blocked.replaceWithText ("a file where a folder should be");
    PresetSaving::saveChosenFile (blocked.getChildFile ("Dark.vlp"), *processor, window().presetBox, showError);
    // Exactly one error: the title, then the processor's own error text.
    EXPECT_EQ (errors, juce::StringArray (juce::String ("Could not save preset: ") + TarnwellState::saveErrorText));
    EXPECT_EQ (processor->getCurrentPresetFile(), chosen);
    EXPECT_EQ (window().presetBox.getShownName(), "Bright");
}

TEST_F (TopBarActions, SaveDialogStartsOnTheUsersOwnPresetOrBesideItInTheUserFolder)
{
    const auto folder = processor->settings.getPresetsFolder();
    const auto own = folder.getChildFile ("Mine/Warm.vlp");
    const auto factory = folder.getChildFile ("Factory/Deep.vlp");
    // Presets in two subfolders: "Mine" and "Factory".
    ASSERT_TRUE (processor->savePreset (own).isEmpty());
    ASSERT_TRUE (processor->savePreset (factory).isEmpty());

    struct Case { juce::String current; juce::File start; };
    // The cases: the user's own preset starts on itself; a factory preset starts on the same name
    // in User; a preset that no longer exists gives its name in User; and no current preset gives
    // the User folder itself.
    const Case cases[] = {
        { own.getFullPathName(), own },
        { factory.getFullPathName(), folder.getChildFile ("User/Deep.vlp") },
        { folder.getChildFile ("Gone.vlp").getFullPathName(), folder.getChildFile ("User/Gone.vlp") },
        { "", folder.getChildFile ("User") },
    };

    for (const auto& c : cases)
        EXPECT_EQ (PresetSaving::prepareStartFile (c.current, folder), c.start) << c.current;

    EXPECT_FALSE (folder.getChildFile ("User").exists()) << "working out where to start makes nothing";
}

TEST_F (TopBarActions, TheUserFolderMadeForTheDialogStaysOnlyWhenAPresetIsSavedIntoIt)
{
    const auto folder = processor->settings.getPresetsFolder();
    const auto user = folder.getChildFile ("User");
    const auto own = folder.getChildFile ("Mine/Warm.vlp");
    ASSERT_TRUE (processor->savePreset (own).isEmpty());
    // Any error shown during these cases fails the test.
    auto showError = [] (const juce::String& title, const juce::String& message) { ADD_FAILURE() << title << ": " << message; };

    struct Case
    {
        const char* what;
        bool userFolderBefore;      // the user made it, empty, before
        juce::String current;       // the current preset when the dialog opens
        const char* savedAs;        // relative to the presets folder; nullptr: cancelled
        bool dialogEnds;            // false: the window closed while the dialog was open
        bool userFolderAfter;
    };

    const Case cases[] = {
        { "cancelled", false, "", nullptr, true, false },
        { "saved into it", false, "", "User/Fresh.vlp", true, true },
        { "saved beside it", false, "", "Fresh.vlp", true, false },
        { "the user's own, cancelled", true, "", nullptr, true, true },
        { "the window closed first", false, "", nullptr, false, false },
        { "started on the user's own preset", false, own.getFullPathName(), nullptr, true, false },
    };

    for (const auto& c : cases)
    {
        // Each case starts with no User folder and no top-level Fresh.vlp, so no case sees what
        // the previous one left.
        user.deleteRecursively();
        folder.getChildFile ("Fresh.vlp").deleteFile();

        if (c.userFolderBefore)
        {
            ASSERT_TRUE (user.createDirectory().wasOk());
        }

        {
            // The result must stay alive until finishDialog. The braces end its lifetime before
            // the folder is checked.
            const auto start = PresetSaving::prepareDialog (c.current, folder);
            // Only a dialog that will start inside User needs the folder. For the own-preset case
            // it is not made.
            EXPECT_EQ (user.isDirectory(), c.current.isEmpty() || c.userFolderBefore) << c.what << ": a dialog opens in a folder that is there";

            // What the window does when the dialog ends: an empty choice is a cancel.
            if (c.dialogEnds)
            {
                // An empty choice goes through the same call as a real one and saves nothing.
                PresetSaving::saveChosenFile (c.savedAs != nullptr ? folder.getChildFile (c.savedAs) : juce::File(),
                                              *processor, window().presetBox, showError);
                PresetSaving::finishDialog (start);
            }
        }

        // For the window-closed case, finishDialog never ran, yet no folder may remain once start
        // has gone.
        EXPECT_EQ (user.isDirectory(), c.userFolderAfter) << c.what;
    }

    // Settled once the dialog ended: a preset saved into the folder and deleted later leaves
    // the folder to the user, even when the dialog goes only later.
    user.deleteRecursively();
    {
        const auto start = PresetSaving::prepareDialog ("", folder);
        const auto fresh = user.getChildFile ("Fresh.vlp");
        // The preset is saved into the new folder and then deleted before start goes out of scope;
        // the folder must still stay.
        PresetSaving::saveChosenFile (fresh, *processor, window().presetBox, showError);
        PresetSaving::finishDialog (start);
        ASSERT_TRUE (fresh.deleteFile());
    }
    EXPECT_TRUE (user.isDirectory());
}

//==============================================================================
TEST_F (TopBarActions, BellShowsTheNoticeAndClearsTheBadge)
{
    // The fixture's instance goes first, so the new one starts its request only after the server
    // and address below exist.
    closeEditor();
    processor.reset();

    tarnwell::test::LocalHttpServer server;
    // A notice with category "update" and version 9.0.0.
    server.answerWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VELMORA_PLUGINNEWS version=\"9.0.0\" cat=\"update\"/>\n");
    // Declared after server, so it is destroyed first, while the server is still running.
    tarnwell::test::ScopedNotificationAddress address (server);
    // Switched on before the instance is made, since the start-up request depends on it.
    setGlobalSwitch ("VL-pn1", true);

    processor = std::make_unique<Tarnwell>();
    // The request ends before the editor opens, so the badge already counts the notice.
    ASSERT_TRUE (processor->notifications.waitForRequestToEnd (30000));
    editor.reset (dynamic_cast<TarnwellEditor*> (processor->createEditorIfNeeded()));

    auto& w = window();
    EXPECT_EQ (w.notificationBadge.count, 1);

    w.showNotifications();

    ASSERT_EQ (w.notificationWindow.list.rows.size(), 1);
    // A notice row links to the account page, not "#".
    EXPECT_EQ (w.notificationWindow.list.rows[0]->link, korvo::PluginNotifications::accountPage);
    EXPECT_TRUE (w.notificationWindow.isVisible());
    // Showing the list clears the badge count, sets the badge to 11 by 16 and resets the
    // processor's unread flag.
    EXPECT_EQ (w.notificationBadge.count, 0);
    EXPECT_EQ (w.notificationBadge.getWidth(), 11);
    EXPECT_EQ (w.notificationBadge.getHeight(), 16);
    EXPECT_EQ (processor->notifications.getUnreadFlag(), 0);

    // Shown again: the list is filled afresh, not added to.
    w.showNotifications();
    EXPECT_EQ (w.notificationWindow.list.rows.size(), 1);
}

TEST_F (TopBarActions, BellExplainsWhenThereIsNothingToShow)
{
    // With no notice the bell says only what is known: "the latest version" needs the service's
    // own answer, from this instance's request or from a recent cache.
    enum class Service { unreachable, answersThisVersion, answersNonsense, answersError, answersSlowly };
    struct Case
    {
        const char* what;
        bool switchedOn;
        Service service;
        double cacheHoursAgo;   // below 0: no cache
        const char* title;
        const char* message;
    };

    // A reply carrying this build's own version, so the service reports nothing newer.
    const auto thisVersion = std::string ("<VELMORA_PLUGINNEWS version=\"") + JucePlugin_VersionString + "\" cat=\"update\"/>";
    const Case cases[] = {
        { "the service says there is nothing newer", true, Service::answersThisVersion, -1.0,
          NotificationBell::noNoticeTitle, NotificationBell::noNoticeMessage },
        { "no network", true, Service::unreachable, -1.0, NotificationBell::unreachedTitle, NotificationBell::unreachedMessage },
        { "a reply that is no notice", true, Service::answersNonsense, -1.0,
          NotificationBell::unreachedTitle, NotificationBell::unreachedMessage },
        { "a reply saying error", true, Service::answersError, -1.0, NotificationBell::unreachedTitle, NotificationBell::unreachedMessage },
        { "the request still on its way", true, Service::answersSlowly, -1.0, NotificationBell::askingTitle, NotificationBell::askingMessage },
        { "no network, but a recent answer", true, Service::unreachable, 1.0, NotificationBell::noNoticeTitle, NotificationBell::noNoticeMessage },
        { "no network, and an answer too old to count", true, Service::unreachable, 40.0,
          NotificationBell::unreachedTitle, NotificationBell::unreachedMessage },
        { "switched off", false, Service::answersThisVersion, -1.0, NotificationBell::switchedOffTitle, NotificationBell::switchedOffMessage },
    };

    for (const auto& c : cases)
    {
        // Labels every failure with the case's text.
        SCOPED_TRACE (c.what);
        closeEditor();
        processor.reset();
        // A fresh folder for each case, declared after the processor is reset. It lasts until the
        // end of the iteration, after the reset at the bottom.
        tarnwell::test::CleanMakerFolder clean;

        if (c.cacheHoursAgo >= 0.0)
        {
            // A cached answer under the maker folder, backdated below.
            const auto cache = tarnwell::test::makerFolder().getChildFile ("Temp/News/Tarnwell.vln");
            cache.getParentDirectory().createDirectory();
            ASSERT_TRUE (cache.replaceWithText (thisVersion));
            // Backdated by the case's hours: 1 hour still counts as recent, 40 hours does not.
            cache.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (c.cacheHoursAgo));
        }

        tarnwell::test::LocalHttpServer server;
        // Left empty for the unreachable case, so the instance keeps its default address.
        std::optional<tarnwell::test::ScopedNotificationAddress> address;

        if (c.service == Service::answersThisVersion)
            server.answerWith (thisVersion);
        else if (c.service == Service::answersNonsense)
            server.answerWith ("Hello");
        else if (c.service == Service::answersError)
            server.answerWith ("<VELMORA_PLUGINNEWS version=\"9.0\" cat=\"error\"/>");
        else if (c.service == Service::answersSlowly)
            // A reply that keeps coming keeps the request on its way until its 20 s deadline,
            // however slowly the test goes on.
            server.trickleForever();

        if (c.service != Service::unreachable)
            address.emplace (server);

        setGlobalSwitch ("VL-pn1", c.switchedOn);
        // The new instance reads the switch and any cache as this case set them.
        reopen();

        if (c.service == Service::answersSlowly)
            ASSERT_TRUE (server.waitForTrickledBytes (64, 10000));
        else
            ASSERT_TRUE (processor->notifications.waitForRequestToEnd (30000));

        auto& w = window();
        // Set by hand so the test can see whether showing the list clears it.
        w.notificationBadge.count = 1;
        w.showNotifications();

        ASSERT_EQ (w.notificationWindow.list.rows.size(), 1);
        // An explanation row links to "#", unlike a notice.
        EXPECT_EQ (w.notificationWindow.list.rows[0]->link, "#");
        const auto text = w.notificationWindow.list.rows[0]->text.getText();
        EXPECT_TRUE (text.startsWith (c.title)) << text;
        EXPECT_TRUE (text.contains (c.message)) << text;
        EXPECT_TRUE (w.notificationWindow.isVisible());
        // Switched off, the badge keeps its count.
        EXPECT_EQ (w.notificationBadge.count, c.switchedOn ? 0 : 1);

        // The processor goes while the server is there, whatever its request does.
        closeEditor();
        processor.reset();
    }

    // Leaves the fixture with an instance made after the last case's server, address and folder
    // have gone.
    reopen();
}
