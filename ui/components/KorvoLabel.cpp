/*
 * Adds an optional click callable to juce::Label. Hovering shows a pointing hand and a press runs
 * the callable, each only while onClick is set.
 */
#include "ui/components/KorvoLabel.h"

KorvoLabel::KorvoLabel() = default;

KorvoLabel::KorvoLabel (const juce::String& componentName, const juce::String& labelText)
    : juce::Label (componentName, labelText)
{
}

KorvoLabel::~KorvoLabel() = default;

void KorvoLabel::mouseEnter (const juce::MouseEvent&)
{
    if (onClick)
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void KorvoLabel::mouseDown (const juce::MouseEvent&)
{
    // Acts on the press, not the release.
    if (onClick)
        onClick();
}
