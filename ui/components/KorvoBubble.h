#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvo
{
    // A speech bubble that its owner fades in; a click, or the owner, fades it out again.
    class KorvoBubble : public juce::Component,
                        public juce::ChangeBroadcaster
    {
    public:
        explicit KorvoBubble (float unused);
        ~KorvoBubble() override;

        void setText (const juce::String& newText);
        void hideBubble();

        void mouseDown (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;

        juce::Font font;
        juce::String text;
        juce::ComponentAnimator animator;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvoBubble)
    };
}
