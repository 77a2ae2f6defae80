#include "processor/engine/LFOGenerator.h"
#include "support/ControlTestSupport.h"
#include "support/OpenEditor.h"
#include "support/TestSupport.h"
#include "ui/controls/ActionMessages.h"

#include <gtest/gtest.h>

#include <cmath>

using controltest::left;
using controltest::right;

namespace
{
    constexpr double twoPi = juce::MathConstants<double>::twoPi;

    // What one cycle of a shape is, from the shapes' own definitions (the sample-and-hold is
    // drawn as a fixed staircase).
    float expectedValue (int shape, double startPhase, double samplePosition)
    {
        // The staircase ignores startPhase, so every phase must give the same three steps.
        if (shape == LFOBoxComponent::sampleAndHold)
            return samplePosition < 735.0 ? 0.75f : (samplePosition < 1470.0 ? -0.5f : 0.29f);

        // The phase rises by twoPi across waveformLength samples from startPhase. With startPhase
        // 6.0, a quarter of the way along gives 6.0 + 1.571 = 7.571, which wraps to about 1.288.
        auto p = startPhase + twoPi * samplePosition / LFOBoxComponent::waveformLength;
        // This subtracts until p lies in [0, twoPi), the range at which shapeValue is called.
        while (p >= twoPi)
            p -= twoPi;
        return LFOGenerator::shapeValue (shape, p, 0.5f);
    }

    // The box as the window sets it up, bound to "LFO Phase" of a real processor and heard by
    // a stand-in for the window.
    struct BoxBench
    {
        // This builds the same 83 x 54 box at the same place as the window, so the pixel geometry
        // in the drawing test holds.
        BoxBench()
        {
            panel.setSize (300, 200);
            panel.addAndMakeVisible (box);
            box.setBounds (202, 95, 83, 54);
            // Slot 0 sets backgroundColour and slot 3 sets fillColour, as the colour test checks.
            // The drawing test looks for the fill 0xcc537059.
            box.setColour (0, 0x00000000);
            box.setColour (1, 0x00000000);
            box.setColour (2, 0xff537059);
            box.setColour (3, 0xcc537059);
            // Binding the parameter lets drags write "LFO Phase" and open gestures that a
            // GestureRecorder can see.
            box.phaseParameter = processor->lfoPhase;
            window.listenTo (box);
        }

        // The setters only schedule an update. Forcing it here makes the waveform current before a
        // snapshot is taken.
        void show (int shape, float phase)
        {
            box.setShape (shape);
            box.setPhase (phase);
            box.handleUpdateNowIfNeeded();
        }

        tarnwell::test::CleanMakerFolder cleanFolder;
        std::unique_ptr<Tarnwell> processor = std::make_unique<Tarnwell>();
        juce::Component panel;
        LFOBoxComponent box;
        controltest::WindowStandIn window { *processor };
    };

    // The plug-in window's own box, in a real processor's editor: its change messages reach the
    // window's handler, which writes "LFO Phase" and "LFO Wave". The count hears each message
    // in the same delivery as the window.
    struct BoxInTheWindow : juce::ChangeListener
    {
        BoxInTheWindow() { box.addChangeListener (this); }
        // The destructor body runs before the members are destroyed, so the box is still alive
        // when the listener is removed.
        ~BoxInTheWindow() override { box.removeChangeListener (this); }

        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++changes; }

        // What the host sets, the box shows after the window's next refresh.
        void show (int shape, float phase)
        {
            // The wave index is stored through convertTo0to1. The phase is normalised by 2π, so a
            // phase of π is stored as 0.5.
            processor->lfoWave->setValueNotifyingHost (processor->lfoWave->convertTo0to1 ((float) shape));
            processor->lfoPhase->setValueNotifyingHost (phase / 6.2831855f);
            // Calling the refresh timer's callback directly runs the window's refresh now, without
            // waiting for the timer.
            open.window().timerCallback (TarnwellPluginWindow::refreshTimer);
            box.handleUpdateNowIfNeeded();
        }

        tarnwell::test::CleanMakerFolder cleanFolder;
        std::unique_ptr<Tarnwell> processor = std::make_unique<Tarnwell>();
        uitest::OpenEditor open { *processor };
        // This refers into the editor that open owns, so it is only valid while open lives. open
        // is declared first, so it is set up first.
        LFOBoxComponent& box = open.window().lfoBox;
        int changes = 0;
    };
}

TEST (LFOBoxComponent, FirstPictureAfterConstructionIsAlreadyOneCycle)
{
    // The preview's rate glides from where it rests to 20 Hz; that glide must not reach the
    // picture drawn at construction, which shows the default sine.
    LFOBoxComponent box;
    // Construction has already rendered the buffer, with no update call.
    ASSERT_EQ (box.waveform.getNumSamples(), LFOBoxComponent::waveformLength);
    // Sampling every 49th point covers the cycle without checking every sample.
    for (int i = 0; i < LFOBoxComponent::waveformLength; i += 49)
        EXPECT_NEAR (box.waveform.getSample (0, i), std::sin (twoPi * i / LFOBoxComponent::waveformLength), 1.0e-4) << i;
}

TEST (LFOBoxComponent, WaveformIsOneCycleOfTheShapeFromThePhase)
{
    LFOBoxComponent box;
    for (int shape = 0; shape < LFOBoxComponent::numShapes; ++shape)
    {
        // A phase of 6.0 starts just below twoPi, so most of the cycle goes through the wrap.
        for (const float phase : { 0.0f, 1.0f, 3.1415927f, 6.0f })
        {
            box.setShape (shape);
            box.setPhase (phase);
            // This renders directly and bypasses the scheduled update.
            box.renderWaveform();

            int mismatches = 0;
            for (int i = 0; i < LFOBoxComponent::waveformLength; ++i)
                if (std::abs (box.waveform.getSample (0, i) - expectedValue (shape, phase, i)) > 1.0e-4f)
                    ++mismatches;

            // The hard edges may fall one sample apart through the phase's rounding.
            EXPECT_LE (mismatches, 2) << "shape " << shape << " phase " << phase;
        }
    }
}

TEST (LFOBoxComponent, SampleAndHoldIsAFixedStaircaseForEveryPhase)
{
    LFOBoxComponent box;
    for (const float phase : { 0.0f, 2.0f, 5.5f })
    {
        box.setShape (LFOBoxComponent::sampleAndHold);
        box.setPhase (phase);
        box.renderWaveform();
        EXPECT_EQ (box.waveform.getSample (0, 0), 0.75f);
        EXPECT_EQ (box.waveform.getSample (0, 734), 0.75f);
        EXPECT_EQ (box.waveform.getSample (0, 735), -0.5f);
        EXPECT_EQ (box.waveform.getSample (0, 1469), -0.5f);
        EXPECT_EQ (box.waveform.getSample (0, 1470), 0.29f);
        EXPECT_EQ (box.waveform.getSample (0, 2204), 0.29f);
    }
}

TEST (LFOBoxComponent, DrawsEachShapeWhereItsValuesLieAtEitherScale)
{
    BoxBench bench;
    const juce::Colour fill (0xcc537059);

    // At 83 x 54 the wave runs over 67 segments from x = 8, round the centre line at 27,
    // 19 pixels up and down.
    constexpr int segments = 67;
    constexpr float centre = 27.0f, amplitude = 19.0f;

    for (int shape = 0; shape < LFOBoxComponent::numShapes; ++shape)
    {
        const float phase = 0.7f;
        bench.show (shape, phase);

        for (const float scale : { 1.0f, 2.0f })
        {
            const auto shot = bench.box.createComponentSnapshot (bench.box.getLocalBounds(), true, scale);
            int columnsChecked = 0;

            // Segments 4 to 62 in steps of 3 keep clear of the ends of the box.
            for (int i = 4; i < segments - 4; i += 3)
            {
                auto valueAt = [&] (int segment) { return expectedValue (shape, phase, segment * (double) LFOBoxComponent::waveformLength / segments); };
                const float v = valueAt (i);
                // Away from the shape's edges, whose strokes reach a pixel to either side.
                if (std::abs (valueAt (i + 2) - v) > 0.15f || std::abs (valueAt (i - 2) - v) > 0.15f)
                    continue;

                // This is the pixel centre of segment i. For example, i = 4 at scale 2 gives (8 +
                // 4 + 0.5) × 2 = 25.
                const int x = (int) ((8.0f + (float) i + 0.5f) * scale);
                // Values map linearly onto y: v = 1 gives 8, v = −1 gives 46, and v = 0 sits on
                // the centre line at 27.
                const float wave = centre - amplitude * v;

                // The fill runs from the wave to the centre line, so the column's opaque run
                // (alpha above 128) spans both. top and bottom mark its ends.
                int top = -1, bottom = -1;
                for (int y = 0; y < shot.getHeight(); ++y)
                {
                    if (shot.getPixelAt (x, y).getAlpha() > 128)
                    {
                        if (top < 0)
                            top = y;
                        bottom = y;
                    }
                }

                SCOPED_TRACE ("shape " + juce::String (shape) + " scale " + juce::String (scale) + " segment " + juce::String (i));
                ASSERT_GE (top, 0);
                const float tolerance = 1.0f + scale;
                // Both ends allow half a pixel for the stroke. The tolerance is 2 px at 1x and 3
                // px at 2x.
                EXPECT_NEAR ((float) top, (juce::jmin (wave, centre) - 0.5f) * scale, tolerance);
                EXPECT_NEAR ((float) bottom + 1.0f, (juce::jmax (wave, centre) + 0.5f) * scale, tolerance);

                // Between the wave and the centre line lies the fill.
                if (std::abs (wave - centre) > 5.0f)
                {
                    const auto inside = shot.getPixelAt (x, (int) ((wave + centre) * 0.5f * scale));
                    EXPECT_TRUE (uitest::sameColour (inside, fill, 3)) << inside.toDisplayString (true);
                }

                ++columnsChecked;
            }

            // This stops the edge skipping from leaving a shape with almost nothing checked.
            EXPECT_GE (columnsChecked, 5);
        }
    }
}

TEST (LFOBoxComponent, DragSetsThePhaseHundredPixelsACycleInsideAGesture)
{
    struct Case { float startPhase; float dx; float phase; };
    // The phase follows the final offset from the press, at 100 px per cycle: 50 px gives π. 180
    // px gives 0 rather than the wrapped 1.6π. The offsets count as whole pixels: 25.4 acts as 25,
    // so π/2 + π/2 = π.
    const Case cases[] = {
        { 0.0f, 50.0f, 3.1415927f },
        { 0.0f, 100.0f, 0.0f },     // the top of the range turns into 0
        { 0.0f, 180.0f, 0.0f },
        { 0.0f, -30.0f, 0.0f },     // left of 0 stays at 0
        { 1.5707964f, 25.4f, 3.1415927f },
        { 3.1415927f, -25.0f, 1.5707964f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.startPhase) + " + " + juce::String (c.dx) + " px");
        BoxBench bench;
        bench.box.setPhase (c.startPhase);
        controltest::GestureRecorder recorder (*bench.processor->lfoPhase);
        controltest::Mouse mouse (bench.box);

        mouse.press ({ 40.0f, 27.0f });
        // The vertical movements of 3 and −2 px must not affect the phase.
        mouse.dragBy (c.dx * 0.5f, 3.0f);
        mouse.dragBy (c.dx, -2.0f);
        // This is checked while the button is still held.
        EXPECT_TRUE (bench.box.isTimerRunning());
        mouse.release();

        EXPECT_NEAR (bench.box.phase.load(), c.phase, 1.0e-5f);
        EXPECT_NEAR (bench.processor->lfoPhase->getValue(), c.phase / 6.2831855f, 1.0e-6f);
        EXPECT_EQ (recorder.shape(), "bve");
        // Each of the two drag steps writes one value.
        EXPECT_EQ (recorder.values().size(), 2u);
        EXPECT_FALSE (bench.box.gestureOpen);
        // A drag reports only through the parameter and its gesture, never through a change
        // message.
        EXPECT_EQ (bench.window.changes, 0);   // a drag sends no change message
    }
}

TEST (LFOBoxComponent, RightButtonDragLeavesThePhaseAlone)
{
    BoxBench bench;
    // With lockable false, a right press opens nothing, so only the drag's effect is tested.
    bench.box.lockable = false;   // no menu to open
    controltest::GestureRecorder recorder (*bench.processor->lfoPhase);
    controltest::Mouse mouse (bench.box);

    mouse.press ({ 40.0f, 27.0f }, right);
    mouse.dragBy (40.0f, 0.0f);
    mouse.release();

    EXPECT_EQ (bench.box.phase.load(), 0.0f);
    EXPECT_EQ (recorder.shape(), "");
}

TEST (LFOBoxComponent, WheelStepsThroughTheShapesWithoutWrapping)
{
    struct Case { int from; float deltaY; int to; };
    // Negative deltaY steps forward and anything else steps back, clamped to 0 and 9. A deltaY of
    // 0 steps back from 3 to 2.
    const Case cases[] = {
        { 0, -1.0f, 1 }, { 4, -0.5f, 5 }, { 9, -1.0f, 9 },   // at "S&H" forward stays
        { 5, 1.0f, 4 },  { 0, 1.0f, 0 },  { 3, 0.0f, 2 },    // no movement also steps back
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.from) + " " + juce::String (c.deltaY));
        BoxInTheWindow bench;
        bench.show (c.from, 0.0f);

        controltest::Mouse (bench.box).wheel (c.deltaY);

        EXPECT_EQ (bench.box.shape.load(), c.to);
        EXPECT_TRUE (bench.box.isTimerRunning());
        // The change message arrives asynchronously. Only after the window's handler runs does
        // "LFO Wave" hold the new index.
        ASSERT_TRUE (uitest::pumpUntil ([&] { return bench.changes == 1; }, 20000));
        EXPECT_EQ (bench.processor->lfoWave->getIndex(), c.to);
    }
}

TEST (LFOBoxComponent, ShapeMenuListsTheTenShapesWithTheCurrentOneTicked)
{
    BoxBench bench;
    bench.show (4, 0.0f);
    bench.box.buildShapeMenu();

    // Each entry is an item id and its name, and "*" marks the ticked item. Ids are the shape plus
    // one, so shape 4 is "5 Square". The list is grouped, not in shape order.
    EXPECT_EQ (controltest::describe (bench.box.shapeMenu),
               juce::StringArray ({ "1 Sine", "2 Triangle", "5 Square *", "-", "3 Saw Up", "4 Saw Down", "-",
                                    "6 Sine Up", "7 Sine Down", "-", "8 Exp Up", "9 Exp Down", "-", "10 S&H" }));
}

TEST (LFOBoxComponent, ShapeMenuResultSetsTheShapeAndTellsTheWindowEvenWhenUnchanged)
{
    BoxInTheWindow bench;

    // A result of 0 changes nothing and sends no message. The short pump confirms that none
    // arrives.
    bench.box.handleShapeMenuResult (0);
    EXPECT_FALSE (uitest::pumpUntil ([&] { return bench.changes > 0; }, 100));

    // Menu id 8 selects shape 7.
    bench.box.handleShapeMenuResult (8);
    EXPECT_EQ (bench.box.shape.load(), 7);
    EXPECT_TRUE (bench.box.isTimerRunning());
    ASSERT_TRUE (uitest::pumpUntil ([&] { return bench.changes == 1; }, 20000));
    EXPECT_EQ (bench.processor->lfoWave->getIndex(), 7);

    // Picking the current shape again still sends a second message.
    bench.box.handleShapeMenuResult (8);
    ASSERT_TRUE (uitest::pumpUntil ([&] { return bench.changes == 2; }, 20000));
}

TEST (LFOBoxComponent, LockMenuAndItsResults)
{
    BoxBench bench;
    bench.box.buildLockMenu();
    EXPECT_EQ (controltest::describe (bench.box.lockMenu),
               juce::StringArray ({ "> Parameter Lock", "  5 Lock (icon)", "  -", "  7 Lock All", "  8 Unlock All" }));

    // Ids 5 and 6 set or clear this box's lock and both send lockParameterUpdate. Ids 7 and 8 send
    // their own messages and leave the flag unset.
    struct Case { int id; bool lockedAfter; const char* message; };
    const Case cases[] = {
        { 5, true, korvo::ActionMessages::lockParameterUpdate },
        { 6, false, korvo::ActionMessages::lockParameterUpdate },
        { 7, false, korvo::ActionMessages::lockParameterAll },
        { 8, false, korvo::ActionMessages::unlockParameterAll },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        // Clearing first means only this result's message is compared.
        bench.window.messages.clear();
        bench.box.handleLockMenuResult (c.id);
        EXPECT_EQ (bench.box.locked, c.lockedAfter);
        EXPECT_EQ (bench.box.lockIndicator.isVisible(), c.lockedAfter);
        ASSERT_TRUE (bench.window.waitForMessages (1));
        EXPECT_EQ (bench.window.messages, juce::StringArray (c.message));
    }

    bench.box.handleLockMenuResult (5);
    bench.box.buildLockMenu();
    // Once locked, the toggle item becomes id 6, "Unlock".
    EXPECT_EQ (controltest::describe (bench.box.lockMenu)[1], "  6 Unlock (icon)");
    EXPECT_EQ (bench.box.lockIndicator.getBounds(), juce::Rectangle<int> (8, 5, 13, 13));
    EXPECT_EQ (bench.box.lockIndicator.getParentComponent(), &bench.box);

    // Locked, the shape and phase stay editable.
    controltest::Mouse (bench.box).wheel (-1.0f);
    // The fresh bench starts at shape 0, so one forward wheel step shows that editing still works
    // while locked.
    EXPECT_EQ (bench.box.shape.load(), 1);
}

TEST (LFOBoxComponent, SettersScheduleOneRedrawOnlyForAChange)
{
    LFOBoxComponent box;
    // These equal the constructed values, so no update may be scheduled.
    box.setShape (0);
    box.setPhase (0.0f);
    EXPECT_FALSE (box.isUpdatePending());

    box.setShape (3);
    box.setPhase (1.0f);
    EXPECT_TRUE (box.isUpdatePending());
    box.handleUpdateNowIfNeeded();
    // After the forced update, the first sample is shape 3 starting at phase 1.
    EXPECT_NEAR (box.waveform.getSample (0, 0), expectedValue (3, 1.0, 0.0), 1.0e-6f);
}

TEST (LFOBoxComponent, StartsWithItsOwnColoursAndTakesTheWindows)
{
    LFOBoxComponent box;
    EXPECT_EQ (box.fillColour, juce::Colour (0xffab67ea));
    EXPECT_EQ (box.lineColour, juce::Colour (0xff8a2be2));
    EXPECT_EQ (box.outlineColour, juce::Colour (0xff000000));
    // The background follows the look-and-feel's window background until it is set.
    EXPECT_EQ (box.backgroundColour, box.getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
    // The resize cursor matches the horizontal drag that edits the phase.
    EXPECT_EQ (box.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::LeftRightResizeCursor));

    box.setColour (0, 0x00000000);
    box.setColour (3, 0xcc537059);
    EXPECT_EQ (box.backgroundColour, juce::Colour (0x00000000));
    EXPECT_EQ (box.fillColour, juce::Colour (0xcc537059));
}

TEST (LFOBoxComponent, ClosingDuringADragEndsTheGesture)
{
    tarnwell::test::CleanMakerFolder cleanFolder;
    // The processor is declared outside the inner scope, so it outlives the box destroyed in the
    // middle of the drag.
    Tarnwell processor;
    controltest::GestureRecorder recorder (*processor.lfoPhase);
    {
        LFOBoxComponent box;
        box.setBounds (0, 0, 83, 54);
        box.phaseParameter = processor.lfoPhase;
        controltest::Mouse mouse (box);
        mouse.press ({ 40.0f, 27.0f });
        mouse.dragBy (10.0f, 0.0f);
    }
    // Destroying the box mid-drag leaves the same recorded pattern as a released drag.
    EXPECT_EQ (recorder.shape(), "bve");
}
