#pragma once

#include "ui/controls/PadlockIndicator.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace korvo
{
    class KorvoParameterChoice;

    // The framework's choice control: a combo box bound to a choice parameter (item ids are the
    // choice index + 1), with optional arrow zones that step through the items, optional per-item
    // pictures, the knob's parameter lock and a random lock.
    //
    // Message thread only; the parameter's index is read atomically.
    class KorvoBox : public juce::ComboBox,
                     public juce::ActionBroadcaster,
                     public juce::MultiTimer
    {
    public:
        class ArrowMark;

        KorvoBox();
        ~KorvoBox() override;

        // Fills the items from the parameter's choices, offers both locks and takes its value.
        void setChoiceParameter (KorvoParameterChoice* parameter);

        // One item back or on, round at the ends, over disabled items.
        void selectPrevious();
        void selectNext();

        // Takes the parameter's choice unless the user is at work on the box.
        void syncFromParameter();

        // The lock menu, rebuilt from empty, and what its items do.
        void buildLockMenu();
        void handleMenuResult (int id);

        // In image mode, shows the picture of the selected item.
        void updateItemImage();

        void mouseMove (const juce::MouseEvent&) override;
        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
        juce::MouseCursor getMouseCursor() override;
        void resized() override;
        void timerCallback (int timerID) override;

        enum TimerIds
        {
            arrowSettleTimer = 0,   // an arrow lit by a step dims again
            listOpenTimer = 1,      // watches the item list opened by a press
            holdOffTimer = 2,       // keeps the parameter from moving the box under the user
            stepPaceTimer = 10,     // rapid steps select at most every 100 ms
            pendingStepTimer = 11   // applies the last step held back by the pace
        };

        static constexpr float arrowRestAlpha = 107.0f / 255.0f;
        static constexpr float arrowLitAlpha = 229.0f / 255.0f;

        //==============================================================================
        bool leftHandedMouse = false;
        bool lockable = false, locked = false;
        bool randomLockable = false, randomLocked = false;
        PadlockIndicator lockIndicator;
        juce::Image lockIcon, unlockIcon;
        juce::PopupMenu lockMenu;
        bool skipLastItem = false;
        int pendingIndex = 0;
        bool imageMode = false;
        juce::Array<juce::Image> itemImages;
        juce::ImageComponent itemImage;
        bool arrowsEnabled = false;
        bool arrowsInFifths = false;
        std::unique_ptr<ArrowMark> leftArrow, rightArrow;
        KorvoParameterChoice* choiceParameter = nullptr;
        int lastSyncedId = 0;

    private:
        void step (int direction);
        int neighbour (int index, int direction) const;
        void fadeArrows (float alpha);
        void drawLockIcons();

        juce::ComponentAnimator arrowAnimator;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvoBox)
    };

    //==============================================================================
    // A small arrow head at one end of the box, faded in while the pointer is over it.
    class KorvoBox::ArrowMark : public juce::Component
    {
    public:
        explicit ArrowMark (bool pointsLeft);
        ~ArrowMark() override;

        void paint (juce::Graphics&) override;

        const bool left;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArrowMark)
    };
}
