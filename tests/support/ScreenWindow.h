#pragma once

#include "support/OpenEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace uitest
{
    /** A real window on the display that holds a processor's own editor, opened at a scale the
        way a host opens it: the editor draws the 1000 x 330 plug-in window scaled as one picture.
        Presses, moves and the wheel go in through the window's peer, as the system's own events
        do, so JUCE finds their target. */
    class ScreenWindow : public juce::Component
    {
    public:
        ScreenWindow (Tarnwell& processor, float scale);
        ~ScreenWindow() override;

        /** Whether the test program has a display to open windows on. */
        static bool displayAvailable();

        /** The editor's plug-in window, with its bell, badge and overlays. */
        TarnwellPluginWindow& pluginWindow() const { return editor.window(); }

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

        OpenEditor editor;

        JUCE_DECLARE_NON_COPYABLE (ScreenWindow)
    };
}
