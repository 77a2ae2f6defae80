/*
 * Paints a top-bar panel through RoundedBox::paintPanel, using its own public corner and colour
 * fields, without caching it as an image.
 */
#include "ui/components/KorvoTopBox.h"
#include "ui/components/RoundedBox.h"

namespace korvo
{
    KorvoTopBox::KorvoTopBox()
    {
        // Clicks pass through to the components underneath.
        setInterceptsMouseClicks (false, false);
    }

    KorvoTopBox::~KorvoTopBox() = default;

    void KorvoTopBox::paint (juce::Graphics& g)
    {
        RoundedBox::paintPanel (g, getWidth(), getHeight(), cornerSize, fillColour, outlineColour, lowerEdgeColour);
    }
}
