#pragma once

#include "ui/components/KorvoBubble.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

/** The About panel: a light rounded box in the middle of the plug-in window with the maker's
    logo, the product's name and version, and the credits. It lies over the whole window, hidden
    until shown; a press outside the logo closes it. Presses on the logo are counted, and the
    curious are answered by a speech bubble. Message thread only. */
class AboutWindow : public juce::Component
{
public:
    AboutWindow();
    ~AboutWindow() override;

    /** Lays the panel out afresh and fades it in, with every counter back at the start. */
    void show();
    /** Rebuilds the logo, the labels and the bubble around the panel's place. */
    void buildContent();

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    enum LabelIndex { productName, version, title1, line1, title2, line2, title3, line3, footer, numLabels };

    /** What the labels say, in LabelIndex order. */
    static juce::String getLabelText (int index);

    /** What the bubble says first, and what it says after so many presses on the logo. */
    static constexpr const char* firstBubbleText = "You are uncommonly curious!";
    static juce::String getBubbleTextAfter (int logoPresses);

    std::unique_ptr<juce::Drawable> logo;
    std::array<juce::Label, numLabels> labels;
    korvo::KorvoBubble bubble { 0.99f };
    juce::ComponentAnimator animator;
    int panelWidth = 240, panelHeight = 300;
    int panelX = 1, panelY = 1;
    int outsideClicks = 0;
    int clicksToClose = 1;
    int logoClicks = 0;

    static constexpr int fadeMs = 35;
    static constexpr int bubbleFadeMs = 300;

private:
    juce::Rectangle<int> getLogoArea() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutWindow)
};
