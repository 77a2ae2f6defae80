#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvo
{
    // The filled back of a framed display; a front panel of the same bounds frames it.
    class RoundedBoxBack : public juce::Component
    {
    public:
        RoundedBoxBack();
        ~RoundedBoxBack() override;

        void paint (juce::Graphics&) override;
        void resized() override;

        int cornerSize = 3;
        juce::Colour fillColour { 0xff1f2020 };

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RoundedBoxBack)
    };
}
