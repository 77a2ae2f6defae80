/*
 * Exchanges the mouse buttons of a press for the left-handed option and tells whether a press asks
 * for a menu. Only button flags change, and keys such as shift or ctrl pass through as held.
 */
#include "ui/controls/LeftHandedMouse.h"

namespace korvo
{
    juce::ModifierKeys LeftHandedMouse::atPress (bool leftHanded)
    {
        const auto held = juce::ModifierKeys::getCurrentModifiersRealtime();
        return leftHanded ? exchange (held) : held;
    }

    juce::ModifierKeys LeftHandedMouse::exchange (juce::ModifierKeys held)
    {
        if (held.isRightButtonDown())
            return held.withoutFlags (juce::ModifierKeys::rightButtonModifier)
                       .withFlags (juce::ModifierKeys::leftButtonModifier);

        // A press without the right button, left included, loses the left flag and gains the right
        // one, while a held middle button stays set.
        return held.withoutFlags (juce::ModifierKeys::leftButtonModifier)
                   .withFlags (juce::ModifierKeys::rightButtonModifier);
    }

    bool LeftHandedMouse::asksForMenu (juce::ModifierKeys held)
    {
        return held.isRightButtonDown() || held.isCtrlDown();
    }

    juce::MouseEvent LeftHandedMouse::withModifiers (const juce::MouseEvent& e, juce::ModifierKeys mods)
    {
        // A MouseEvent's modifiers cannot be changed in place, so the event is rebuilt with every
        // other field copied.
        return juce::MouseEvent (e.source, e.position, mods, e.pressure, e.orientation, e.rotation, e.tiltX, e.tiltY,
                                 e.eventComponent, e.originalComponent, e.eventTime, e.mouseDownPosition,
                                 e.mouseDownTime, e.getNumberOfClicks(), e.mouseWasDraggedSinceMouseDown());
    }
}
