#include "ui/notifications/NotificationWindow.h"

namespace korvo
{
    NotificationWindow::NotificationWindow()
    {
        setAlwaysOnTop (true);
    }

    NotificationWindow::~NotificationWindow() = default;

    void NotificationWindow::addNotification (const juce::String& title, const juce::String& message,
                                              const juce::String& link, const juce::String& kind)
    {
        list.addEntry (title, message, link, kind);
    }

    void NotificationWindow::clearNotifications()
    {
        list.clearEntries();
    }

    void NotificationWindow::showNotifications()
    {
        const auto rows = list.rows.size();

        // One or two rows fit without a scroll bar, so the box is drawn narrower.
        paintedWidthAdjustment = rows <= 2 ? -10 : 0;
        boxHeight = rows < 2 ? 66 : 130;
        viewport.setScrollBarsShown (rows > 2, false);

        resized();
        repaint();
        animator.fadeIn (this, fadeMs);

        clicks = 0;
        clicksToClose = 1;
    }

    void NotificationWindow::setAnchor (int x, int y)
    {
        anchorX = x;
        anchorY = y;
        resized();
    }

    void NotificationWindow::resized()
    {
        boxX = anchorX - boxWidth;
        boxY = anchorY + 24;

        addAndMakeVisible (viewport);
        viewport.setBounds (boxX + 4, boxY + 4, boxWidth - 6, boxHeight - 8);
        viewport.setScrollBarThickness (12);

        // The viewport keeps its content at its own top-left, scrolled to the top.
        list.setBounds (0, 0, boxWidth - 18, NotificationList::rowHeight * list.rows.size());
        viewport.setViewedComponent (&list, false);
    }

    void NotificationWindow::paint (juce::Graphics& g)
    {
        g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 0x73));

        const juce::Rectangle<float> box (static_cast<float> (boxX) + 0.5f, static_cast<float> (boxY) + 0.5f,
                                          static_cast<float> (boxWidth + paintedWidthAdjustment - 1),
                                          static_cast<float> (boxHeight - 1));
        g.setColour (juce::Colour (0xf2d2d2d2));
        g.fillRoundedRectangle (box, 7.0f);
        g.setColour (juce::Colour (0x73969696));
        g.drawRoundedRectangle (box, 7.0f, 1.0f);
    }

    void NotificationWindow::mouseDown (const juce::MouseEvent&)
    {
        // Only presses on the dimmed area or the box's rim land here: the list takes its own.
        if (++clicks < clicksToClose)
            return;

        if (getAlpha() > 0.0f)
            fadeOutAndHide();
    }

    void NotificationWindow::fadeOutAndHide()
    {
        // Fades a picture of the overlay when it is on screen; hidden at once either way.
        animator.fadeOut (this, fadeMs);
        setVisible (false);
    }
}
