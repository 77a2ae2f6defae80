/*
 * Paints a panel in three passes through the static paintPanel, which the top bar's panels also
 * call with their own fields.
 */
#include "ui/components/RoundedBox.h"

namespace korvo
{
    RoundedBox::RoundedBox()
    {
        setInterceptsMouseClicks (false, false);
        setBufferedToImage (true);
    }

    RoundedBox::~RoundedBox() = default;

    void RoundedBox::paint (juce::Graphics& g)
    {
        paintPanel (g, getWidth(), getHeight(), cornerSize, fillColour, outlineColour, lowerEdgeColour);
    }

    void RoundedBox::paintPanel (juce::Graphics& g, int width, int height, int corner,
                                 juce::Colour fill, juce::Colour outline, juce::Colour lowerEdge)
    {
        const auto w = (float) width, h = (float) height, c = (float) corner;

        g.setColour (fill);
        // The fill is one pixel shorter than the lower outline. For a 100x30 box, the fill is
        // 98x27 from (1,1), and the lower-edge outline is 98x28.
        g.fillRoundedRectangle (1.0f, 1.0f, w - 2.0f, h - 3.0f, c);
        g.setColour (lowerEdge);
        // The taller outline goes first; the dark outline on the fill's bounds then covers all of
        // it except its bottom edge.
        g.drawRoundedRectangle (1.0f, 1.0f, w - 2.0f, h - 2.0f, c, 1.0f);
        g.setColour (outline);
        g.drawRoundedRectangle (1.0f, 1.0f, w - 2.0f, h - 3.0f, c, 1.0f);
    }
}
