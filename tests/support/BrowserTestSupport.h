#pragma once

// What the preset browser's tests share: the browser of a real processor's plug-in window, whose
// own handlers load the chosen presets and step back, preset files written by that processor,
// and a stand-in window that opens the browser's menu inside itself, as the window's look and
// feel has it.

#include "ui/controls/ComboboxSubmenu.h"

#include "processor/Tarnwell.h"
#include "processor/state/XmlStore.h"
#include "ui/lookandfeel/KorvoLookAndFeel.h"

#include "support/OpenEditor.h"
#include "support/RealInput.h"
#include "support/Screenshots.h"
#include "support/TestSupport.h"
#include "support/UiTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace browsertest
{
    inline juce::File presetsFolder() { return tarnwell::test::makerFolder().getChildFile ("Presets/Tarnwell"); }

    inline void saveScreenshot (const juce::Image& image, const juce::String& fileName)
    {
        const auto file = tarnwell::test::screenshotFolder ("controls").getChildFile (fileName);
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (image, out);
    }

    inline juce::MouseEvent pressOn (juce::Component& c)
    {
        const juce::Point<float> at (4.0f, 4.0f);
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys::leftButtonModifier,
                                 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, at, now, 1, false);
    }

    // The open menu windows are children named "menu"; the last one is the deepest sub-menu.
    inline juce::Component* findMenuWindowIn (juce::Component& parent, bool deepest = true)
    {
        juce::Component* found = nullptr;

        for (auto* child : parent.getChildren())
            if (child->getName() == "menu" && child->isVisible())
                if (found == nullptr || deepest)
                    found = child;

        return found;
    }

    inline std::vector<float> valuesOf (Tarnwell& processor)
    {
        std::vector<float> values;

        for (auto* parameter : processor.getParameters())
            values.push_back (parameter->getValue());

        return values;
    }

    // The plug-in window seen from its preset browser: the tests step back through the window's
    // own action and count the change messages the browser sends it. The window loads the
    // chosen preset while it hears the message, in the same delivery as this count.
    class WindowUnderTest : public juce::ChangeListener
    {
    public:
        explicit WindowUnderTest (TarnwellPluginWindow& w) : pluginWindow (w) { pluginWindow.presetBox.addChangeListener (this); }
        ~WindowUnderTest() override { pluginWindow.presetBox.removeChangeListener (this); }

        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++loads; }

        void selectPreviousPreset() { pluginWindow.selectPreviousPreset(); }

        // Change messages arrive through the message loop; true when exactly this many came.
        bool waitForLoads (int count)
        {
            uitest::pumpUntil ([&] { return loads >= count; }, 20000);
            return loads == count;
        }

        TarnwellPluginWindow& pluginWindow;
        int loads = 0;
    };

    // A processor whose current preset lies outside the presets folder (as a project's may), so
    // that its window's browser starts with no current item.
    inline Tarnwell& withPresetOutsideTheList (Tarnwell& processor, const juce::File& elsewhere)
    {
        processor.setCurrentPresetFile (elsewhere.getChildFile ("Before.vlp"));
        return processor;
    }

    // The window's look and feel, noting every menu entry it draws.
    class RecordingLookAndFeel : public korvo::KorvoLookAndFeel
    {
    public:
        void drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                                bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                                const juce::String& shortcutKeyText, const juce::Drawable* icon,
                                const juce::Colour* textColour) override
        {
            drawn.add (isSeparator ? juce::String ("---") : text + (isTicked ? " *" : "") + (hasSubMenu ? " >" : ""));
            korvo::KorvoLookAndFeel::drawPopupMenuItem (g, area, isSeparator, isActive, isHighlighted, isTicked, hasSubMenu,
                                                        text, shortcutKeyText, icon, textColour);
        }

        juce::StringArray drawn;
    };

    // The top bar's part of the window: the browser where the window puts it, menus opening
    // inside the window.
    class MenuHost
    {
    public:
        explicit MenuHost (korvo::ComboboxSubmenu& b) : box (b)
        {
            // In the window's order: the look and feel last, so the box and its menu take it.
            // The box lets go of the one its own window gave it, and follows this one.
            window.setSize (1000, 330);
            window.addAndMakeVisible (box);
            box.setBounds (361, 9, 202, 25);
            box.applyLookAndFeel (nullptr);
            window.setLookAndFeel (&lookAndFeel);
        }

        ~MenuHost()
        {
            // The box lets go of the look and feel before it goes.
            closeMenu();
            window.setLookAndFeel (nullptr);
            window.removeChildComponent (&box);
        }

        juce::Component* openMenu()
        {
            // Else JUCE closes the menu again at the first look at the pointer.
            realinput::makeThisTheActiveApplication();

            // The menu follows the real pointer when it is over it: out of its way, wherever an
            // earlier test left it, so that only the keys the test presses choose.
            if (realinput::available())
                if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
                    realinput::moveTo (display->totalArea.getBottomRight() - juce::Point<int> (1, 1));

            box.mouseDown (pressOn (box));
            return findMenuWindow();
        }

        juce::Component* findMenuWindow() { return findMenuWindowIn (window); }

        void press (int keyCode)
        {
            if (auto* menu = findMenuWindow())
                menu->keyPressed (juce::KeyPress (keyCode));

            uitest::pumpFor (20);
        }

        void closeMenu()
        {
            juce::PopupMenu::dismissAllActiveMenus();
            uitest::pumpUntil ([&] { return findMenuWindow() == nullptr; }, 10000);
        }

        // What the top menu shows, entry by entry, as drawn.
        juce::StringArray visibleItemTexts()
        {
            auto* menu = findMenuWindowIn (window, false);

            if (menu == nullptr)
                return {};

            lookAndFeel.drawn.clear();
            menu->createComponentSnapshot (menu->getLocalBounds());
            return lookAndFeel.drawn;
        }

        korvo::ComboboxSubmenu& box;
        RecordingLookAndFeel lookAndFeel;
        juce::Component window;
    };

    class BrowserFixture : public testing::Test
    {
    protected:
        BrowserFixture()
        {
            box.setSize (202, 25);
            alertOfTheBox = box.showProblem;
            box.showProblem = [this] (const juce::String&, const juce::String& message) { problems.add (message); };
        }

        // Writes a real preset there; its "Mix" tells which one was loaded.
        juce::File preset (const juce::String& relativePath, float mix = 0.5f)
        {
            const auto file = presetsFolder().getChildFile (relativePath);
            file.getParentDirectory().createDirectory();
            auto element = processor.createStateXml();
            element->setAttribute ("Mix", mix);
            EXPECT_TRUE (file.replaceWithText (element->toString (korvo::XmlStore::documentFormat())));
            return file;
        }

        tarnwell::test::CleanMakerFolder clean;
        tarnwell::test::ScopedTempFolder scratch;
        Tarnwell processor;
        uitest::OpenEditor editor { withPresetOutsideTheList (processor, scratch.get()) };
        korvo::ComboboxSubmenu& box = editor.window().presetBox;
        WindowUnderTest window { editor.window() };
        juce::StringArray problems;
        // What the box does with a problem when nobody listens in: an alert over it.
        std::function<void (const juce::String&, const juce::String&)> alertOfTheBox;
    };
}
