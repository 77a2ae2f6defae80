/*
 * Implements the rotary knob: a slider bound to one parameter, drawn as one frame of a vertical
 * filmstrip, with a value readout chosen by popupMode, a value-entry bubble and a lock menu.
 * configure binds the parameter and sets the slider's range and steps, setFilmstrip derives the
 * frame size, and setKnobBounds sizes the component from it; paint then picks the frame from the
 * slider's position. syncFromParameter pulls the parameter's value each refresh tick unless the
 * mouse is held, so a drag is not overwritten. The mouse handlers deal with alt, shift and right
 * presses before the slider's own drag ever sees them. The three nested bubbles are created on
 * first use, owned through the knob's unique_ptr members and added to popupParent; the fading
 * bubbles hide through their timers, while the arrow popup deletes itself.
 */
#include "ui/controls/KorvoKnob.h"

#include "processor/dsp/Rounding.h"
#include "processor/framework/KorvoParameterChoice.h"
#include "ui/controls/ActionMessages.h"
#include "ui/controls/ControlMenus.h"
#include "ui/controls/LeftHandedMouse.h"

#include <cmath>

namespace korvo
{
    namespace
    {
        // Length of every bubble fade, in and out.
        constexpr int bubbleFadeMs = 300;
        // Menu id of "Edit Value"; handleMenuResult tests for it first, and hands any other id to
        // the lock decoding.
        constexpr int editValueItem = 8;
        // First id handed to ControlMenus for the lock items, and used again to decode the result.
        constexpr int firstLockItem = 1;
    }

    KorvoKnob::KorvoKnob()
        : juce::Slider (RotaryHorizontalVerticalDrag, NoTextBox),
          labelFont ("KorvoKnob", "Regular", 14.0f)
    {
        // The padlock picture is kept in lockIcon as well as shown centred in the indicator.
        lockIcon = PadlockIndicator::picture();
        lockIndicator.setImage (lockIcon, juce::RectanglePlacement::centred);

        // The look and feel hands its own typeface to every label but this one: the value
        // label keeps the knob's font.
        valueLabel.setName ("ignoreFont");
        // The label stays hidden until setFilmstrip adds it in popup mode 0.
        valueLabel.setVisible (false);

        // Kept in step with the knob by lookAndFeelChanged.
        contextMenu.setLookAndFeel (&getLookAndFeel());
    }

    KorvoKnob::~KorvoKnob()
    {
        // The label timer and the label listener are released first, so that neither can call back
        // into a knob that is being torn down.
        stopTimer (labelTimer);
        valueLabel.removeListener (this);
        // The bubbles hold a reference to this knob; resetting them here destroys them while the
        // knob is still whole, and each leaves popupParent as it goes.
        valuePopup.reset();
        valueEntryBubble.reset();
        valueBubble.reset();
    }

    //==============================================================================
    void KorvoKnob::configure (juce::AudioProcessorParameter* parameterToUse, const juce::Image& image, int frames, int x, int y)
    {
        // A null argument keeps whatever parameter was bound before, so configuring again without
        // one does not unbind it.
        if (parameterToUse != nullptr)
        {
            parameter = parameterToUse;
            // The name is cut to at most 50 characters and serves as the label's first text and
            // the accessible title.
            parameterName = parameter->getName (50);
        }

        setTextBoxStyle (NoTextBox, false, 0, 0);
        setSliderStyle (RotaryHorizontalVerticalDrag);

        if (parameter != nullptr)
        {
            // A choice of n snaps to n + 1 positions k / n, each of which the parameter maps to
            // its nearest index; a float's step count makes it practically continuous.
            const auto steps = parameter->getNumSteps();
            setRange (0.0, 1.0, steps > 0 ? 1.0 / steps : 0.0);
            setValue (parameter->getValue(), juce::dontSendNotification);
            updateValueLabel();
            // Alt plus double-click, and alt plus a press through mouseDown, return to the
            // parameter's default.
            setDoubleClickReturnValue (true, parameter->getDefaultValue(), juce::ModifierKeys::altModifier);

            // Mode 3 means no menu, so the edit and lock flags stay false and a right click does
            // nothing.
            if (popupMode != 3)
                lockable = editValueEnabled = randomLockable = true;

            setTitle (parameterName);
        }
        else
        {
            // Without a parameter the knob still turns, finely stepped and starting at the centre.
            setRange (0.0, 1.0, 0.001);
            setValue (0.5, juce::dontSendNotification);
            setDoubleClickReturnValue (true, 0.5, juce::ModifierKeys::altModifier);
        }

        setFilmstrip (image, frames);
        // Only the label mode reserves 10 px of extra height under the filmstrip.
        labelExtraHeight = popupMode == 0 ? 10.0f : 0.0f;
        setKnobBounds (x, y, 0.0f, 0.0f, labelExtraHeight);
    }

    void KorvoKnob::setFilmstrip (const juce::Image& image, int frames)
    {
        filmstrip = image;
        // A negative count is treated as 0; with 0 frames, frameHeight is 0 and paint draws
        // nothing.
        frameCount = juce::jmax (0, frames);
        frameWidth = image.getWidth();
        // Frames are stacked vertically: a 80 x 5120 image with 64 frames gives 80 x 80 frames.
        frameHeight = frameCount > 0 ? image.getHeight() / frameCount : 0;

        if (popupMode == 0)
        {
            // In label mode the label shows the parameter's name until the first value update, and
            // a double-click opens it for typing.
            addAndMakeVisible (valueLabel);
            valueLabel.setFont (labelFont);
            valueLabel.setJustificationType (juce::Justification::centred);
            valueLabel.setText (parameterName, juce::dontSendNotification);
            valueLabel.setEditable (false, true, false);
            valueLabel.addListener (this);
        }
        else
        {
            valueLabel.setVisible (false);
        }

        repaint();
    }

    void KorvoKnob::setKnobBounds (int x, int y, float extraWidth, float newLabelX, float extraHeight)
    {
        // Scale 0 or below is treated as 1, which keeps the divisions below defined.
        const int scale = juce::jmax (1, imageScale);

        if (popupMode != 0)
        {
            // Without a label the component is just one scaled frame, e.g. 80 x 80 at scale 2
            // gives 40 x 40.
            setBounds (x, y,
                       (int) roundHalfEven ((float) frameWidth / (float) scale),
                       (int) roundHalfEven ((float) frameHeight / (float) scale));
            return;
        }

        // The frame is centred within the extra width; e.g. frame 80, extra width 20, extra height
        // 10, scale 2 gives 50 x 61 (45 + 16 for the label row).
        filmstripX = extraWidth * 0.5f;
        labelX = newLabelX;
        labelExtraHeight = extraHeight;
        setBounds (x, y,
                   (int) (((float) frameWidth + extraWidth) / (float) scale),
                   (int) ((extraHeight + (float) frameHeight) / (float) scale + 16.0f));
        placeValueLabel (labelX);
    }

    void KorvoKnob::placeValueLabel (float x)
    {
        // The label sits 6 px under the frame, scaled: frame height 80 at scale 2 puts it at y 43,
        // 16 px high and as wide as the knob.
        valueLabel.setBounds ((int) x, (frameHeight + 6) / juce::jmax (1, imageScale), getWidth(), 16);
    }

    void KorvoKnob::setRange (double minimum, double maximum, double interval)
    {
        juce::Slider::setRange (minimum, maximum, interval);
        // Cached for getFrameIndex, which divides by it.
        rangeLength = maximum - minimum;
    }

    void KorvoKnob::syncFromParameter()
    {
        // While the mouse is held, the slider's own value leads; taking the parameter's value
        // mid-drag would make the knob jump back.
        if (parameter == nullptr || mouseHeld)
            return;

        const auto value = (double) parameter->getValue();
        // Exact comparison: the label is rewritten only when the value really moved, and no
        // listener is notified.
        if (getValue() != value)
        {
            setValue (value, juce::dontSendNotification);
            updateValueLabel();
        }
    }

    void KorvoKnob::updateValueLabel()
    {
        valueLabel.setText (getTextFromValue (getValue()), juce::dontSendNotification);
    }

    void KorvoKnob::setLocked (bool shouldBeLocked)
    {
        if (lockable)
        {
            // The padlock only shows for a lockable knob, and the random lock follows the
            // parameter lock whenever either flag permits it.
            locked = randomLocked = shouldBeLocked;
            lockIndicator.setVisible (shouldBeLocked);
        }
        else
        {
            lockIndicator.setVisible (false);
        }

        if (randomLockable)
            randomLocked = shouldBeLocked;
    }

    //==============================================================================
    void KorvoKnob::buildContextMenu()
    {
        // Rebuilt on each right click, so the lock item reflects the current locked state.
        contextMenu.clear();

        if (editValueEnabled)
        {
            contextMenu.addItem (editValueItem, "Edit Value", true, false);
            // A separator only when both sections are present.
            if (lockable)
                contextMenu.addSeparator();
        }

        if (lockable)
        {
            juce::PopupMenu lockItems;
            ControlMenus::addLockItems (lockItems, locked, firstLockItem, *this);
            contextMenu.addSubMenu ("Parameter Lock", lockItems);
        }
    }

    void KorvoKnob::handleMenuResult (int id)
    {
        if (id == editValueItem)
        {
            openValueEntry();
            return;
        }

        const auto choice = ControlMenus::decodeLockResult (id, firstLockItem);
        if (choice == ControlMenus::LockChoice::lock)
            setLocked (true);
        else if (choice == ControlMenus::LockChoice::unlock)
            setLocked (false);

        // The lock choice is also broadcast, as whatever message ControlMenus gives for it; an
        // empty one is not sent.
        const auto message = ControlMenus::messageFor (choice);
        if (message.isNotEmpty())
            sendActionMessage (message);
    }

    void KorvoKnob::openValueEntry()
    {
        // Entry needs the parameter's own text conversion, so without a parameter nothing opens.
        if (parameter == nullptr)
            return;

        // The parameter's text of its current value, cut to 12 characters.
        const auto text = parameter->getText (parameter->getValue(), 12);

        if (valueEntryBubble == nullptr)
        {
            // First use: the bubble is created, placed by setText and faded in from opacity 0.
            valueEntryBubble = std::make_unique<KorvoBubbleEditValueKnob> (*this);
            if (popupParent != nullptr)
                popupParent->addChildComponent (*valueEntryBubble);
            valueEntryBubble->setText (text);
            valueEntryBubble->fadeIn();
        }
        else
        {
            valueEntryBubble->setText (text);
            // fadeIn acts only at opacity 0, so a bubble that is hidden or fading out reappears,
            // while one already at its target is left as it is.
            if (popupAlpha >= valueEntryBubble->getAlpha())
                valueEntryBubble->fadeIn();
        }

        // The text is selected so that typing replaces it; focus is only taken once the field is
        // on screen.
        valueEntryBubble->takeFocus();
    }

    bool KorvoKnob::readTypedValue (const juce::AudioProcessorParameter& p, const juce::String& text, float& normalisedValue)
    {
        // Read before checking, so the own-word test below compares against the text of the value
        // the parameter would take.
        const auto value = p.getValueForText (text);
        const auto typed = text.trim();

        // Every conversion reads a text without digits as some value (mostly zero); only the
        // parameter's own words ("-inf", "off", a choice's name) mean one.
        const bool holdsNumber = typed.containsAnyOf ("0123456789");
        // E.g. "off" passes when the parameter prints that value as "Off", case ignored; "abc" has
        // no digits and fails unless the parameter names a value so.
        const bool isOwnWord = typed.isNotEmpty() && p.getText (value, 1024).trim().equalsIgnoreCase (typed);

        if (! holdsNumber && ! isOwnWord)
            return false;

        normalisedValue = value;
        return true;
    }

    int KorvoKnob::getFrameIndex() const
    {
        if (frameCount <= 0)
            return 0;

        // A choice parameter can pick its frame by index directly; otherwise the position in the
        // range is scaled to the frames, e.g. 0.5 on 0 to 1 with 64 frames gives (int) 31.5 = 31.
        const int frame = frameFromChoiceIndex && choiceParameter != nullptr
                              ? choiceParameter->getIndex()
                              : (int) ((getValue() - getMinimum()) / rangeLength * (double) (frameCount - 1));

        // Clamped so a value outside the range still picks a real frame.
        return juce::jlimit (0, frameCount - 1, frame);
    }

    juce::String KorvoKnob::getTextFromValue (double value)
    {
        // The parameter's text, cut to 4 characters; "na" without a parameter.
        return parameter != nullptr ? parameter->getText ((float) value, 4) : juce::String ("na");
    }

    //==============================================================================
    void KorvoKnob::showValueBubble()
    {
        if (valueBubble == nullptr)
        {
            valueBubble = std::make_unique<KorvoBubbleKnob> (*this);
            if (popupParent != nullptr)
                popupParent->addChildComponent (*valueBubble);
            valueBubble->setText (getTextFromValue (getValue()));
            valueBubble->fadeIn();
            return;
        }

        // A press or drag keeps the bubble up, even when a release just started its hide timer.
        valueBubble->stopTimer();
        valueBubble->setText (getTextFromValue (getValue()));
        if (popupAlpha > valueBubble->getAlpha())
            valueBubble->fadeIn();
    }

    void KorvoKnob::showValuePopup()
    {
        // The arrow bubble points at the knob inside the popup parent; without one it has
        // nowhere to stand.
        if (popupParent == nullptr)
            return;

        if (valuePopup == nullptr)
        {
            valuePopup = std::make_unique<PopupDisplayComponent> (*this);
            // Created once; setVisible below shows it again after a hide.
            popupParent->addChildComponent (*valuePopup);
        }

        valuePopup->setVisible (true);
        valuePopup->setText (getTextFromValue (getValue()));
        valuePopup->repaint();
    }

    void KorvoKnob::stepDiscreteValue (const juce::MouseWheelDetails& wheel)
    {
        // One choice per wheel step, round from the last choice to the first and back.
        const double s = 1.0 / (double) (parameter->getNumSteps() - 1);
        double d = wheel.deltaY > 0.0f ? s : -s;
        if (wheel.isReversed)
            d = -d;

        // Rounding to a multiple of s keeps the value on the grid even when it started between
        // steps.
        auto v = std::round ((getValue() + d) / s) * s;
        if (v > getMaximum())
            v = getMinimum();
        else if (v < getMinimum())
            v = getMaximum();

        // Synchronous, so listeners see each wheel step at once.
        setValue (v, juce::sendNotificationSync);
        updateValueLabel();
    }

    bool KorvoKnob::pointerIsOverKnobOrLabel() const
    {
        // True with children included, so the pointer over the value label counts.
        return isMouseOver (true);
    }

    //==============================================================================
    void KorvoKnob::mouseEnter (const juce::MouseEvent&)
    {
        // Label mode: starts the refresh timer that keeps the label text current while hovered.
        if (popupMode == 0)
            startTimer (labelTimer, 200);

        sendActionMessage (ActionMessages::knobName);
    }

    void KorvoKnob::mouseExit (const juce::MouseEvent&)
    {
        // Not while the label is being typed into; timerCallback stops the timer once the pointer
        // has gone.
        if (popupMode == 0 && ! valueLabel.isBeingEdited())
            startTimer (labelTimer, 450);
        // Popup and bubble begin their 500 ms hide when the pointer leaves.
        if (popupMode == 1 && valuePopup != nullptr)
            valuePopup->startTimer (500);
        if (popupMode == 2 && valueBubble != nullptr)
            valueBubble->startTimer (500);
    }

    void KorvoKnob::mouseDown (const juce::MouseEvent& e)
    {
        mouseHeld = true;
        pressStartedDrag = false;
        // Modifiers as read at the press, with the left-handed setting passed to LeftHandedMouse.
        const auto held = LeftHandedMouse::atPress (leftHandedMouse);

        if (held.isAltDown())
        {
            // Reuses the slider's double-click reset, which applies because alt is its return
            // modifier; returning keeps the slider from starting a drag.
            if (isEnabled())
                juce::Slider::mouseDoubleClick (e);
            return;
        }

        if (held.isShiftDown() && editValueEnabled)
        {
            openValueEntry();
            return;
        }

        if (held.isRightButtonDown())
        {
            // No menu at all when it would hold no item.
            if (editValueEnabled || lockable || randomLockable)
            {
                buildContextMenu();
                ControlMenus::showAtMouse (contextMenu, *this, menuTarget, [this] (int result) { handleMenuResult (result); });
            }
            return;
        }

        // A press on the knob closes an open entry bubble soon after, faster outside bubble mode.
        if (editValueEnabled && valueEntryBubble != nullptr)
            valueEntryBubble->startTimer (popupMode == 2 ? 250 : 150);

        // In mode 1 only an absent popup is created here; an existing one is refreshed by the
        // drag.
        if (popupMode == 1 && valuePopup == nullptr)
            showValuePopup();
        else if (popupMode == 2)
            showValueBubble();

        // Set before the slider's press so mouseDrag knows this press began a real drag.
        pressStartedDrag = true;
        juce::Slider::mouseDown (e);
    }

    void KorvoKnob::mouseDrag (const juce::MouseEvent& e)
    {
        mouseHeld = true;
        // Live modifiers, so shift pressed mid-drag hides nothing but stops bubble updates.
        const auto held = juce::ModifierKeys::getCurrentModifiersRealtime();

        // Drags of presses the slider never saw are not passed on.
        if (pressStartedDrag)
            juce::Slider::mouseDrag (e);

        if (popupMode == 0)
        {
            updateValueLabel();
        }
        else if (popupMode == 1)
        {
            showValuePopup();
        }
        else if (popupMode == 2 && ! held.isShiftDown())
        {
            if (editValueEnabled && valueEntryBubble != nullptr)
                valueEntryBubble->startTimer (150);
            showValueBubble();
        }

        // Dragging hides the entry bubble right away.
        if (editValueEnabled && valueEntryBubble != nullptr)
            valueEntryBubble->hideNow();
    }

    void KorvoKnob::mouseUp (const juce::MouseEvent& e)
    {
        // From here syncFromParameter follows the parameter again.
        mouseHeld = false;

        // Released: the popup deletes itself and the bubble fades, 500 ms later.
        if (popupMode == 1 && valuePopup != nullptr)
            valuePopup->startTimer (500);
        if (popupMode == 2 && valueBubble != nullptr)
            valueBubble->startTimer (500);

        juce::Slider::mouseUp (e);
        pressStartedDrag = false;
    }

    void KorvoKnob::mouseDoubleClick (const juce::MouseEvent& e)
    {
        // Only a double-click on the knob itself reaches the slider's reset, not one forwarded
        // from a child such as the value label.
        if (e.eventComponent == this && isEnabled())
            juce::Slider::mouseDoubleClick (e);

        if (popupMode == 2 && valueBubble != nullptr)
        {
            valueBubble->setText (getTextFromValue (getValue()));
            if (popupAlpha > valueBubble->getAlpha())
                valueBubble->fadeIn();
            valueBubble->startTimer (600);
        }
    }

    void KorvoKnob::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
    {
        if (popupMode == 0)
            updateValueLabel();

        // Discrete parameters step one choice per notch, with wrap-around, instead of the slider's
        // fine wheel movement.
        if (parameter != nullptr && parameter->isDiscrete())
        {
            if (isEnabled())
                stepDiscreteValue (wheel);
        }
        else if (isEnabled())
        {
            juce::Slider::mouseWheelMove (e, wheel);   // hands the event on when it declines
        }
        else
        {
            // Disabled: the event goes on to the parent component, so the wheel still scrolls what
            // surrounds the knob.
            juce::Component::mouseWheelMove (e, wheel);
        }

        if (popupMode == 1)
        {
            showValuePopup();
            // Each turn restarts the popup's 500 ms self-deletion.
            if (valuePopup != nullptr)
                valuePopup->startTimer (500);
        }
        else if (popupMode == 2)
        {
            if (editValueEnabled && valueEntryBubble != nullptr)
                valueEntryBubble->startTimer (150);

            if (valueBubble == nullptr)
            {
                showValueBubble();   // the first turn keeps it up until the pointer leaves
            }
            else
            {
                valueBubble->setText (getTextFromValue (getValue()));
                if (popupAlpha > valueBubble->getAlpha())
                    valueBubble->fadeIn();
                // Later turns refresh the bubble and restart a 600 ms hide.
                valueBubble->startTimer (600);
            }
        }
    }

    void KorvoKnob::visibilityChanged()
    {
        // Shown only while the knob is visible, locked and lockable, so hiding the knob hides its
        // padlock.
        lockIndicator.setVisible (isVisible() && locked && lockable);
    }

    void KorvoKnob::lookAndFeelChanged()
    {
        // The slider's own text box is not rebuilt: the knob has none.
        contextMenu.setLookAndFeel (&getLookAndFeel());
    }

    void KorvoKnob::paint (juce::Graphics& g)
    {
        if (! filmstrip.isValid() || frameCount <= 0)
            return;

        const int scale = juce::jmax (1, imageScale);
        // The frame is drawn scaled down and shifted by filmstripX, e.g. frame 80 x 80 at scale 2
        // into 40 x 40.
        const juce::Rectangle<int> destination ((int) filmstripX, 0, frameWidth / scale, frameHeight / scale);
        // Nothing is drawn when the repaint area misses the frame.
        if (! g.getClipBounds().intersects (destination))
            return;

        g.drawImage (filmstrip, destination.getX(), destination.getY(), destination.getWidth(), destination.getHeight(),
                     0, getFrameIndex() * frameHeight, frameWidth, frameHeight);
    }

    //==============================================================================
    void KorvoKnob::labelTextChanged (juce::Label* label)
    {
        if (label != &valueLabel)
            return;

        float value = 0.0f;
        // With a parameter, a rejected text leaves the value alone; async notification tells the
        // owner afterwards.
        if (parameter == nullptr || readTypedValue (*parameter, valueLabel.getText(), value))
            setValue (value, juce::sendNotificationAsync);

        // The label is rewritten from the value either way, so rejected text does not stay.
        updateValueLabel();
    }

    void KorvoKnob::editorShown (juce::Label* label, juce::TextEditor&)
    {
        if (label == &valueLabel)
            placeValueLabel ((float) (getWidth() / 2) - 35.0f + labelX);
    }

    void KorvoKnob::editorHidden (juce::Label* label, juce::TextEditor&)
    {
        if (label != &valueLabel)
            return;

        // Back to the resting place, and a refresh 50 ms later restores the value text.
        placeValueLabel (labelX);
        startTimer (labelTimer, 50);
    }

    void KorvoKnob::timerCallback (int timerID)
    {
        if (timerID != labelTimer)
            return;

        // The timer stops itself once the pointer has left or the label is being typed into; a
        // hover restarts it.
        if (valueLabel.isBeingEdited() || ! pointerIsOverKnobOrLabel())
        {
            stopTimer (labelTimer);
            return;
        }

        updateValueLabel();
    }

    //==============================================================================
    KorvoKnob::FadingBubble::FadingBubble (KorvoKnob& ownerKnob)
        : owner (ownerKnob),
          alphaTarget (ownerKnob.popupAlpha)
    {
        setAlwaysOnTop (true);
        setLookAndFeel (&owner.getLookAndFeel());
        // Opacity 0 and hidden, so the first fadeIn runs; alphaTarget is copied now, so later
        // popupAlpha changes do not reach this bubble.
        setAlpha (0.0f);
        setVisible (false);
    }

    KorvoKnob::FadingBubble::~FadingBubble()
    {
        // Running animations stop before the component they move goes away.
        animator.cancelAllAnimations (false);
        setLookAndFeel (nullptr);
    }

    void KorvoKnob::FadingBubble::fadeIn()
    {
        // Cancels a pending hide before anything else.
        stopTimer();
        // Partly or fully shown: left as it is.
        if (getAlpha() != 0.0f)
            return;

        setVisible (true);
        // Fades to alphaTarget over 300 ms without moving.
        animator.animateComponent (this, getBounds(), alphaTarget, bubbleFadeMs, false, 1.0, 1.0);
    }

    void KorvoKnob::FadingBubble::hideNow()
    {
        stopTimer();

        // A fade-in still under way would carry on raising the hidden bubble's opacity.
        animator.cancelAnimation (this, false);

        if (getAlpha() > 0.0f)
        {
            // On screen the fade-out is animated; off screen the opacity is set straight to 0.
            if (isShowing())
                animator.animateComponent (this, getBounds(), 0.0f, bubbleFadeMs, true, 1.0, 1.0);
            else
                setAlpha (0.0f);   // no fade off screen, but the next fade-in must still run
        }

        setVisible (false);
    }

    void KorvoKnob::FadingBubble::timerCallback()
    {
        hideNow();
    }

    void KorvoKnob::FadingBubble::paintBox (juce::Graphics& g) const
    {
        // Inset by 1 px so the 1 px outline is not clipped at the edges.
        const juce::Rectangle<float> box (1.0f, 1.0f, (float) getWidth() - 2.0f, (float) getHeight() - 2.0f);
        g.setColour (owner.findColour (juce::BubbleComponent::backgroundColourId));
        g.fillRoundedRectangle (box, 7.0f);
        g.setColour (owner.findColour (juce::BubbleComponent::outlineColourId));
        g.drawRoundedRectangle (box, 7.0f, 1.0f);
    }

    //==============================================================================
    KorvoKnob::KorvoBubbleKnob::KorvoBubbleKnob (KorvoKnob& ownerKnob)
        : FadingBubble (ownerKnob),
          font (ownerKnob.getLookAndFeel().getSliderPopupFont (ownerKnob))
    {
    }

    KorvoKnob::KorvoBubbleKnob::~KorvoBubbleKnob() = default;

    void KorvoKnob::KorvoBubbleKnob::setText (const juce::String& newText)
    {
        // A running fade jumps to its end so the new bounds are not overwritten by it.
        animator.cancelAnimation (this, true);
        text = newText;

        // Sized to the text: width 40 gives a box 61 wide, centred under the knob, 5 px below it
        // plus the offsets.
        const int w = (int) std::ceil (font.getStringWidthFloat (text));
        setBounds (owner.getX() + (owner.getWidth() - (w + 20)) / 2 + (int) owner.bubbleOffsetX,
                   owner.getY() + owner.getHeight() + 5 + (int) owner.bubbleOffsetY,
                   w + 21,
                   3 - (int) (font.getHeight() * -1.6f));
        repaint();
    }

    void KorvoKnob::KorvoBubbleKnob::paint (juce::Graphics& g)
    {
        paintBox (g);
        g.setFont (font);
        g.setColour (owner.findColour (juce::TooltipWindow::textColourId, true));
        g.drawFittedText (text, getLocalBounds(), juce::Justification::centred, 1);
    }

    //==============================================================================
    KorvoKnob::KorvoBubbleEditValueKnob::KorvoBubbleEditValueKnob (KorvoKnob& ownerKnob)
        : FadingBubble (ownerKnob)
    {
        editor.setJustification (juce::Justification::centred);
        editor.setFont (juce::Font (14.0f));
        // Dark text, as the field draws on the bubble's background.
        editor.setColour (juce::TextEditor::textColourId, juce::Colour (0xff202020));
        editor.setText ("0", false);
        editor.setWantsKeyboardFocus (true);
        editor.addListener (this);
        addAndMakeVisible (editor);
        setWantsKeyboardFocus (true);
    }

    KorvoKnob::KorvoBubbleEditValueKnob::~KorvoBubbleEditValueKnob()
    {
        editor.removeListener (this);
    }

    void KorvoKnob::KorvoBubbleEditValueKnob::setText (const juce::String& newText)
    {
        // A fade-out still running would keep the bubble from opening again.
        animator.cancelAnimation (this, true);

        // A positive entryBubbleWidth wins; otherwise at least 50 px, e.g. a knob 40 wide gives 50
        // and shifts the box 5 px left to keep it centred.
        const int width = owner.entryBubbleWidth > 0 ? owner.entryBubbleWidth : juce::jmax (50, owner.getWidth());
        setBounds (owner.getX() + (int) owner.bubbleOffsetX - (width - owner.getWidth()) / 2,
                   owner.getY() + owner.getHeight() + 5 + (int) owner.bubbleOffsetY,
                   width, 28);
        // The field fills the box, raised by 2 px.
        editor.setBounds (0, -2, getWidth(), getHeight());
        editor.setText (newText, false);
        repaint();
    }

    void KorvoKnob::KorvoBubbleEditValueKnob::paint (juce::Graphics& g)
    {
        paintBox (g);
    }

    void KorvoKnob::KorvoBubbleEditValueKnob::textEditorReturnKeyPressed (juce::TextEditor&)
    {
        auto* parameter = owner.parameter;
        if (parameter == nullptr)
            return;

        // The knob follows on the next refresh tick; the field shows what the parameter made of
        // the text (or, for a text that holds no value, the value it kept).
        float value = 0.0f;
        // A rejected text changes nothing; an accepted one goes to the host as a notified value
        // change.
        if (readTypedValue (*parameter, editor.getText(), value))
            parameter->setValueNotifyingHost (value);

        // Shows what the parameter made of the entry, 12 characters at most, and selects it for
        // the next one.
        editor.setText (parameter->getText (parameter->getValue(), 12), false);
        takeFocus();
    }

    void KorvoKnob::KorvoBubbleEditValueKnob::takeFocus()
    {
        editor.selectAll();

        // Focus can only go to a field on screen.
        if (editor.isShowing())
            editor.grabKeyboardFocus();
    }

    void KorvoKnob::KorvoBubbleEditValueKnob::textEditorEscapeKeyPressed (juce::TextEditor&)
    {
        // Escape closes after 250 ms, losing focus after 500 ms; fadeIn cancels either.
        startTimer (250);
    }

    void KorvoKnob::KorvoBubbleEditValueKnob::textEditorFocusLost (juce::TextEditor&)
    {
        startTimer (500);
    }

    //==============================================================================
    KorvoKnob::PopupDisplayComponent::PopupDisplayComponent (KorvoKnob& ownerKnob)
        : owner (ownerKnob),
          font (ownerKnob.getLookAndFeel().getSliderPopupFont (ownerKnob)),
          alpha (ownerKnob.popupAlpha)
    {
        setAlwaysOnTop (true);
        // Placement, distance and arrow length come from the knob's popup fields.
        setAllowedPlacement (owner.popupPlacement);
        setLookAndFeel (&owner.getLookAndFeel());
        setAlpha (alpha);
    }

    KorvoKnob::PopupDisplayComponent::~PopupDisplayComponent()
    {
        setLookAndFeel (nullptr);
    }

    void KorvoKnob::PopupDisplayComponent::setText (const juce::String& newText)
    {
        text = newText;
        // BubbleComponent sizes from getContentSize and points the arrow at the knob.
        setPosition (&owner, owner.popupDistance, owner.popupArrowLength);
        repaint();
    }

    void KorvoKnob::PopupDisplayComponent::getContentSize (int& width, int& height)
    {
        // Text width plus 18 px margin: 40 gives 58; height 1.6 times the font height, truncated,
        // 14 gives 22.
        width = (int) std::ceil (font.getStringWidthFloat (text)) + 18;
        height = (int) (font.getHeight() * 1.6f);
    }

    void KorvoKnob::PopupDisplayComponent::paintContent (juce::Graphics& g, int width, int height)
    {
        g.setFont (font);
        g.setColour (owner.findColour (juce::TooltipWindow::textColourId, true));
        g.drawFittedText (text, 0, 0, width, height, juce::Justification::centred, 1);
    }

    void KorvoKnob::PopupDisplayComponent::timerCallback()
    {
        // Deletes this through the owner's pointer, so nothing may follow in this method; the next
        // showValuePopup creates a fresh one.
        owner.valuePopup.reset();   // deletes this
    }
}
