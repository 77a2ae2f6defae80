/*
 * Fills a rounded dark green rectangle, inset one pixel with a 5-pixel corner. It is cached as an
 * image and ignores the mouse.
 */
#include "ui/components/LabelBackground.h"

LabelBackground::LabelBackground()
{
    setInterceptsMouseClicks (false, false);
    setBufferedToImage (true);
}

void LabelBackground::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xff222b22));
    g.fillRoundedRectangle (1.0f, 1.0f, (float) getWidth() - 2.0f, (float) getHeight() - 2.0f, 5.0f);
}

void LabelBackground::resized()
{
    // Resizing requests a repaint so the cached image is drawn again at the new size.
    repaint();
}
