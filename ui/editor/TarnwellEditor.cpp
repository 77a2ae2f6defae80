#include "ui/editor/TarnwellEditor.h"

#include "processor/Tarnwell.h"
#include "ui/lookandfeel/KorvoLookAndFeel.h"
#include "ui/window/TarnwellPluginWindow.h"

TarnwellEditor::TarnwellEditor (Tarnwell& processorToUse)
    : juce::AudioProcessorEditor (processorToUse),
      processor (processorToUse)
{
    setLookAndFeel (processor.lookAndFeel.get());

    setResizable (true, true);
    setResizeLimits (minimumWidth, minimumHeight, maximumWidth, maximumHeight);
    getConstrainer()->setFixedAspectRatio (aspectRatio);

    // The size the scale was left at; resized does nothing yet, as there is no window.
    setSize ((int) (processor.uiScale * designWidth), (int) (processor.uiScale * designHeight));
    setOpaque (true);

    window = std::make_unique<TarnwellPluginWindow> (processor, *this);
    addAndMakeVisible (*window);

    // Scales the window and arms the save: the settings are written after every opening.
    resized();

    if (resizableCorner != nullptr)
        resizableCorner->addMouseListener (this, true);
    window->addMouseListener (this, true);
}

TarnwellEditor::~TarnwellEditor()
{
    // A pending save is dropped; the scale stays in the processor for the next editor.
    stopTimer();

    if (resizableCorner != nullptr)
        resizableCorner->removeMouseListener (this);
    if (window != nullptr)
        window->removeMouseListener (this);

    window.reset();
    setLookAndFeel (nullptr);
}

void TarnwellEditor::resized()
{
    if (window == nullptr)
        return;

    const auto scale = juce::jlimit (minimumScale, maximumScale, getWidth() / (double) designWidth);
    processor.uiScale = scale;

    // The window keeps its design size; the transform scales it as one picture.
    window->setTransform (juce::AffineTransform::scale ((float) scale));
    window->setTopLeftPosition (0, 0);

    // During a drag of the corner the save follows 1.5 s after its first change.
    if (! isTimerRunning())
        startTimer (saveDelayMs);
}

void TarnwellEditor::mouseDown (const juce::MouseEvent& e)
{
    if (resizableCorner == nullptr || e.originalComponent != resizableCorner.get() || e.getNumberOfClicks() < 2)
        return;

    processor.uiScale = 1.0;
    setBounds (getX(), getY(), designWidth, designHeight);
    repaint();
    window->repaint();

    // Once more a moment later: the corner's own drag handling may still move the bounds.
    startTimer (cornerResetDelayMs);
}

void TarnwellEditor::timerCallback()
{
    if (getTimerInterval() == cornerResetDelayMs)
    {
        processor.uiScale = 1.0;
        setBounds (getX(), getY(), designWidth, designHeight);
        repaint();
        window->repaint();
    }

    processor.saveUISettings();
    stopTimer();
}

void TarnwellEditor::paint (juce::Graphics& g)
{
    // Shows only where a host makes the editor taller than the window.
    g.fillAll (juce::Colour (backgroundColour));
}
