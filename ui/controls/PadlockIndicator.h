#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvo
{
    // The small yellow padlock that shows while a control is locked: 13 x 13, drawn from the
    // embedded 64 x 64 picture, transparent to the mouse, hidden until the control is locked.
    class PadlockIndicator : public juce::ImageComponent
    {
    public:
        PadlockIndicator();
        ~PadlockIndicator() override;

        // The embedded picture, decoded once and shared.
        static juce::Image picture();

        // Places it at the control's top-left corner, two pixels in: over the control in the
        // control's parent, or inside the control itself while it has no parent.
        void placeOver (juce::Component& control);

        static constexpr int size = 13;
        static constexpr int inset = 2;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PadlockIndicator)
    };
}
