/*
 * Strokes only RoundedBox's two outlines, with no fill, leaving the body transparent for whatever
 * lies beneath it. It is cached as an image and ignores the mouse.
 */
#include "ui/components/RoundedBoxFront.h"

namespace korvo
{
    RoundedBoxFront::RoundedBoxFront()
    {
        setInterceptsMouseClicks (false, false);
        setBufferedToImage (true);
    }

    RoundedBoxFront::~RoundedBoxFront() = default;

    void RoundedBoxFront::paint (juce::Graphics& g)
    {
        const auto w = (float) getWidth(), h = (float) getHeight(), c = (float) cornerSize;
        g.setColour (lowerEdgeColour);
        // The lower-edge outline, one pixel taller, is drawn first so the dark outline covers all
        // of it except its bottom line.
        g.drawRoundedRectangle (1.0f, 1.0f, w - 2.0f, h - 2.0f, c, 1.0f);
        g.setColour (outlineColour);
        g.drawRoundedRectangle (1.0f, 1.0f, w - 2.0f, h - 3.0f, c, 1.0f);
    }

    void RoundedBoxFront::resized()
    {
        // Requests a repaint on every resize so the cached outlines follow the new bounds.
        repaint();
    }
}
