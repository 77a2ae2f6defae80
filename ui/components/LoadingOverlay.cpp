/*
 * Paints a translucent veil with a large caption and a row of counting dots inside a dashed frame.
 * Each timer tick adds a dot, and paint rebuilds the caption from its byte tables every time.
 */
#include "ui/components/LoadingOverlay.h"

namespace korvo
{
    LoadingOverlay::LoadingOverlay() = default;
    LoadingOverlay::~LoadingOverlay() = default;

    juce::String LoadingOverlay::getCaption()
    {
        static const unsigned char scrambled[] = { 0x26, 0x05, 0x0b, 0x0e, 0x03, 0x04, 0x0d };
        static const unsigned char key[] = { 0x6a, 0x6a, 0x6a, 0x6a, 0x6a, 0x6a, 0x6a };
        juce::String caption;
        // Each byte is XORed with the key byte at the same index. The loop runs over the size of
        // scrambled, so key must be at least as long.
        for (size_t i = 0; i < sizeof (scrambled); ++i)
            caption += (juce::juce_wchar) (scrambled[i] ^ key[i]);
        return caption;
    }

    void LoadingOverlay::timerCallback()
    {
        dots += ".";
        // Cycles through one, two and three dots, then none: after "...", adding a dot gives a
        // length of 4, which clears the text.
        if (dots.length() > 3)
            dots.clear();
        repaint();
    }

    void LoadingOverlay::paint (juce::Graphics& g)
    {
        const auto w = getWidth(), h = getHeight();

        g.fillAll (juce::Colour (0xffc9c9c9).withAlpha (0.55f));

        g.setFont (g.getCurrentFont().withHeight (50.0f));
        const auto ink = juce::Colour (0xff202020).brighter (0.15f);
        g.setColour (ink);
        // The caption is right-aligned in a band ending 50 px right of centre, and the dots start
        // at that edge, so the two read as one line. The 50 px rows are centred vertically.
        g.drawText (getCaption(), 0, h / 2 - 25, w / 2 + 50, 50, juce::Justification::right, true);
        g.drawText (dots, w / 2 + 50, h / 2 - 25, w / 2, 50, juce::Justification::left, true);

        // Dashes of 12 px separated by 12 px gaps.
        const float dashes[] = { 12.0f, 12.0f };
        const auto fw = (float) w, fh = (float) h;
        // Four 5 px lines, each inset 7 px from the edges, drawn around the frame in turn.
        g.drawDashedLine ({ 7.0f, 7.0f, fw - 7.0f, 7.0f }, dashes, 2, 5.0f);
        g.drawDashedLine ({ fw - 7.0f, 7.0f, fw - 7.0f, fh - 7.0f }, dashes, 2, 5.0f);
        g.drawDashedLine ({ fw - 7.0f, fh - 7.0f, 7.0f, fh - 7.0f }, dashes, 2, 5.0f);
        g.drawDashedLine ({ 7.0f, fh - 7.0f, 7.0f, 7.0f }, dashes, 2, 5.0f);
    }
}
