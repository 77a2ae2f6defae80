/*
 * Lays out and runs the About panel. resized centres the panel in the window and calls
 * buildContent, which recreates the logo, sets each label from the labelPlaces table and
 * getLabelText, and places the hidden bubble. show resets the counters and fades the panel in.
 * mouseDown routes each press to one of three places: the bubble, the logo counter that brings up
 * the bubble and its texts, or the outside count that fades the panel out.
 */
#include "ui/window/AboutWindow.h"

#include "processor/state/ScrambledText.h"

#include <BinaryData.h>

namespace
{
    // Turned back into text only through toString, when the version and design labels are built.
    constexpr korvo::ScrambledText buildText ("t01");
    constexpr korvo::ScrambledText designCredit ("Velmora Lab");

    // One label's row: its top below the panel's top, its height, and its font height and weight.
    struct LabelPlace
    {
        int y, height;
        float fontHeight;
        bool bold;
    };

    // Rows below the panel's top, in AboutWindow::LabelIndex order.
    constexpr LabelPlace labelPlaces[] = {
        { 73, 20, 16.0f, true }, { 93, 20, 12.0f, false },
        { 125, 22, 14.0f, true }, { 141, 22, 14.0f, false },
        { 170, 22, 14.0f, true }, { 186, 22, 14.0f, false },
        { 215, 22, 14.0f, true }, { 231, 22, 14.0f, false },
        { 267, 22, 14.0f, false },
    };

    // The logo's strip, in pixels below the panel's top; it spans the panel's full width.
    constexpr int logoTop = 11, logoHeight = 48;
}

AboutWindow::AboutWindow()
{
    setAlwaysOnTop (true);
}

AboutWindow::~AboutWindow()
{
    bubble.removeMouseListener (this);
}

juce::String AboutWindow::getLabelText (int index)
{
    switch (index)
    {
        case productName: return "Tarnwell";
        // The version comes from JUCE's plug-in build macro and is followed by the build text.
        case version:     return juce::String ("Version ") + JucePlugin_VersionString + " (build " + buildText.toString() + ")";
        case title1:      return "DSP & Code";
        case line1:       return "The Velmora sound team";
        case title2:      return "Additional DSP";
        case line2:       return "The JUCE framework, GPL-3";
        case title3:      return "Design";
        case line3:       return designCredit.toString();
        case footer:      return "Open Sans type, Apache 2.0";
        default:          break;
    }

    return {};
}

juce::String AboutWindow::getBubbleTextAfter (int logoPresses)
{
    switch (logoPresses)
    {
        // Only these counts change the bubble's text; any other count leaves the last text
        // showing. The bubble itself first appears at the fourth press.
        case 6:  return "You picked up: one band.\nIt clicks when you use it.";
        case 8:  return "Banana Hammock.";
        case 10: return "What happens if you\nclick it 42 times?";
        case 38: return "The answer is...";
        case 42: return "42";
        default: break;
    }

    return {};
}

void AboutWindow::show()
{
    // The panel is laid out before it fades in, so a window resized while the panel was hidden
    // still shows it centred.
    resized();

    if (! isVisible())
        animator.fadeIn (this, fadeMs);

    // After every show, closing again needs clicksToClose outside presses, and the logo count
    // restarts so the bubble's sequence can be seen anew.
    outsideClicks = 0;
    clicksToClose = 1;
    logoClicks = 0;
    bubble.hideBubble();
}

void AboutWindow::resized()
{
    // Integer division centres the panel: a 1000-wide window and the 240-wide panel give panelX =
    // (1000 - 240) / 2 = 380.
    panelX = (getWidth() - panelWidth) / 2;
    panelY = (getHeight() - panelHeight) / 2;
    buildContent();
}

void AboutWindow::buildContent()
{
    const auto x0 = panelX, y0 = panelY;

    // A new logo is created on each call; reassigning the unique_ptr deletes the previous
    // drawable.
    logo = juce::Drawable::createFromImageData (BinaryData::MakerLogo_svg, BinaryData::MakerLogo_svgSize);

    if (logo != nullptr)
    {
        addAndMakeVisible (*logo);
        logo->setInterceptsMouseClicks (false, false);

        // With a zero width the fit is skipped, since there is no area to fit into.
        if (panelWidth > 0)
            logo->setTransformToFit (getLogoArea().toFloat(), juce::RectanglePlacement::centred);

        // The logo's black is drawn in the label text colour so that it matches the text.
        logo->replaceColour (juce::Colours::black, findColour (juce::Label::textColourId));
    }

    for (int i = 0; i < numLabels; ++i)
    {
        auto& label = labels[(size_t) i];
        const auto& place = labelPlaces[i];
        addAndMakeVisible (label);
        label.setJustificationType (juce::Justification::centred);
        // Each label spans the panel's width and takes its row from labelPlaces at the same index,
        // so the table and LabelIndex must stay in step.
        label.setBounds (x0, y0 + place.y, panelWidth, place.height);
        // The look and feel draws these in its Open Sans, at the same height.
        label.setFont (juce::Font (place.fontHeight, place.bold ? juce::Font::bold : juce::Font::plain));
        label.setText (getLabelText (i), juce::dontSendNotification);
        // Labels and logo let presses through, so the panel's mouseDown receives them and can test
        // the logo area itself.
        label.setInterceptsMouseClicks (false, false);
    }

    // Added hidden; it becomes visible only when the fourth logo press fades it in.
    addChildComponent (bubble);
    bubble.setBounds (x0 + 15, y0 + 78, 210, 38);
    bubble.setText (firstBubbleText);

    // Repaints only when the font really changes.
    if (bubble.font != juce::Font (14.0f))
    {
        bubble.font = juce::Font (14.0f);
        bubble.repaint();
    }

    bubble.addMouseListener (this, true);
}

juce::Rectangle<int> AboutWindow::getLogoArea() const
{
    return { panelX, panelY + logoTop, panelWidth, logoHeight };
}

void AboutWindow::paint (juce::Graphics& g)
{
    // Only the box: the window stays in sight around it.
    const juce::Rectangle<float> box (static_cast<float> (panelX + 1), static_cast<float> (panelY + 1),
                                      static_cast<float> (panelWidth - 2), static_cast<float> (panelHeight - 2));
    g.setColour (juce::Colour (0xf2d2d2d2));
    g.fillRoundedRectangle (box, 7.0f);
    g.setColour (juce::Colour (0x73969696));
    g.drawRoundedRectangle (box, 7.0f, 1.0f);
}

void AboutWindow::mouseDown (const juce::MouseEvent& event)
{
    // The panel listens to the bubble too: a press there only sends the bubble away.
    if (event.eventComponent == &bubble || bubble.isParentOf (event.eventComponent))
    {
        bubble.hideBubble();
        return;
    }

    const auto at = event.getEventRelativeTo (this).getPosition();
    const auto logoArea = getLogoArea();

    // The logo's area, its edges included.
    if (at.x >= logoArea.getX() && at.x <= logoArea.getRight() && at.y >= logoArea.getY() && at.y <= logoArea.getBottom())
    {
        ++logoClicks;

        // The bubble fades in at exactly the fourth press, and its change listeners are told that
        // it appeared.
        if (logoClicks == 4)
        {
            bubble.animator.fadeIn (&bubble, bubbleFadeMs);
            bubble.sendChangeMessage();
        }

        if (const auto text = getBubbleTextAfter (logoClicks); text.isNotEmpty())
            bubble.setText (text);

        return;
    }

    // Closes only while the panel is not already fully faded; with clicksToClose at 1, the first
    // outside press does it.
    if (++outsideClicks >= clicksToClose && getAlpha() > 0.0f)
    {
        // With the proxy flag set, the animator fades an image of the panel to alpha 0, which lets
        // the real panel be hidden at once just below.
        if (isShowing())
            animator.animateComponent (this, getBounds(), 0.0f, fadeMs, true, 1.0, 1.0);

        setVisible (false);
    }
}
