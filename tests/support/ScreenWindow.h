#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace uitest
{
    /** A real window on the display that holds a 1000 x 330 design-size component drawn at a
        scale, the way the editor scales the plug-in window. Presses, moves and the wheel go in
        through the window's peer, as the system's own events do, so JUCE finds their target. */
    class ScreenWindow : public juce::Component
    {
    public:
        ScreenWindow (juce::Component& designContent, float scale);
        ~ScreenWindow() override;

        /** Whether the test program has a display to open windows on. */
        static bool displayAvailable();

        /** A press and release at a point in design coordinates. */
        void click (juce::Point<int> designPoint);
        /** The mouse moves, no button down, to a point in design coordinates. */
        void moveTo (juce::Point<int> designPoint);
        /** One notch of the wheel (negative: towards the user, scrolling down). */
        void wheel (juce::Point<int> designPoint, float deltaY);

        void paint (juce::Graphics&) override;

        /** What the window shows, at its real size. */
        juce::Image screenshot();
        /** Saves the picture as <name>.png in the build's "screenshots" folder. */
        static juce::File saveScreenshot (const juce::Image& image, const juce::String& name);

        const float scale;

    private:
        juce::Point<float> toPeer (juce::Point<int> designPoint) const;
        void mouseEventAt (juce::Point<int> designPoint, juce::ModifierKeys modifiers);

        juce::Component& content;

        JUCE_DECLARE_NON_COPYABLE (ScreenWindow)
    };
}
