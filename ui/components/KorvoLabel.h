#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A label that can be clicked: with a click callable it shows a pointing hand and runs the
// callable on the mouse press; without one it behaves like a plain label.
class KorvoLabel : public juce::Label
{
public:
    KorvoLabel();
    KorvoLabel (const juce::String& componentName, const juce::String& labelText);
    ~KorvoLabel() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;

    std::function<void()> onClick;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvoLabel)
};
