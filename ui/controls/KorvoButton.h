#pragma once

#include "ui/controls/PadlockIndicator.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace korvo
{
    // The framework's image button: one picture while its toggle state is off, another while it
    // is on. Used as a parameter switch (clicking toggles it, the wheel sets it, a right click
    // offers the lock menu; the owner writes the parameter from its click notification) and as a
    // top-bar button (lit while pressed and 80 ms after; its action runs from the click).
    //
    // Message thread only.
    class KorvoButton : public juce::ImageButton,
                        public juce::ActionBroadcaster,
                        public juce::Timer
    {
    public:
        KorvoButton();
        ~KorvoButton() override;

        void configureParameterSwitch (juce::AudioProcessorParameter* parameterToUse, const juce::Image& offImage,
                                       const juce::Image& onImage, int x, int y);
        void configureTopBarButton (const juce::Image& offImage, const juce::Image& onImage, int x, int y,
                                    juce::Button::Listener* listener);
        void setButtonImages (const juce::Image& offImage, const juce::Image& onImage);
        // The button is drawn at 1 / n of its pictures' size (n from 1 to 3), with its padlock over it.
        void setImageScale (int n);
        void addListeners (juce::Button::Listener* buttonListener, juce::ActionListener* actionListener);

        // Takes the parameter's state, without notifying anyone. Every refresh tick.
        void syncFromParameter();

        // The lock menu, rebuilt from empty, and what its items do.
        void buildLockMenu();
        void handleMenuResult (int id);

        // The picture drawn: the on-picture while the toggle state is on, else the off-picture.
        // Hovering and pressing do not change it by themselves.
        juce::Image getCurrentImage() const;

        void mouseDown (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
        void visibilityChanged() override;
        void lookAndFeelChanged() override;
        void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

        void timerCallback() override;

        //==============================================================================
        int imageScale = 1;
        int imageWidth = 1, imageHeight = 1;
        bool momentary = false;
        PadlockIndicator lockIndicator;
        juce::Image lockIcon;
        juce::PopupMenu lockMenu;
        bool lockable = false;
        bool locked = false;
        int menuTarget = 0;
        bool leftHandedMouse = false;
        juce::AudioProcessorParameter* parameter = nullptr;

    private:
        void sendMomentary (float value);

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvoButton)
    };
}
