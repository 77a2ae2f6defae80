#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvo
{
    // Covers the window, lightened, while the image bank rebuilds its pictures: a caption with
    // counting dots inside a dashed frame. The window starts and stops its timer.
    class LoadingOverlay : public juce::Component,
                           public juce::Timer
    {
    public:
        LoadingOverlay();
        ~LoadingOverlay() override;

        void paint (juce::Graphics&) override;
        void timerCallback() override;

        // The caption, kept scrambled in the program.
        static juce::String getCaption();

        juce::String dots;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LoadingOverlay)
    };
}
