/*
 * Draws a rounded speech bubble with centred single-line text, and fades it out when clicked or
 * when its owner asks. Each hide tells listeners through a change message. It starts invisible and
 * fully transparent.
 */
#include "ui/components/KorvoBubble.h"

namespace korvo
{
    // The float argument is ignored.
    KorvoBubble::KorvoBubble (float)
    {
        setAlwaysOnTop (true);
        setAlpha (0.0f);
        setVisible (false);
    }

    KorvoBubble::~KorvoBubble() = default;

    void KorvoBubble::setText (const juce::String& newText)
    {
        text = newText;
        repaint();
    }

    void KorvoBubble::hideBubble()
    {
        // The alpha is zero from construction until the owner raises it, so a hide then sends no
        // change message.
        if (getAlpha() == 0.0f)
            return;

        // With a proxy, the fade keeps running on an image while the bubble itself is hidden
        // straight away below.
        if (isShowing())
            animator.animateComponent (this, getBounds(), 0.0f, 300, true, 1.0, 1.0);

        setVisible (false);
        sendChangeMessage();
    }

    void KorvoBubble::mouseDown (const juce::MouseEvent&)
    {
        hideBubble();
    }

    void KorvoBubble::paint (juce::Graphics& g)
    {
        // The half-pixel inset puts the one-pixel outline on whole pixels.
        const juce::Rectangle<float> area (0.5f, 0.5f, (float) getWidth() - 1.0f, (float) getHeight() - 1.0f);

        g.setColour (findColour (juce::BubbleComponent::backgroundColourId));
        g.fillRoundedRectangle (area, 4.0f);
        g.setColour (findColour (juce::BubbleComponent::outlineColourId));
        g.drawRoundedRectangle (area, 4.0f, 1.0f);

        g.setFont (font);
        g.setColour (findColour (juce::TooltipWindow::textColourId));
        g.drawFittedText (text, getLocalBounds(), juce::Justification::centred, 1);
    }
}
