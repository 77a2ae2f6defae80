#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Real input on the X display the tests run under: the pointer, its buttons and keys go through
// the X server (its test extension), so JUCE sees them exactly as a user's, held buttons
// included; and the screen's pixels read back as an image.
namespace realinput
{
    // True when a display with the test extension is there.
    bool available();

    void moveTo (juce::Point<int> screenPosition);
    // Button 1 is the left button, 3 the right one.
    void setButton (int button, bool down);
    inline void pressButton (int button)   { setButton (button, true); }
    inline void releaseButton (int button) { setButton (button, false); }
    // Keys by their X names: "Down", "Return", "Escape", "Control_L".
    void setKey (const char* name, bool down);
    inline void pressKey (const char* name)   { setKey (name, true); }
    inline void releaseKey (const char* name) { setKey (name, false); }
    inline void tapKey (const char* name)     { pressKey (name); releaseKey (name); }

    // What the screen shows in the area (the part of it that is on the screen).
    juce::Image grab (juce::Rectangle<int> screenArea);

    // True once the server has mapped the component's window (menus included), so that the
    // pointer's presses reach it.
    bool isViewable (const juce::Component& component);

    // JUCE closes its menus at once in a program that is not the active application on the
    // display: makes this one the active one, as a click on one of its windows would. For tests
    // that drive menus without a window of their own on the screen. True when it is.
    bool makeThisTheActiveApplication();

    // True once the component's window is viewable and stands where JUCE thinks it does: the
    // window manager may place or size a new window its own way, a moment after it is mapped.
    bool isPlaced (const juce::Component& component);
}
