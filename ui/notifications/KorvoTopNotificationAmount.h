#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvo
{
    /** The small red badge over the bell with the number of unread notices; nothing while there
        are none. Clicks pass through it to the bell underneath. */
    class KorvoTopNotificationAmount : public juce::Component
    {
    public:
        KorvoTopNotificationAmount();
        ~KorvoTopNotificationAmount() override;

        void paint (juce::Graphics&) override;

        /** Set directly by its owner, which then repaints. */
        int cornerSize = 1;
        int count = 0;
        juce::Colour fillColour { 0xffe74f47 };
        juce::Colour shadowColour { 0xff000000 };   // kept with the badge's colours, not drawn
        juce::Colour textColour { 0xfff2f2f2 };

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvoTopNotificationAmount)
    };
}
