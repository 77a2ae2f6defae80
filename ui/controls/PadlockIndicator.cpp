/*
 * A mouse-transparent image component that shows the embedded padlock, starts hidden, and sits at
 * a control's corner.
 */
#include "ui/controls/PadlockIndicator.h"

#include "BinaryData.h"

namespace korvo
{
    PadlockIndicator::PadlockIndicator()
    {
        setImage (picture(), juce::RectanglePlacement::centred);
        setInterceptsMouseClicks (false, false);
        setVisible (false);
    }

    PadlockIndicator::~PadlockIndicator() = default;

    juce::Image PadlockIndicator::picture()
    {
        // ImageCache keys on the data pointer, so calls after the first return the cached image.
        return juce::ImageCache::getFromMemory (BinaryData::Padlock_png, BinaryData::Padlock_pngSize);
    }

    void PadlockIndicator::placeOver (juce::Component& control)
    {
        if (auto* parent = control.getParentComponent())
        {
            // Added last to the parent, it sits in front of its siblings, and its bounds are in
            // the parent's coordinates.
            parent->addChildComponent (this);
            setBounds (control.getX() + inset, control.getY() + inset, size, size);
        }
        else
        {
            control.addChildComponent (this);
            setBounds (inset, inset, size, size);
        }
    }
}
