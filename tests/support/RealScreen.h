#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace uitest
{
    // The real (virtual) screen that the test command starts: the pointer is moved and clicked
    // as a person moves and clicks it, and the pixels are grabbed as the screen shows them.
    class RealScreen
    {
    public:
        RealScreen();
        ~RealScreen();

        bool isOpen() const noexcept { return display != nullptr; }

        void moveTo (juce::Point<int> screenPosition);
        // Moves there, presses and releases the left button, letting the program see each step.
        void click (juce::Point<int> screenPosition);
        // What the screen shows in that area (the part of it that is on the screen).
        juce::Image grab (juce::Rectangle<int> area);

    private:
        void* display = nullptr;

        JUCE_DECLARE_NON_COPYABLE (RealScreen)
    };
}
