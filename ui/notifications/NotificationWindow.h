#pragma once

#include "ui/notifications/NotificationList.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvo
{
    /** The notification overlay: covers the whole plug-in window, dims it, and shows the list of
        notices in a small rounded box hanging below the bell. A click on the dimmed area or the
        box's rim fades it out; the rows take their own clicks. Message thread only. */
    class NotificationWindow : public juce::Component
    {
    public:
        NotificationWindow();
        ~NotificationWindow() override;

        void addNotification (const juce::String& title, const juce::String& message,
                              const juce::String& link, const juce::String& kind);
        void clearNotifications();
        /** Sizes the box for the rows and fades the overlay in. */
        void showNotifications();
        /** The point the box hangs from: its top-right corner lies 24 pixels below it. */
        void setAnchor (int x, int y);
        void fadeOutAndHide();

        void mouseDown (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;
        void resized() override;

        juce::ComponentAnimator animator;
        juce::Viewport viewport;
        NotificationList list;
        int boxWidth = 300;
        int boxHeight = 72;
        int paintedWidthAdjustment = 0;
        int boxX = 1, boxY = 1;
        int clicks = 0;
        int clicksToClose = 1;
        int anchorX = 0, anchorY = 0;

        static constexpr int fadeMs = 35;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NotificationWindow)
    };
}
