/*
 * Fills only the body of a rounded panel, with RoundedBox's one-pixel inset and shorter height,
 * cached as an image and ignoring the mouse.
 */
#include "ui/components/RoundedBoxBack.h"

namespace korvo
{
    RoundedBoxBack::RoundedBoxBack()
    {
        setInterceptsMouseClicks (false, false);
        setBufferedToImage (true);
    }

    RoundedBoxBack::~RoundedBoxBack() = default;

    void RoundedBoxBack::paint (juce::Graphics& g)
    {
        g.setColour (fillColour);
        g.fillRoundedRectangle (1.0f, 1.0f, (float) getWidth() - 2.0f, (float) getHeight() - 3.0f, (float) cornerSize);
    }

    void RoundedBoxBack::resized()
    {
        // Requests a repaint whenever the bounds change, so the cached fill matches the new size.
        repaint();
    }
}
