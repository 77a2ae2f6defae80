#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvo
{
    // The left-handed mouse option: the knobs, switches and combo boxes treat a right press as a
    // left one and any other press as a right one. Only the press is exchanged.
    class LeftHandedMouse
    {
    public:
        // The buttons and keys held right now, as the system reports them (not an event's copy),
        // exchanged when the option is on.
        static juce::ModifierKeys atPress (bool leftHanded);

        // A right button becomes the left one; anything else becomes the right button alone.
        static juce::ModifierKeys exchange (juce::ModifierKeys held);

        // True for a press that asks for a control's menu: the right button or ctrl.
        static bool asksForMenu (juce::ModifierKeys held);

        // The same event with other buttons and keys.
        static juce::MouseEvent withModifiers (const juce::MouseEvent& e, juce::ModifierKeys mods);
    };
}
