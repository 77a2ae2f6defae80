#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class PluginSettings;
class Tarnwell;

/** The Options menu of the top bar and what its items do: oversampling, the clipboard, the
    notification switch, the left-handed mouse, GUI acceleration, brightness and contrast, the
    interface size, the product's web page and the About panel. The menu is built afresh before
    every showing, so that its ticks tell how things stand; every item runs its own action.
    Message thread only. */
class OptionsMenu
{
public:
    /** What some items ask of the window they belong to. */
    struct WindowHooks
    {
        /** Rebuilds the pictures with the processor's brightness and contrast. */
        std::function<void()> updateGraphics;
        /** Gives every knob and switch the left-handed flag. */
        std::function<void (bool)> setLeftHandedMouse;
        /** Paints the window through OpenGL (true) or not. */
        std::function<void (bool)> setAcceleration;
        std::function<void()> showAbout;
    };

    /** editor: the component that the interface-size items resize. */
    OptionsMenu (Tarnwell& processor, PluginSettings& settings, juce::Component& editor, WindowHooks hooks);

    /** Clears the menu and fills it, ticked as things stand now. The items call this object,
        which must outlive the menu. */
    void build (juce::PopupMenu& menu);

    // What the items do.
    void chooseOversampling (int choice);
    void setNotificationsSwitch (bool on);
    void toggleLeftHandedMouse();
    void toggleAcceleration();
    void setBrightness (float value);
    void setContrast (float value);
    void resetImageAdjustment();
    void setInterfaceScale (double scale);
    void openWebPage();

    struct Step
    {
        const char* text;
        float value;
    };

    /** The brightness and contrast choices: the stored values themselves. */
    static constexpr Step adjustmentSteps[] = {
        { "-30%", -0.3f }, { "-25%", -0.25f }, { "-20%", -0.2f }, { "-15%", -0.15f }, { "-10%", -0.1f },
        { "-5%", -0.05f }, { "0%", 0.0f }, { "+5%", 0.05f }, { "+10%", 0.1f }, { "+15%", 0.15f },
        { "+20%", 0.2f }, { "+25%", 0.25f }, { "+30%", 0.3f },
    };

    static constexpr const char* oversamplingTitle = "Oversampling";
    static constexpr const char* oversamplingTexts[] = { "Off", "2x", "4x", "8x", "16x" };
    static constexpr const char* clipboardTitle = "Clipboard presets";
    static constexpr const char* copyText = "Copy to clipboard";
    static constexpr const char* pasteText = "Paste from clipboard";
    static constexpr const char* notificationsText = "Notifications";
    static constexpr const char* leftHandedText = "Swap mouse buttons";
    static constexpr const char* accelerationText = "GPU acceleration";
    static constexpr const char* imageTitle = "Image adjustments";
    static constexpr const char* brightnessTitle = "Brightness";
    static constexpr const char* contrastTitle = "Contrast";
    static constexpr const char* resetText = "Reset";
    static constexpr const char* sizeTitle = "Window size";
    static constexpr const char* sizeTexts[] = { "Small", "Standard", "Big" };
    static constexpr double sizeScales[] = { 0.75, 1.0, 1.25 };
    static constexpr const char* webPageText = "Visit website";
    static constexpr const char* aboutText = "About";

    /** The product's page on the maker's site; a placeholder host until the site is online. */
    static constexpr const char* webPageAddress = "https://www.velmora.invalid/tarnwell/";

private:
    Tarnwell& processor;
    PluginSettings& settings;
    juce::Component& editor;
    WindowHooks hooks;

    JUCE_DECLARE_NON_COPYABLE (OptionsMenu)
};
