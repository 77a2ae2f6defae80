#pragma once

#include "support/UiTestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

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

    // Sends the window, and every window inside it (a plug-in's view included), the window
    // system's call to paint it whole, as the server sends it when a window is mapped. Arriving on
    // each program's connection, it also wakes the program's event loop for any such call it has
    // read but not yet handled.
    void askToPaint (const juce::Component& component);

    // Runs the message loop until the window is viewable and the screen shows what `shown` looks
    // for (it grabs what it needs), or the time runs out; true when it did. A window painted
    // before the window manager mapped it shows nothing until it paints again, and the server's
    // call for that can sit unread in the queue of the program's connection, where it wakes
    // nothing: so while the window is viewable and not yet shown, it is asked to paint again every
    // 200 ms.
    inline bool waitUntilShown (const juce::Component& window, const std::function<bool()>& shown, int timeoutMs = 30000)
    {
        auto nextCall = juce::Time::getMillisecondCounter();

        return uitest::pumpUntil ([&]
        {
            if (! isViewable (window))
                return false;

            if (shown())
                return true;

            if (juce::Time::getMillisecondCounter() >= nextCall)
            {
                askToPaint (window);
                nextCall = juce::Time::getMillisecondCounter() + 200;
            }

            return false;
        }, timeoutMs);
    }
}
