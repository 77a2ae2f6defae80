#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvo
{
    // A dark panel of the top bar: drawn like a rounded box, but not buffered.
    class KorvoTopBox : public juce::Component
    {
    public:
        KorvoTopBox();
        ~KorvoTopBox() override;

        void paint (juce::Graphics&) override;

        int cornerSize = 3;
        juce::Colour fillColour { 0xff1f2020 };
        juce::Colour outlineColour { 0xff000000 };
        juce::Colour lowerEdgeColour { 0xff1f2122 };

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvoTopBox)
    };
}
