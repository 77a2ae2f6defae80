#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvo
{
    // A filled panel with a dark outline and, one pixel lower, a second outline whose bottom edge
    // shows as a lighter line under it. Buffered, and transparent to the mouse.
    class RoundedBox : public juce::Component
    {
    public:
        RoundedBox();
        ~RoundedBox() override;

        void paint (juce::Graphics&) override;

        // The drawing shared with the top bar's panels.
        static void paintPanel (juce::Graphics&, int width, int height, int cornerSize,
                                juce::Colour fill, juce::Colour outline, juce::Colour lowerEdge);

        int cornerSize = 3;
        juce::Colour fillColour { 0xff1f2020 };
        juce::Colour outlineColour { 0xff000000 };
        juce::Colour lowerEdgeColour { 0xff1f2122 };

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RoundedBox)
    };
}
