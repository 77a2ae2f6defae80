/*
 * Tests korvo::KorvoKnob as the window sets it up. Two set-ups are used: a continuous knob on a
 * panel that also parents its bubbles, and the frequency knob, whose frame follows its choice
 * index. Each bench configures the knob from a filmstrip in the processor's shared image bank,
 * then applies the window's scale and popup settings. The tests drive the knob by drags, clicks,
 * double-clicks, wheel turns and text typed into its entry bubble. They check parameter gestures
 * through a GestureRecorder, frame indices and painted pixels, lock-menu results and messages, and
 * the value bubble's placement, fade and hiding timer.
 */
#include "support/ControlTestSupport.h"
#include "support/TestSupport.h"
#include "ui/controls/ActionMessages.h"
#include "ui/lookandfeel/KorvoLookAndFeel.h"

#include <gtest/gtest.h>

#include <cmath>

using controltest::left;
using controltest::right;

namespace
{
    // Turns a linear gain into decibels: 10^(-2/20), about 0.794, gives -2.
    float decibels (float gain) { return 20.0f * std::log10 (gain); }

    // A knob on a plain panel (its bubbles' parent), bound to a parameter of a real processor
    // and heard by a stand-in for the window, set up as the window sets up its knobs.
    struct KnobBench
    {
        using Member = korvo::KorvoParameterFloat* Tarnwell::*;

        // A null member gives a knob with no parameter. processor is declared before parameter, so
        // it already exists when it is read here.
        explicit KnobBench (Member member = &Tarnwell::filterImpedance)
            : parameter (member != nullptr ? (*processor).*member : nullptr)
        {
            // The panel uses the processor's look and feel, and the destructor clears it again
            // before the members are destroyed.
            panel.setLookAndFeel (processor->lookAndFeel.get());
            panel.setSize (400, 300);
            panel.addAndMakeVisible (knob);
            // The strip has 129 frames of 182 by 176 each, so at scale 1 the knob would take one
            // whole frame at 100, 50.
            knob.configure (parameter, controltest::bankImage (*processor->sharedData, "largeKnobStrip"), 129, 100, 50);
            applyWindowSettings();
            window.listenTo (knob);
        }

        // Copies the window's popup and scale settings. setKnobBounds must run after imageScale
        // changes, so that the knob is resized to 91 by 88.
        void applyWindowSettings()
        {
            knob.popupMode = 2;
            knob.popupParent = &panel;
            knob.popupPlacement = 2;
            knob.popupDistance = 10;
            knob.popupArrowLength = -1;
            knob.imageScale = 2;
            knob.bubbleOffsetY = -5.0f;
            knob.valueLabel.setVisible (false);
            knob.setKnobBounds (knob.getX(), knob.getY(), 0.0f, 0.0f, 0.0f);
            // The padlock is placed only after the resize. It goes into the knob's parent at the
            // knob's new top-left plus 2, which is 102, 52.
            knob.lockIndicator.placeOver (knob);
        }

        juce::Point<float> centre() const { return knob.getLocalBounds().getCentre().toFloat(); }

        ~KnobBench() { panel.setLookAndFeel (nullptr); }

        tarnwell::test::CleanMakerFolder cleanFolder;
        std::unique_ptr<Tarnwell> processor = std::make_unique<Tarnwell>();
        korvo::KorvoParameterFloat* parameter;
        juce::Component panel;
        korvo::KorvoKnob knob;
        controltest::WindowStandIn window { *processor };
    };

    // The frequency knob as the window makes it: the frame from the choice, no bubble, no entry.
    struct FrequencyKnobBench
    {
        // No panel is made, so the frequency knob is tested without a parent.
        FrequencyKnobBench()
        {
            // The strip has eleven frames, one for each frequency choice.
            knob.configure (processor->filterFrequency, controltest::bankImage (*processor->sharedData, "frequencyKnobStrip"), 11, 330, 85);
            // The frame comes from the choice parameter's index, not from the slider value.
            knob.frameFromChoiceIndex = true;
            knob.choiceParameter = processor->filterFrequency;
            knob.popupMode = 4;
            // With entry off, a shift-click is an ordinary drag and the context menu has no Edit
            // Value.
            knob.editValueEnabled = false;
            knob.imageScale = 2;
            knob.setKnobBounds (330, 85, 0.0f, 0.0f, 0.0f);
            window.listenTo (knob);
        }

        tarnwell::test::CleanMakerFolder cleanFolder;
        std::unique_ptr<Tarnwell> processor = std::make_unique<Tarnwell>();
        korvo::KorvoKnob knob;
        controltest::WindowStandIn window { *processor };
    };
}

TEST (KorvoKnob, ConfigureTakesTheParameterAndHalfTheFrameSize)
{
    tarnwell::test::CleanMakerFolder cleanFolder;
    Tarnwell processor;
    korvo::KorvoKnob knob;
    // Configured at scale 1, the knob takes one whole frame: 182 by 176 at 644, 52.
    knob.configure (processor.input, controltest::bankImage (*processor.sharedData, "largeKnobStrip"), 129, 644, 52);

    EXPECT_EQ (knob.parameterName, "Input");
    EXPECT_EQ (knob.getTitle(), "Input");
    EXPECT_TRUE (knob.lockable && knob.editValueEnabled && knob.randomLockable);
    EXPECT_EQ (knob.frameWidth, 182);
    EXPECT_EQ (knob.frameHeight, 176);
    EXPECT_EQ (knob.getBounds(), juce::Rectangle<int> (644, 52, 182, 176));
    EXPECT_NEAR (knob.getValue(), processor.input->getValue(), 1.0e-9);

    knob.imageScale = 2;
    knob.setKnobBounds (644, 52, 0.0f, 0.0f, 0.0f);
    // Scale 2 halves the size: 182 / 2 = 91 and 176 / 2 = 88.
    EXPECT_EQ (knob.getBounds(), juce::Rectangle<int> (644, 52, 91, 88));

    korvo::KorvoKnob bare;
    // With no parameter and no image, the knob shows "na", sits at 0.5 and is neither lockable,
    // editable nor random-lockable.
    bare.configure (nullptr, {}, 0, 0, 0);
    EXPECT_EQ (bare.getTextFromValue (bare.getValue()), "na");
    EXPECT_DOUBLE_EQ (bare.getValue(), 0.5);
    EXPECT_FALSE (bare.lockable || bare.editValueEnabled || bare.randomLockable);
}

TEST (KorvoKnob, DragSendsBeginValuesAndEndToTheParameter)
{
    KnobBench bench (&Tarnwell::input);
    auto& input = *bench.processor->input;
    const float before = input.getValue();
    controltest::GestureRecorder recorder (input);
    controltest::Mouse mouse (bench.knob);

    // Upwards and to the right both turn it up: 250 pixels make the whole range.
    mouse.press (bench.centre());
    // The first move of 10 pixels up gives 10 / 250 = 0.04.
    mouse.dragBy (0.0f, -10.0f);
    mouse.dragBy (5.0f, -20.0f);
    // mouseHeld is true only between the press and the release.
    EXPECT_TRUE (bench.knob.mouseHeld);
    mouse.release();

    // The two moves give two values between a single begin and a single end.
    EXPECT_EQ (recorder.shape(), "bve");
    const auto values = recorder.values();
    ASSERT_EQ (values.size(), 2u);
    EXPECT_NEAR (values[0], before + 0.04f, 1.0e-6f);
    EXPECT_NEAR (values[1], before + 0.1f, 1.0e-6f);
    EXPECT_NEAR (input.getValue(), before + 0.1f, 1.0e-6f);
    EXPECT_FALSE (bench.knob.mouseHeld);
}

TEST (KorvoKnob, TypedTextGoesThroughTheParametersOwnConversion)
{
    // Each case starts from -2 dB on a fresh bench. Typed text with no value in it leaves the gain
    // at -2 dB, and "-inf" sets it to silence.
    struct Case { const char* typed; float expectedDecibels; const char* shown; };
    const Case cases[] = {
        { "-6 dB", -6.0f, "-6.0 dB" },
        { "+3", 3.0f, "3.0 dB" },
        { "-inf", -1000.0f, "-inf" },   // silence
        { "abc", -2.0f, "-2.0 dB" },    // no value in it: the gain stays
        { "", -2.0f, "-2.0 dB" },
        { "dB", -2.0f, "-2.0 dB" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        KnobBench bench (&Tarnwell::input);
        auto& input = *bench.processor->input;
        // -2 dB is a gain of about 0.794, converted to the parameter's 0 to 1 range.
        input.setValueNotifyingHost (input.convertTo0to1 (std::pow (10.0f, -2.0f / 20.0f)));
        controltest::Mouse mouse (bench.knob);

        // Shift-click opens the entry with the parameter's own text, all of it selected.
        mouse.click (bench.centre(), left.withFlags (juce::ModifierKeys::shiftModifier));
        auto* entry = bench.knob.valueEntryBubble.get();
        ASSERT_NE (entry, nullptr);
        EXPECT_EQ (entry->getParentComponent(), &bench.panel);
        EXPECT_TRUE (entry->isVisible());
        EXPECT_EQ (entry->editor.getText(), "-2.0 dB");
        // "-2.0 dB" is 7 characters and all of them are selected, so typing replaces the whole
        // text.
        EXPECT_EQ (entry->editor.getHighlightedRegion().getLength(), 7);

        // The typed text replaces the selection, and return is then sent to the editor.
        entry->editor.insertTextAtCaret (c.typed);
        entry->editor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        // Return reaches the bubble as a message; it then selects the field's new text.
        ASSERT_TRUE (uitest::pumpUntil ([&] { return ! entry->editor.getHighlightedRegion().isEmpty(); }, 20000));

        // Silence is checked as a gain of exactly 0, because its decibel value would be minus
        // infinity.
        if (c.expectedDecibels < -100.0f)
            EXPECT_EQ (input.get(), 0.0f);
        else
            EXPECT_NEAR (decibels (input.get()), c.expectedDecibels, 0.01f);
        // The field shows the parameter's own text for the resulting gain.
        EXPECT_EQ (entry->editor.getText(), c.shown);
        EXPECT_TRUE (entry->isVisible());   // it stays open for the next value
    }
}

TEST (KorvoKnob, EscapeClosesTheEntryWithoutApplyingIt)
{
    KnobBench bench;
    auto& impedance = *bench.processor->filterImpedance;
    const float before = impedance.getValue();

    bench.knob.handleMenuResult (8);   // "Edit Value"
    auto* entry = bench.knob.valueEntryBubble.get();
    ASSERT_NE (entry, nullptr);
    entry->editor.insertTextAtCaret ("10%");
    // Escape hides the entry and discards the typed 10%.
    entry->editor.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));

    ASSERT_TRUE (uitest::pumpUntil ([&] { return ! entry->isVisible(); }, 20000));
    // The value stays unchanged.
    EXPECT_EQ (impedance.getValue(), before);
}

TEST (KorvoKnob, DoubleClickAndAltClickReturnToTheDefaultInOneGesture)
{
    for (const bool altClick : { false, true })
    {
        SCOPED_TRACE (altClick ? "alt-click" : "double click");
        KnobBench bench (&Tarnwell::output);
        auto& output = *bench.processor->output;
        // Moving away from the default first makes the return to it visible.
        output.setValueNotifyingHost (0.9f);
        bench.knob.syncFromParameter();
        controltest::GestureRecorder recorder (output);
        controltest::Mouse mouse (bench.knob);

        if (altClick)
            mouse.click (bench.centre(), left.withFlags (juce::ModifierKeys::altModifier));
        else
            mouse.doubleClick (bench.centre());

        // Both the double click and the alt-click land exactly on the default.
        EXPECT_EQ (output.getValue(), output.getDefaultValue());
        // Only the end of the record is checked: the reset must form one complete gesture, and its
        // last value must be the default.
        EXPECT_TRUE (recorder.shape().endsWith ("bve"));
        EXPECT_EQ (recorder.values().back(), output.getDefaultValue());
    }
}

TEST (KorvoKnob, DoubleClickReturnsToTheInitPresetsValue)
{
    tarnwell::test::CleanMakerFolder cleanFolder;
    {
        // The writer saves an Init preset with input at 0.3. It is destroyed at the end of this
        // block, before the second processor is made.
        Tarnwell writer;
        writer.input->setValueNotifyingHost (0.3f);
        ASSERT_EQ (writer.savePreset (writer.settings.getPresetsFolder().getChildFile ("Init.vlp")), "");
    }

    // A processor made afterwards takes the Init preset's 0.3 as the input's default.
    Tarnwell processor;
    ASSERT_NEAR (processor.input->getDefaultValue(), 0.3f, 1.0e-6f);

    juce::Component panel;
    korvo::KorvoKnob knob;
    panel.addAndMakeVisible (knob);
    knob.configure (processor.input, controltest::bankImage (*processor.sharedData, "largeKnobStrip"), 129, 0, 0);
    controltest::WindowStandIn window (processor);
    window.listenTo (knob);

    processor.input->setValueNotifyingHost (0.8f);
    knob.syncFromParameter();
    // The double click lands inside the knob, which has its full-frame size here.
    controltest::Mouse (knob).doubleClick ({ 40.0f, 40.0f });

    // The knob returns to 0.3, the preset's value.
    EXPECT_NEAR (processor.input->getValue(), 0.3f, 1.0e-6f);
}

TEST (KorvoKnob, AltClickFollowedByADragLeavesTheValueAlone)
{
    // The slider keeps the drag state of the last press it saw; a drag after an alt-click (which
    // it never sees) must not pick that state up and move the knob outside any gesture.
    KnobBench bench;
    auto& impedance = *bench.processor->filterImpedance;
    controltest::Mouse mouse (bench.knob);

    // A plain drag first leaves the slider holding drag state.
    mouse.press (bench.centre());
    mouse.dragBy (0.0f, -50.0f);
    mouse.release();

    controltest::GestureRecorder recorder (impedance);
    // The alt-press resets the knob to its default in its own gesture, and the drag that follows
    // must not move the value.
    mouse.press (bench.centre(), left.withFlags (juce::ModifierKeys::altModifier));
    mouse.dragBy (0.0f, -30.0f);
    mouse.release();

    EXPECT_EQ (impedance.getValue(), impedance.getDefaultValue());
    // Only the alt-click's gesture is recorded.
    EXPECT_EQ (recorder.shape(), "bve");
}

TEST (KorvoKnob, LeftHandedRightButtonDragTurnsTheKnob)
{
    KnobBench bench;
    // With leftHandedMouse, the right button drags.
    bench.knob.leftHandedMouse = true;
    auto& impedance = *bench.processor->filterImpedance;
    const float before = impedance.getValue();
    controltest::GestureRecorder recorder (impedance);
    controltest::Mouse mouse (bench.knob);

    mouse.press (bench.centre(), right);
    // 25 of the 250 pixels that span the whole range give 25 / 250 = 0.1.
    mouse.dragBy (0.0f, -25.0f);
    mouse.release();

    EXPECT_EQ (recorder.shape(), "bve");
    EXPECT_NEAR (impedance.getValue(), before + 0.1f, 1.0e-6f);
}

TEST (KorvoKnob, WheelOnTheFrequencyKnobStepsOneBandRoundTheEndsWithoutAGesture)
{
    FrequencyKnobBench bench;
    auto& frequency = *bench.processor->filterFrequency;
    controltest::GestureRecorder recorder (frequency);
    controltest::Mouse mouse (bench.knob);

    struct Step { int from; float deltaY; bool reversed; int to; };
    // Each step starts from a value of index / 10. Up from 3 gives 4 and down from 4 gives 3.
    // Index 10 wraps to 0 and 0 wraps to 10. A reversed wheel turns 5 down to 4.
    const Step steps[] = {
        { 3, 1.0f, false, 4 },   { 4, -1.0f, false, 3 }, { 10, 1.0f, false, 0 },
        { 0, -1.0f, false, 10 }, { 5, 1.0f, true, 4 },   { 5, 1.0f, false, 6 },
    };

    for (const auto& s : steps)
    {
        SCOPED_TRACE (juce::String (s.from) + " -> " + juce::String (s.to));
        frequency.setValueNotifyingHost ((float) s.from / 10.0f);
        bench.knob.syncFromParameter();
        recorder.clear();

        // The third argument marks the wheel as reversed.
        mouse.wheel (s.deltaY, 0.0f, s.reversed);

        EXPECT_EQ (frequency.getIndex(), s.to);
        // The change is a single value with no begin or end.
        EXPECT_EQ (recorder.shape(), "v");
        // The frame follows the new index.
        EXPECT_EQ (bench.knob.getFrameIndex(), s.to);
    }
}

TEST (KorvoKnob, WheelOnAContinuousKnobIsTheSlidersStepInsideAGesture)
{
    KnobBench bench;
    auto& impedance = *bench.processor->filterImpedance;
    const float before = impedance.getValue();
    controltest::GestureRecorder recorder (impedance);

    // A small upward turn raises the value inside one gesture.
    controltest::Mouse (bench.knob).wheel (0.1f);

    EXPECT_EQ (recorder.shape(), "bve");
    EXPECT_GT (impedance.getValue(), before);
}

TEST (KorvoKnob, FrameComesFromTheValueOrTheChoice)
{
    KnobBench bench;
    auto& knob = bench.knob;

    struct Case { double value; int frame; };
    // The frame is the value times 128, rounded down: 0.5 gives 64 and 0.999 gives 127. Only 1.0
    // reaches the last frame, 128.
    for (const auto& c : { Case { 0.0, 0 }, Case { 0.5, 64 }, Case { 0.999, 127 }, Case { 1.0, 128 } })
    {
        knob.setValue (c.value, juce::dontSendNotification);
        EXPECT_EQ (knob.getFrameIndex(), c.frame) << c.value;
    }

    // The frequency knob snaps to twelve positions but shows the eleven choices.
    FrequencyKnobBench frequencyBench;
    auto& frequency = *frequencyBench.processor->filterFrequency;
    for (int index = 0; index < 11; ++index)
    {
        // index / 10 selects each of the eleven choices in turn, and the frame must match the
        // index.
        frequency.setValueNotifyingHost ((float) index / 10.0f);
        frequencyBench.knob.syncFromParameter();
        EXPECT_EQ (frequencyBench.knob.getFrameIndex(), index);
    }
}

TEST (KorvoKnob, PaintsItsFrameAtHalfSizeAtEitherScale)
{
    KnobBench bench;
    auto& knob = bench.knob;
    const auto strip = controltest::bankImage (*bench.processor->sharedData, "largeKnobStrip");

    for (const float scale : { 1.0f, 2.0f })
    {
        for (const double value : { 0.0, 1.0 })
        {
            knob.setValue (value, juce::dontSendNotification);
            const auto shot = knob.createComponentSnapshot (knob.getLocalBounds(), true, scale);

            juce::Image expected (juce::Image::ARGB, shot.getWidth(), shot.getHeight(), true);
            {
                juce::Graphics g (expected);
                g.addTransform (juce::AffineTransform::scale (scale));
                // The strip stacks its frames vertically, 176 pixels apart, so frame 128 starts at
                // 128 × 176.
                const int frame = value == 0.0 ? 0 : 128;
                // Each 182 by 176 frame is drawn into the knob's 91 by 88 under the snapshot's
                // scale.
                g.drawImage (strip, 0, 0, 91, 88, 0, frame * 176, 182, 176);
            }

            EXPECT_TRUE (uitest::samePixels (shot, expected)) << "scale " << scale << " value " << value;
        }
    }

    knob.setValue (0.0, juce::dontSendNotification);
    const auto low = uitest::snapshot (knob);
    knob.setValue (1.0, juce::dontSendNotification);
    // The two ends of the range must paint differently.
    EXPECT_FALSE (uitest::samePixels (low, uitest::snapshot (knob)));
}

TEST (KorvoKnob, HeldKnobIgnoresAutomationUntilReleased)
{
    KnobBench bench;
    auto& impedance = *bench.processor->filterImpedance;
    controltest::Mouse mouse (bench.knob);

    mouse.press (bench.centre());
    // The value held at the press is kept while a sync is tried.
    const double held = bench.knob.getValue();
    impedance.setValueNotifyingHost (0.1f);
    // The sync during the hold changes nothing.
    bench.knob.syncFromParameter();
    EXPECT_EQ (bench.knob.getValue(), held);

    mouse.release();
    // After the release, the same sync takes the parameter's 0.1.
    bench.knob.syncFromParameter();
    EXPECT_NEAR (bench.knob.getValue(), 0.1, 1.0e-6);
}

TEST (KorvoKnob, ContextMenuOffersEditValueAndTheLockSubmenu)
{
    KnobBench bench;
    bench.knob.buildContextMenu();
    // Edit Value, with id 8, comes first, followed by the lock items in a submenu.
    EXPECT_EQ (controltest::describe (bench.knob.contextMenu),
               juce::StringArray ({ "8 Edit Value", "-", "> Parameter Lock",
                                    "  1 Lock (icon)", "  -", "  3 Lock All", "  4 Unlock All" }));

    // setLocked swaps Lock with id 1 for Unlock with id 2.
    bench.knob.setLocked (true);
    bench.knob.buildContextMenu();
    EXPECT_EQ (controltest::describe (bench.knob.contextMenu),
               juce::StringArray ({ "8 Edit Value", "-", "> Parameter Lock",
                                    "  2 Unlock (icon)", "  -", "  3 Lock All", "  4 Unlock All" }));

    // The frequency knob offers only the lock.
    FrequencyKnobBench frequencyBench;
    // With entry off, the menu holds only the lock submenu.
    frequencyBench.knob.buildContextMenu();
    EXPECT_EQ (controltest::describe (frequencyBench.knob.contextMenu),
               juce::StringArray ({ "> Parameter Lock", "  1 Lock (icon)", "  -", "  3 Lock All", "  4 Unlock All" }));
}

TEST (KorvoKnob, LockMenuResultsSetTheLockAndTellTheWindow)
{
    struct Case { int id; bool lockedAfter; const char* message; };
    // Lock sets both locks and Unlock clears both. Lock All and Unlock All leave the knob's locks
    // off and only tell the window.
    const Case cases[] = {
        { 1, true, korvo::ActionMessages::lockParameterUpdate },
        { 2, false, korvo::ActionMessages::lockParameterUpdate },
        { 3, false, korvo::ActionMessages::lockParameterAll },
        { 4, false, korvo::ActionMessages::unlockParameterAll },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        KnobBench bench;
        // Only case 2 starts locked, so that there is something to unlock.
        bench.knob.setLocked (c.id == 2);

        bench.knob.handleMenuResult (c.id);

        EXPECT_EQ (bench.knob.locked, c.lockedAfter);
        EXPECT_EQ (bench.knob.randomLocked, c.lockedAfter);
        EXPECT_EQ (bench.knob.lockIndicator.isVisible(), c.lockedAfter);
        ASSERT_TRUE (bench.window.waitForMessages (1));
        EXPECT_EQ (bench.window.messages, juce::StringArray (c.message));
    }

    KnobBench bench;
    // Results 0 and 5 are not items in this menu, and neither sends anything within the 100 the
    // pump allows.
    bench.knob.handleMenuResult (0);
    bench.knob.handleMenuResult (5);
    EXPECT_FALSE (uitest::pumpUntil ([&] { return ! bench.window.messages.isEmpty(); }, 100));
}

TEST (KorvoKnob, PadlockSitsOverTheKnobInItsParent)
{
    KnobBench bench;
    auto& indicator = bench.knob.lockIndicator;
    EXPECT_EQ (indicator.getParentComponent(), &bench.panel);
    // This is the knob's top-left, 100, 50, plus 2.
    EXPECT_EQ (indicator.getBounds(), juce::Rectangle<int> (102, 52, 13, 13));
    EXPECT_FALSE (indicator.isVisible());
    bool clicks = true, childClicks = true;
    indicator.getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks);

    bench.knob.setLocked (true);
    EXPECT_TRUE (indicator.isVisible());
    // While locked, the padlock hides and shows along with the knob.
    bench.knob.setVisible (false);
    EXPECT_FALSE (indicator.isVisible());
    bench.knob.setVisible (true);
    EXPECT_TRUE (indicator.isVisible());

    // Not lockable: the random lock alone.
    bench.knob.setLocked (false);
    // Once the knob is not lockable, setLocked sets only the random lock and keeps the padlock
    // hidden.
    bench.knob.lockable = false;
    bench.knob.setLocked (true);
    EXPECT_FALSE (indicator.isVisible());
    EXPECT_FALSE (bench.knob.locked);
    EXPECT_TRUE (bench.knob.randomLocked);
}

TEST (KorvoKnob, ValueBubbleFadesInUnderTheKnobAndOutAfterTheRelease)
{
    KnobBench bench;
    controltest::Mouse mouse (bench.knob);

    mouse.press (bench.centre());
    auto* bubble = bench.knob.valueBubble.get();
    ASSERT_NE (bubble, nullptr);
    EXPECT_EQ (bubble->getParentComponent(), &bench.panel);
    EXPECT_TRUE (bubble->isVisible());
    // The bubble text is the parameter's own text for its value, with 4 as the length argument.
    EXPECT_EQ (bubble->text, bench.processor->filterImpedance->getText (bench.processor->filterImpedance->getValue(), 4));
    EXPECT_EQ (bubble->getHeight(), 25);
    // The top is 50 + 88 + 5 - 5 = 138, which is the knob's bottom edge in this set-up.
    EXPECT_EQ (bubble->getY(), 50 + 88 + 5 - 5);
    EXPECT_NEAR (bubble->getBounds().getCentreX(), bench.knob.getBounds().getCentreX(), 1);
    // The fade-in ends near an opacity of 0.95.
    ASSERT_TRUE (uitest::pumpUntil ([&] { return std::abs (bubble->getAlpha() - 0.95f) < 0.005f; }, 20000));

    mouse.release();
    // The release starts the hiding timer.
    EXPECT_TRUE (bubble->isTimerRunning());
    ASSERT_TRUE (uitest::pumpUntil ([&] { return ! bubble->isVisible(); }, 20000));
}

TEST (KorvoKnob, ValueBubbleHiddenOffScreenComesBackAtTheNextPress)
{
    // Off screen there is no fade-out to take the bubble's opacity down; the next fade-in
    // must run all the same.
    KnobBench bench;
    controltest::Mouse mouse (bench.knob);
    // A click shows the bubble and lets it hide after the release.
    mouse.click (bench.centre());
    auto* bubble = bench.knob.valueBubble.get();
    ASSERT_NE (bubble, nullptr);
    ASSERT_TRUE (uitest::pumpUntil ([&] { return ! bubble->isVisible(); }, 20000));

    mouse.press (bench.centre());
    // The next press shows the bubble again and fades it in.
    EXPECT_TRUE (bubble->isVisible());
    ASSERT_TRUE (uitest::pumpUntil ([&] { return std::abs (bubble->getAlpha() - 0.95f) < 0.005f; }, 20000));
    mouse.release();
}

TEST (KorvoKnob, ValueBubbleHiddenWhileFadingInComesBackAtTheNextPress)
{
    // The hide timer can fire before the fade-in has ended (a busy message thread); the fade-in
    // must not go on raising the hidden bubble's opacity.
    KnobBench bench;
    controltest::Mouse mouse (bench.knob);
    mouse.press (bench.centre());
    auto* bubble = bench.knob.valueBubble.get();
    ASSERT_NE (bubble, nullptr);
    // The hide callback is run by hand while the fade-in is still going.
    bubble->timerCallback();
    mouse.release();
    // The release's timer is stopped, so only the hide run by hand counts.
    bubble->stopTimer();
    EXPECT_FALSE (bubble->isVisible());
    // Hiding also stops the fade-in animation.
    EXPECT_FALSE (bubble->animator.isAnimating());

    mouse.press (bench.centre());
    EXPECT_TRUE (bubble->isVisible());
    mouse.release();
}

TEST (KorvoKnob, ValueBubblePaintsTheValueInARoundedBox)
{
    KnobBench bench;
    controltest::Mouse mouse (bench.knob);
    mouse.press (bench.centre());
    auto* bubble = bench.knob.valueBubble.get();
    ASSERT_NE (bubble, nullptr);

    const auto shot = uitest::snapshot (*bubble);
    // Three pixels down at the middle is inside the box's fill, checked with a tolerance of 3.
    EXPECT_TRUE (uitest::sameColour (shot.getPixelAt (bubble->getWidth() / 2, 3), juce::Colour (0xf2d2d2d2), 3));
    EXPECT_EQ (shot.getPixelAt (0, 0).getAlpha(), 0);   // the corner stays out of the box

    bool textInk = false;
    // At least one pixel across the middle row must be dark enough to be text.
    for (int x = 0; x < shot.getWidth(); ++x)
        textInk = textInk || shot.getPixelAt (x, shot.getHeight() / 2).getBrightness() < 0.4f;
    EXPECT_TRUE (textInk);
    mouse.release();
}

TEST (KorvoKnob, MouseEnterNamesTheKnob)
{
    KnobBench bench;
    // The pointer entering the knob sends the knob-name message to the window.
    controltest::Mouse (bench.knob).enter();
    ASSERT_TRUE (bench.window.waitForMessages (1));
    EXPECT_EQ (bench.window.messages[0], korvo::ActionMessages::knobName);
}

TEST (KorvoKnob, ShiftClickOnTheFrequencyKnobIsAnOrdinaryDrag)
{
    FrequencyKnobBench bench;
    auto& frequency = *bench.processor->filterFrequency;
    controltest::GestureRecorder recorder (frequency);
    controltest::Mouse mouse (bench.knob);

    // Shift is held, yet no entry opens, because entry is off on this knob.
    mouse.press ({ 89.0f, 90.0f }, left.withFlags (juce::ModifierKeys::shiftModifier));
    // 70 pixels up is 70 / 250 = 0.28 of the range.
    mouse.dragBy (0.0f, -70.0f);
    mouse.release();

    EXPECT_EQ (bench.knob.valueEntryBubble, nullptr);
    EXPECT_EQ (recorder.shape(), "bve");
    EXPECT_EQ (frequency.getIndex(), 3);   // 70 of 250 pixels: position 3 of 11
}

TEST (KorvoKnob, WheelKeepsTheBubbleUpTillAfterTheLastStepExceptTheFirstTime)
{
    KnobBench bench;
    controltest::Mouse mouse (bench.knob);

    // The first wheel turn shows the bubble without starting a hiding timer.
    mouse.wheel (0.1f);
    auto* bubble = bench.knob.valueBubble.get();
    ASSERT_NE (bubble, nullptr);
    EXPECT_TRUE (bubble->isVisible());
    EXPECT_FALSE (bubble->isTimerRunning());   // stays until the pointer leaves

    mouse.exit();
    // The pointer leaving the knob starts the timer.
    EXPECT_TRUE (bubble->isTimerRunning());
    ASSERT_TRUE (uitest::pumpUntil ([&] { return ! bubble->isVisible(); }, 20000));

    // A later turn shows the bubble with the timer already running.
    mouse.wheel (0.1f);
    EXPECT_TRUE (bubble->isVisible());
    EXPECT_TRUE (bubble->isTimerRunning());
    EXPECT_EQ (bubble->text, bench.processor->filterImpedance->getText ((float) bench.knob.getValue(), 4));
}

TEST (KorvoKnob, ArrowPopupOfModeOneFollowsTheDragAndGoesAway)
{
    KnobBench bench;
    // Mode 1 uses the arrow popup in place of the bubble.
    bench.knob.popupMode = 1;
    controltest::Mouse mouse (bench.knob);

    mouse.press (bench.centre());
    auto* popup = bench.knob.valuePopup.get();
    ASSERT_NE (popup, nullptr);
    EXPECT_EQ (popup->getParentComponent(), &bench.panel);
    EXPECT_TRUE (popup->isVisible());
    mouse.dragBy (0.0f, -25.0f);
    // After the drag, the popup text follows the value.
    EXPECT_EQ (popup->text, bench.processor->filterImpedance->getText ((float) bench.knob.getValue(), 4));
    EXPECT_EQ (bench.knob.valueBubble, nullptr);

    mouse.release();
    // After the release, the popup is removed and its pointer cleared.
    ASSERT_TRUE (uitest::pumpUntil ([&] { return bench.knob.valuePopup == nullptr; }, 20000));
}

TEST (KorvoKnob, LabelOfModeZeroSitsUnderTheFrameAndTakesTypedValues)
{
    tarnwell::test::CleanMakerFolder cleanFolder;
    Tarnwell processor;
    korvo::KorvoKnob knob;
    // Mode 0 is set before configure, which then lays the label out under the frame.
    knob.popupMode = 0;
    knob.configure (processor.filterImpedance, controltest::bankImage (*processor.sharedData, "smallKnobStrip"), 129, 10, 20);

    // Frame 98 x 98 plus 10 below and 16 for the label.
    EXPECT_EQ (knob.getBounds(), juce::Rectangle<int> (10, 20, 98, 124));
    EXPECT_EQ (knob.valueLabel.getParentComponent(), &knob);
    EXPECT_TRUE (knob.valueLabel.isVisible());
    EXPECT_EQ (knob.valueLabel.getBounds(), juce::Rectangle<int> (0, 104, 98, 16));
    EXPECT_EQ (knob.valueLabel.getText(), "Filter Impedance");   // the value shows while the pointer is over it

    knob.valueLabel.setText ("30%", juce::sendNotificationSync);
    // Typed text is read through the parameter, so "30%" gives 0.3.
    EXPECT_NEAR (knob.getValue(), 0.3, 1.0e-6);
    // Text with no value in it leaves the value alone and puts the last text back.
    knob.valueLabel.setText ("none", juce::sendNotificationSync);
    EXPECT_NEAR (knob.getValue(), 0.3, 1.0e-6);
    EXPECT_EQ (knob.valueLabel.getText(), "30%");
}

TEST (KorvoKnob, PressingAgainSoonAfterAReleaseKeepsTheBubbleUp)
{
    KnobBench bench;
    controltest::Mouse mouse (bench.knob);
    mouse.click (bench.centre());
    auto* bubble = bench.knob.valueBubble.get();
    ASSERT_NE (bubble, nullptr);
    // The click's release has started the hiding timer.
    EXPECT_TRUE (bubble->isTimerRunning());

    // Held again within the release's 500 ms: the bubble stays while the button is down.
    mouse.press (bench.centre());
    // The second press stops that timer.
    EXPECT_FALSE (bubble->isTimerRunning());
    EXPECT_TRUE (bubble->isVisible());
    mouse.release();
}
