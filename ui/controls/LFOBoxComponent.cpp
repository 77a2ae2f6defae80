/*
 * Draws one cycle of the LFO shape from a private preview generator and turns mouse input into
 * phase and shape changes. The setters store values in atomics and post an async update.
 * handleAsyncUpdate renders the waveform buffer and repaints, and paint resamples that buffer to
 * the box's width under the same lock. A left drag moves the phase inside a host gesture that
 * opens on press and closes on release, and a still left click opens the shape menu. Any other
 * press opens the lock menu, and user shape changes go out as change messages.
 */
#include "ui/controls/LFOBoxComponent.h"

#include "processor/dsp/Rounding.h"
#include "ui/controls/ControlMenus.h"

namespace
{
    constexpr float pi = 3.1415927f;
    constexpr float twoPi = 6.2831855f;
    // The base item id for the lock submenu, passed both to the builder and to the decoder so that
    // their ids agree.
    constexpr int firstLockItem = 5;

    // The shape menu's texts in menu order, with their shape indices; a separator follows
    // the entries marked.
    struct ShapeItem { int shape; const char* text; bool separatorAfter; };
    constexpr ShapeItem shapeItems[] = {
        { 0, "Sine", false },     { 1, "Triangle", false }, { 4, "Square", true },
        { 2, "Saw Up", false },   { 3, "Saw Down", true },
        { 5, "Sine Up", false },  { 6, "Sine Down", true },
        { 7, "Exp Up", false },   { 8, "Exp Down", true },
        { 9, "S&H", false },
    };
}

LFOBoxComponent::LFOBoxComponent()
    : backgroundColour (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId))
{
    // The generator rests at 1 Hz and glides to a new rate over one cycle's worth of samples;
    // running that glide through once keeps it out of the first picture.
    preview.setFrequency (20.0);
    for (int i = 0; i < waveformLength; ++i)
        preview.getNextSample();

    renderWaveform();

    lockImage = korvo::PadlockIndicator::picture();
    lockIndicator.setImage (lockImage, juce::RectanglePlacement::centred);
    addChildComponent (lockIndicator);
    lockIndicator.setBounds (8, 5, korvo::PadlockIndicator::size, korvo::PadlockIndicator::size);

    setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
}

LFOBoxComponent::~LFOBoxComponent()
{
    // These are stopped before the members go, so that neither a timer tick nor a pending render
    // reaches a half-destroyed box.
    stopTimer();
    cancelPendingUpdate();

    // A host must not be left inside a gesture when the window closes during a drag.
    if (gestureOpen && phaseParameter != nullptr)
        phaseParameter->endChangeGesture();

    shapeMenu.setLookAndFeel (nullptr);
    lockMenu.setLookAndFeel (nullptr);
}

//==============================================================================
void LFOBoxComponent::setShape (int newShape)
{
    // exchange returns the old value, so only a real change posts an update, and changes made
    // before the message loop runs collapse into one render.
    if (shape.exchange (newShape) != newShape)
        triggerAsyncUpdate();
}

void LFOBoxComponent::setPhase (float newPhase)
{
    if (phase.exchange (newPhase) != newPhase)
        triggerAsyncUpdate();
}

void LFOBoxComponent::setColour (int which, juce::uint32 argb)
{
    const juce::Colour colour (argb);
    switch (which)
    {
        case 0: backgroundColour = colour; break;
        case 1: outlineColour = colour; break;
        case 2: lineColour = colour; break;
        case 3: fillColour = colour; break;
        default: break;
    }
    repaint();
}

void LFOBoxComponent::renderWaveform()
{
    const juce::ScopedLock sl (lock);

    preview.setFrequency (20.0);
    preview.setAmount (amount.load());
    preview.setShape (shape.load());
    preview.setPulseWidth (pulseWidth.load());
    preview.setSampleRate (44100.0);
    preview.reset (0.0);
    preview.reset ((double) phase.load());

    // avoidReallocating is on, so after the first render the storage is reused and every sample is
    // rewritten below.
    waveform.setSize (1, waveformLength, false, false, true);
    auto* values = waveform.getWritePointer (0);

    // Sample and hold draws three equal steps of 735 samples each and ignores the phase and the
    // amount.
    if (preview.getShape() == sampleAndHold)
    {
        // Random values would jump with every redraw: a fixed staircase stands for them.
        for (int i = 0; i < waveformLength; ++i)
            values[i] = i < 735 ? 0.75f : (i < 1470 ? -0.5f : 0.29f);
        return;
    }

    for (int i = 0; i < waveformLength; ++i)
    {
        const float scale = preview.nextAmount();
        values[i] = scale * preview.getNextSample();
    }
}

//==============================================================================
void LFOBoxComponent::paint (juce::Graphics& g)
{
    // The box is inset 4 pixels on every side, and each jmax keeps its size at zero or above when
    // the box is smaller than the insets.
    const int w1 = juce::jmax (0, getWidth() - 8), h1 = juce::jmax (0, getHeight() - 8);
    g.setColour (backgroundColour);
    g.fillRoundedRectangle (4.0f, 4.0f, (float) w1, (float) h1, 10.0f);
    g.setColour (outlineColour);
    g.drawRoundedRectangle (4.0f, 4.0f, (float) w1, (float) h1, 10.0f, 1.0f);

    const int w2 = juce::jmax (0, w1 - 4), h2 = juce::jmax (0, h1 - 4);
    juce::Path clip;
    clip.addRoundedRectangle (6.0f, 6.0f, (float) w2, (float) h2, 8.0f);
    g.reduceClipRegion (clip);

    // The wave runs one point per pixel column from x = 8 to x = 8 + n around the middle of the
    // inner area, and values of plus or minus 1 reach its top and bottom.
    const int n = juce::jmax (0, w2 - 4);
    const float height = (float) juce::jmax (0, h2 - 4);
    const float centre = 8.0f + height / 2.0f;
    const float amplitude = height / 2.0f;

    juce::Path wave;
    {
        const juce::ScopedLock sl (lock);
        if (waveform.getNumSamples() < waveformLength)
            return;

        const auto* values = waveform.getReadPointer (0);
        constexpr int last = waveformLength - 1;

        for (int i = 0; i <= n; ++i)
        {
            const float x = 8.0f + (float) i;

            if (i == 0)
                wave.startNewSubPath (x, centre - amplitude * values[0]);

            if (i > 0 && i < n)
            {
                // Interpolates linearly between neighbouring samples. For a box 200 wide, w1 =
                // 192, w2 = 188 and n = 184, so column 92 gives t = 1102.5, k = 1102 and f = 0.5,
                // which is the mean of values 1102 and 1103.
                const float t = (float) i * (float) waveformLength / (float) n;
                const int k = juce::jmin ((int) std::floor (t), last);
                const float f = t - (float) k;
                const float v = (1.0f - f) * values[k] + f * values[juce::jmin (k + 1, last)];
                wave.lineTo (x, centre - amplitude * v);
            }

            // The last column takes the final sample exactly, then the path drops to the centre
            // line and runs back along it, so the fill lies between the wave and zero.
            if (i == n)
            {
                wave.lineTo (x, centre - amplitude * values[last]);
                wave.lineTo (x, centre);
                wave.lineTo (8.0f, centre);
                wave.closeSubPath();
            }
        }
    }

    // The path is drawn after the lock is released, so a render waiting on the lock is held only
    // for the resampling.
    g.setColour (fillColour);
    g.fillPath (wave);
    g.setColour (lineColour);
    g.strokePath (wave, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void LFOBoxComponent::handleAsyncUpdate()
{
    renderWaveform();
    repaint();
}

void LFOBoxComponent::timerCallback()
{
    stopTimer();   // a one-shot that marks the user's recent work on the box
}

//==============================================================================
void LFOBoxComponent::mouseDown (const juce::MouseEvent& e)
{
    pressWasNotLeft = false;
    movedSincePress = false;

    if (e.mods.isLeftButtonDown())
    {
        // Every drag event adds its offset to this press-time phase, not to the previous event's
        // phase.
        dragStartPhase = phase;
        if (phaseParameter != nullptr)
        {
            gestureOpen = true;
            phaseParameter->beginChangeGesture();
        }
        return;
    }

    // Right and middle presses both end up here, and they never drag or open the shape menu.
    pressWasNotLeft = true;
    if (lockable)
    {
        buildLockMenu();
        korvo::ControlMenus::showAtMouse (lockMenu, *this, 0, [this] (int result) { handleLockMenuResult (result); });
    }
}

void LFOBoxComponent::mouseDrag (const juce::MouseEvent& e)
{
    if (e.position != e.mouseDownPosition)
        movedSincePress = true;

    // Only a left press drags: it alone opened the gesture and took the starting phase.
    if (! dragEnabled || pressWasNotLeft)
        return;

    const float pixels = korvo::roundHalfEven (e.position.x - e.mouseDownPosition.x);
    float p = pixels * pi * dragSensitivity + dragStartPhase;   // 0.02 pi a pixel: 100 pixels a cycle

    // With clamping, a drag left of zero stops at zero and one past a cycle is capped at twoPi
    // before the wrap; without clamping, the phase wraps into 0 to twoPi either way.
    if (clampPhase && p < 0.0f)
    {
        p = 0.0f;
    }
    else
    {
        if (clampPhase)
            p = juce::jmin (p, twoPi);

        while (p >= twoPi)
            p -= twoPi;
        while (p < 0.0f)
            p += twoPi;
    }

    phase = p;
    // The host gets a fraction of a cycle: 50 pixels right from 0 gives 50 * pi * 0.02 = pi, sent
    // as 0.5.
    if (phaseParameter != nullptr)
        phaseParameter->setValueNotifyingHost (p / twoPi);

    startTimer (userActivityMs);
    triggerAsyncUpdate();
}

void LFOBoxComponent::mouseUp (const juce::MouseEvent& e)
{
    if (! pressWasNotLeft && ! e.mouseWasDraggedSinceMouseDown() && ! movedSincePress)
    {
        buildShapeMenu();
        korvo::ControlMenus::showBelow (shapeMenu, *this, [this] (int result) { handleShapeMenuResult (result); });
    }

    // gestureOpen is cleared first, so the destructor will not end this gesture a second time.
    if (e.mods.isLeftButtonDown() && phaseParameter != nullptr && gestureOpen)
    {
        gestureOpen = false;
        phaseParameter->endChangeGesture();
    }
}

// At shape 9 a step forward stays at 9, and at shape 0 a step back stays at 0, yet the step still
// goes through changeShape.
void LFOBoxComponent::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // Down steps forward, anything else back; no wrap at either end.
    changeShape (juce::jlimit (0, numShapes - 1, shape + (wheel.deltaY < 0.0f ? 1 : -1)));
}

void LFOBoxComponent::changeShape (int newShape)
{
    setShape (newShape);

    // The window writes both parameters on every change message, even for an unchanged shape.
    sendChangeMessage();
    startTimer (userActivityMs);
}

//==============================================================================
void LFOBoxComponent::buildShapeMenu()
{
    shapeMenu.clear();
    const int current = shape;

    for (const auto& item : shapeItems)
    {
        // Ids are shape + 1 because 0 means dismissed. Menu order differs from shape order, so
        // Square is the third item with id 5.
        shapeMenu.addItem (item.shape + 1, item.text, true, item.shape == current);
        if (item.separatorAfter)
            shapeMenu.addSeparator();
    }
}

void LFOBoxComponent::handleShapeMenuResult (int result)
{
    // For example, id 3 maps back to shape 2, Saw Up.
    if (result <= 0 || result > numShapes)
        return;

    changeShape (result - 1);
}

void LFOBoxComponent::buildLockMenu()
{
    lockMenu.clear();
    juce::PopupMenu lockItems;
    korvo::ControlMenus::addLockItems (lockItems, locked, firstLockItem, *this);
    lockMenu.addSubMenu ("Parameter Lock", lockItems);
}

void LFOBoxComponent::handleLockMenuResult (int result)
{
    using korvo::ControlMenus;
    const auto choice = ControlMenus::decodeLockResult (result, firstLockItem);

    // Only lock or unlock on a lockable box changes the state, and the padlock follows it. Every
    // other choice only sends its message, if it has one.
    if (lockable && (choice == ControlMenus::LockChoice::lock || choice == ControlMenus::LockChoice::unlock))
    {
        locked = choice == ControlMenus::LockChoice::lock;
        lockIndicator.setVisible (locked);
    }

    const auto message = ControlMenus::messageFor (choice);
    if (message.isNotEmpty())
        sendActionMessage (message);
}
