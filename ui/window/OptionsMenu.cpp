/*
 * Builds the plug-in's options pop-up menu and carries out its choices. build fills the menu
 * afresh each time, reading the processor's fields and the global settings for the ticks, and
 * gives every item a lambda that calls one private handler. The handlers write back to the
 * processor and save either the global settings or the processor's interface settings. They then
 * call the window hooks, each of which may be empty. The lambdas capture this, so the OptionsMenu
 * must outlive every menu it built.
 */
#include "ui/window/OptionsMenu.h"

#include "processor/Tarnwell.h"
#include "processor/state/PluginSettings.h"
#include "ui/components/BrowserLauncher.h"

#include <iterator>

namespace
{
    constexpr const char* notificationsKey = "VL-pn1";
    constexpr const char* leftHandedKey = "VL-LHMouse";
    constexpr const char* accelerationKey = "VL-AccelerateGUI";

    // Calls the hook only when one is set, so an empty hook is simply skipped.
    void call (const std::function<void()>& f)
    {
        if (f)
            f();
    }

    void call (const std::function<void (bool)>& f, bool on)
    {
        if (f)
            f (on);
    }

    // Every item runs its own action; JUCE still wants an id other than 0 for an item that can
    // be chosen, so each gets the next number.
    class ItemAdder
    {
    public:
        void add (juce::PopupMenu& menu, const juce::String& text, bool ticked, std::function<void()> action)
        {
            juce::PopupMenu::Item item (text);
            // One adder serves the whole build, so ids run 1, 2, 3 and on across every submenu and
            // never repeat.
            item.itemID = ++lastId;
            item.isTicked = ticked;
            item.action = std::move (action);
            menu.addItem (std::move (item));
        }

    private:
        int lastId = 0;
    };
}

OptionsMenu::OptionsMenu (Tarnwell& processorToUse, PluginSettings& settingsToUse, juce::Component& editorToUse,
                          WindowHooks hooksToUse)
    : processor (processorToUse),
      settings (settingsToUse),
      editor (editorToUse),
      hooks (std::move (hooksToUse))
{
}

void OptionsMenu::build (juce::PopupMenu& menu)
{
    menu.clear();
    ItemAdder items;

    juce::PopupMenu oversampling;

    for (int k = 0; k < (int) std::size (oversamplingTexts); ++k)
    {
        // The tick tells the oversampler in use, which changes at the next block.
        items.add (oversampling, oversamplingTexts[k], processor.oversamplingIndex == k, [this, k] { chooseOversampling (k); });

        // A separator sets the first choice apart from the others.
        if (k == 0)
            oversampling.addSeparator();
    }

    menu.addSubMenu (oversamplingTitle, oversampling);
    menu.addSeparator();

    juce::PopupMenu clipboard;
    items.add (clipboard, copyText, false, [this] { processor.copyPresetToClipboard(); });
    items.add (clipboard, pasteText, false, [this] { processor.pastePresetFromClipboard(); });
    menu.addSubMenu (clipboardTitle, clipboard);
    menu.addSeparator();

    // Another instance may have changed these since this one read them.
    settings.loadGlobalSettings();
    const bool notificationsOn = settings.getGlobalBool (notificationsKey, true);
    // Refreshes the processor's flag from the global settings, so both the tick and the next
    // toggle start from another instance's change.
    processor.accelerateGui = settings.getGlobalBool (accelerationKey, false);

    // The lambda keeps the value seen when the menu was built and writes its opposite, not the
    // opposite of the stored value at the moment of choosing.
    items.add (menu, notificationsText, notificationsOn, [this, notificationsOn] { setNotificationsSwitch (! notificationsOn); });
    items.add (menu, leftHandedText, processor.leftHandedMouse, [this] { toggleLeftHandedMouse(); });
    menu.addSeparator();
    items.add (menu, accelerationText, processor.accelerateGui, [this] { toggleAcceleration(); });

    // Ticked only for exactly the stored value: a hand-edited value in between ticks nothing.
    auto adjustmentMenu = [this, &items] (float current, void (OptionsMenu::*set) (float))
    {
        juce::PopupMenu steps;

        for (const auto& step : adjustmentSteps)
            items.add (steps, step.text, step.value == current, [this, set, value = step.value] { (this->*set) (value); });

        return steps;
    };

    juce::PopupMenu image;
    image.addSubMenu (brightnessTitle, adjustmentMenu (processor.brightness, &OptionsMenu::setBrightness));
    image.addSubMenu (contrastTitle, adjustmentMenu (processor.contrast, &OptionsMenu::setContrast));
    image.addSeparator();
    items.add (image, resetText, false, [this] { resetImageAdjustment(); });
    menu.addSubMenu (imageTitle, image);

    const auto scale = processor.uiScale;
    // Three scale ranges, one per size item: from 0.5 up to below 0.99, from 0.99 to 1.01, and
    // above 1.01 up to 2. For example, 1.25 ticks only the third, and a scale outside 0.5 to 2
    // ticks none.
    const bool sizeTicks[] = { scale >= 0.5 && scale < 0.99, scale >= 0.99 && scale <= 1.01, scale > 1.01 && scale <= 2.0 };
    juce::PopupMenu size;

    for (size_t i = 0; i < std::size (sizeTexts); ++i)
        items.add (size, sizeTexts[i], sizeTicks[i], [this, i] { setInterfaceScale (sizeScales[i]); });

    menu.addSubMenu (sizeTitle, size);
    menu.addSeparator();
    items.add (menu, webPageText, false, [this] { openWebPage(); });
    items.add (menu, aboutText, false, [this] { call (hooks.showAbout); });
}

void OptionsMenu::chooseOversampling (int choice)
{
    // The choice index is snapped to a legal value and normalised to 0 to 1. The begin and end
    // gesture calls around it let the host take it as one change.
    auto& parameter = *processor.oversampling;
    const auto& range = parameter.getNormalisableRange();

    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue ((float) choice)));
    parameter.endChangeGesture();
}

void OptionsMenu::setNotificationsSwitch (bool on)
{
    // Only the setting: the notification threads of running instances go on as they are.
    settings.loadGlobalSettings();
    settings.setGlobalValue (notificationsKey, on ? 1 : 0);
    settings.saveGlobalSettings();
}

void OptionsMenu::toggleLeftHandedMouse()
{
    settings.loadGlobalSettings();
    processor.leftHandedMouse = ! processor.leftHandedMouse;
    settings.setGlobalValue (leftHandedKey, processor.leftHandedMouse ? 1 : 0);
    settings.saveGlobalSettings();
    call (hooks.setLeftHandedMouse, processor.leftHandedMouse);
}

void OptionsMenu::toggleAcceleration()
{
    processor.accelerateGui = ! processor.accelerateGui;
    settings.loadGlobalSettings();
    settings.setGlobalValue (accelerationKey, processor.accelerateGui ? 1 : 0);
    settings.saveGlobalSettings();
    call (hooks.setAcceleration, processor.accelerateGui);
}

void OptionsMenu::setBrightness (float value)
{
    // Brightness and contrast go into the processor's interface settings, not the global ones, and
    // the graphics hook redraws with them.
    processor.brightness = value;
    processor.saveUISettings();
    call (hooks.updateGraphics);
}

void OptionsMenu::setContrast (float value)
{
    processor.contrast = value;
    processor.saveUISettings();
    call (hooks.updateGraphics);
}

void OptionsMenu::resetImageAdjustment()
{
    // Reset puts both adjustments at zero and saves and redraws as the single setters do.
    processor.brightness = 0.0f;
    processor.contrast = 0.0f;
    processor.saveUISettings();
    call (hooks.updateGraphics);
}

void OptionsMenu::setInterfaceScale (double scale)
{
    processor.uiScale = scale;
    // The editor keeps its position and takes a 1000 by 330 base size times the scale, truncated:
    // 1.25 gives 1250 by 412.
    editor.setBounds (editor.getX(), editor.getY(), (int) (scale * 1000.0), (int) (scale * 330.0));
    processor.saveUISettings();
}

void OptionsMenu::openWebPage()
{
    korvo::BrowserLauncher::open (juce::URL (webPageAddress));
}
