#include "support/ControlTestSupport.h"
#include "support/TestSupport.h"
#include "ui/controls/ActionMessages.h"

#include <gtest/gtest.h>

using controltest::left;
using controltest::right;

namespace
{
    // A switch on a plain panel, bound to a parameter of a real processor and heard by a
    // stand-in for the window, set up as the window sets up its switches.
    struct SwitchBench
    {
        using Member = korvo::KorvoParameterBool* Tarnwell::*;

        // A pointer to member lets a test pick which bool parameter the switch takes. processor is
        // declared before parameter, so it already exists when this initialiser reads through it.
        explicit SwitchBench (Member member = &Tarnwell::extraHP)
            : parameter ((*processor).*member)
        {
            panel.setSize (300, 200);
            panel.addAndMakeVisible (button);
            // The switch is placed at 40, 30 with the bank's switch pictures. The listener is
            // added and the scale set afterwards, in the same order the window uses.
            button.configureParameterSwitch (parameter, bank ("switchOffImage"), bank ("switchOnImage"), 40, 30);
            window.listenTo (button);
            // At scale 2, the 78 by 44 picture gives a 39 by 22 button.
            button.setImageScale (2);
        }

        juce::Image bank (const char* name) const { return controltest::bankImage (*processor->sharedData, name); }
        juce::Point<float> centre() const { return button.getLocalBounds().getCentre().toFloat(); }

        tarnwell::test::CleanMakerFolder cleanFolder;
        std::unique_ptr<Tarnwell> processor = std::make_unique<Tarnwell>();
        korvo::KorvoParameterBool* parameter;
        juce::Component panel;
        korvo::KorvoButton button;
        controltest::WindowStandIn window { *processor };
    };

    struct TopBarBench
    {
        TopBarBench()
        {
            panel.setSize (300, 200);
            panel.addAndMakeVisible (button);
            // The pictures are 62 by 50, so scale 2 makes the button 31 by 25.
            button.configureTopBarButton (off, on, 628, 9, &listener);
            button.setImageScale (2);
            // actions counts the button's own action, separately from the listener's clicks.
            button.onClick = [this] { ++actions; };
        }

        static juce::Image picture (juce::Colour colour)
        {
            juce::Image image (juce::Image::ARGB, 62, 50, true);
            image.clear (image.getBounds(), colour);
            return image;
        }

        struct Listener : juce::Button::Listener
        {
            void buttonClicked (juce::Button*) override { ++clicks; }
            int clicks = 0;
        };

        juce::Point<float> centre() const { return button.getLocalBounds().getCentre().toFloat(); }

        // Plain dark and light fills let the pixel checks tell the off picture from the on one.
        juce::Image off = picture (juce::Colour (0xff404040)), on = picture (juce::Colour (0xffd0d0d0));
        juce::Component panel;
        korvo::KorvoButton button;
        Listener listener;
        int actions = 0;
    };
}

TEST (KorvoButton, ParameterSwitchTakesItsParameterAndHalfThePictureSize)
{
    SwitchBench bench;
    EXPECT_EQ (bench.button.getBounds(), juce::Rectangle<int> (40, 30, 39, 22));
    EXPECT_TRUE (bench.button.lockable);
    EXPECT_EQ (bench.button.getTitle(), "Extra HP");
    EXPECT_EQ (bench.button.getToggleState(), bench.parameter->isOn());
    EXPECT_EQ (bench.button.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));

    // The padlock sits over the switch in its parent, hidden, transparent to the mouse.
    auto& indicator = bench.button.lockIndicator;
    EXPECT_EQ (indicator.getParentComponent(), &bench.panel);
    // The padlock sits at the button's top-left corner, 40, 30, moved in by 2 pixels.
    EXPECT_EQ (indicator.getBounds(), juce::Rectangle<int> (42, 32, 13, 13));
    EXPECT_FALSE (indicator.isVisible());

    // Scales outside 1..3 fall back to 1.
    bench.button.setImageScale (7);
    // At scale 1 the button takes the picture's full 78 by 44.
    EXPECT_EQ (bench.button.getBounds(), juce::Rectangle<int> (40, 30, 78, 44));

    // Without a parent the padlock stays inside the button.
    korvo::KorvoButton loose;
    // A null parameter leaves the button not lockable.
    loose.configureParameterSwitch (nullptr, bench.bank ("powerOffImage"), bench.bank ("powerOnImage"), 5, 5);
    EXPECT_EQ (loose.lockIndicator.getParentComponent(), &loose);
    EXPECT_EQ (loose.lockIndicator.getBounds(), juce::Rectangle<int> (2, 2, 13, 13));
    EXPECT_FALSE (loose.lockable);
}

TEST (KorvoButton, ClickFlipsTheParameterAtThePressInsideAGesture)
{
    SwitchBench bench;
    auto& parameter = *bench.parameter;
    const bool before = parameter.isOn();
    controltest::GestureRecorder recorder (parameter);
    controltest::Mouse mouse (bench.button);

    mouse.press (bench.centre());
    EXPECT_EQ (parameter.isOn(), ! before);   // before the release
    // The press alone makes one complete gesture.
    EXPECT_EQ (recorder.shape(), "bve");
    mouse.release();
    EXPECT_EQ (parameter.isOn(), ! before);

    mouse.click (bench.centre());
    EXPECT_EQ (parameter.isOn(), before);
    // The window counts both clicks.
    EXPECT_EQ (bench.window.clicks, 2);
}

TEST (KorvoButton, LeftHandedRightClickFlipsTheSwitch)
{
    SwitchBench bench;
    bench.button.leftHandedMouse = true;
    const bool before = bench.parameter->isOn();

    // With leftHandedMouse, the right button acts as the main one.
    controltest::Mouse (bench.button).click (bench.centre(), right);

    EXPECT_EQ (bench.parameter->isOn(), ! before);
}

TEST (KorvoButton, WheelSwitchesOnAndOffLikeAClickAndOnlyOnAChange)
{
    SwitchBench bench;
    auto& parameter = *bench.parameter;
    // Starting from off makes the expected state of every step known.
    parameter.setValueNotifyingHost (0.0f);
    bench.button.syncFromParameter();
    controltest::GestureRecorder recorder (parameter);
    controltest::Mouse mouse (bench.button);

    struct Step { float deltaY, deltaX; bool onAfter; const char* heard; };
    // The steps run in order on one parameter. A delta of 0.005 does nothing. A positive vertical
    // or negative horizontal turn switches on, and the opposite switches off. A turn that changes
    // nothing sends no gesture.
    const Step steps[] = {
        { 0.005f, 0.0f, false, "" },    // too small to count
        { 0.2f, 0.0f, true, "bve" },
        { 0.2f, 0.0f, true, "" },       // already on
        { 0.0f, 0.2f, false, "bve" },   // right is down
        { 0.0f, -0.2f, true, "bve" },   // left is up
        { -0.2f, 0.0f, false, "bve" },
    };

    for (const auto& s : steps)
    {
        recorder.clear();
        mouse.wheel (s.deltaY, s.deltaX);
        EXPECT_EQ (parameter.isOn(), s.onAfter);
        EXPECT_EQ (recorder.shape(), s.heard);
    }
}

TEST (KorvoButton, LockMenuHoldsTheFourItemsWithoutASubmenu)
{
    SwitchBench bench;
    bench.button.buildLockMenu();
    // The switch's lock menu is flat, with no submenu and so no indent.
    EXPECT_EQ (controltest::describe (bench.button.lockMenu),
               juce::StringArray ({ "1 Lock (icon)", "-", "3 Lock All", "4 Unlock All" }));

    bench.button.locked = true;
    bench.button.buildLockMenu();
    // A locked switch offers Unlock with id 2 in place of Lock with id 1.
    EXPECT_EQ (controltest::describe (bench.button.lockMenu),
               juce::StringArray ({ "2 Unlock (icon)", "-", "3 Lock All", "4 Unlock All" }));
}

TEST (KorvoButton, LockMenuResultsSetTheLockAndTellTheWindow)
{
    struct Case { int id; bool lockedBefore, lockedAfter; const char* message; };
    // Lock All and Unlock All leave the switch's own lock as it was and only tell the window.
    const Case cases[] = {
        { 1, false, true, korvo::ActionMessages::lockParameterUpdate },
        { 2, true, false, korvo::ActionMessages::lockParameterUpdate },
        { 3, false, false, korvo::ActionMessages::lockParameterAll },
        { 4, true, true, korvo::ActionMessages::unlockParameterAll },
    };

    SwitchBench bench;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        bench.window.messages.clear();
        bench.button.locked = c.lockedBefore;
        // The padlock is set to match the starting lock, so a result that fails to update it shows
        // up.
        bench.button.lockIndicator.setVisible (c.lockedBefore);

        bench.button.handleMenuResult (c.id);

        EXPECT_EQ (bench.button.locked, c.lockedAfter);
        EXPECT_EQ (bench.button.lockIndicator.isVisible(), c.lockedAfter);
        ASSERT_TRUE (bench.window.waitForMessages (1));
        EXPECT_EQ (bench.window.messages, juce::StringArray (c.message));
    }
}

TEST (KorvoButton, BypassLockedButNotLockableIgnoresTheMenuButtonAndHidesItsPadlock)
{
    SwitchBench bench (&Tarnwell::bypass);
    // The case is a bypass switch that is locked but not lockable.
    bench.button.lockable = false;
    bench.button.locked = true;
    const bool before = bench.parameter->isOn();
    controltest::Mouse mouse (bench.button);

    // Neither the right button nor a ctrl-click flips the parameter, and the window hears no
    // click.
    mouse.click (bench.centre(), right);
    mouse.click (bench.centre(), left.withFlags (juce::ModifierKeys::ctrlModifier));
    EXPECT_EQ (bench.parameter->isOn(), before);
    EXPECT_EQ (bench.window.clicks, 0);

    // Hiding and showing the switch again must not bring the padlock back while it is not
    // lockable.
    bench.button.setVisible (false);
    bench.button.setVisible (true);
    EXPECT_FALSE (bench.button.lockIndicator.isVisible());
}

TEST (KorvoButton, TopBarButtonLightsFromThePressTill80MsAfterTheRelease)
{
    TopBarBench bench;
    EXPECT_EQ (bench.button.getBounds(), juce::Rectangle<int> (628, 9, 31, 25));
    EXPECT_FALSE (bench.button.lockable);
    controltest::Mouse mouse (bench.button);

    mouse.press (bench.centre());
    EXPECT_EQ (bench.actions, 1);   // at the press
    EXPECT_EQ (bench.listener.clicks, 1);
    // The on picture shows from the press onward.
    EXPECT_TRUE (bench.button.getCurrentImage() == bench.on);

    mouse.release();
    EXPECT_TRUE (bench.button.getCurrentImage() == bench.on);
    // After the release, a timer keeps the light on for a short time before turning it off.
    EXPECT_TRUE (bench.button.isTimerRunning());
    ASSERT_TRUE (uitest::pumpUntil ([&] { return bench.button.getCurrentImage() == bench.off; }, 20000));
    // The release does not run the action a second time.
    EXPECT_EQ (bench.actions, 1);

    // The picture follows the toggle state alone, whatever the button's down state.
    const auto shot = uitest::snapshot (bench.button);
    // Pixel 15, 12 of the snapshot must be the dark off fill.
    EXPECT_TRUE (uitest::sameColour (shot.getPixelAt (15, 12), juce::Colour (0xff404040)));
}

TEST (KorvoButton, TopBarButtonIgnoresRightAndCtrlClicks)
{
    TopBarBench bench;
    controltest::Mouse mouse (bench.button);
    // Right clicks and ctrl-clicks run no action and leave the button unlit.
    mouse.click (bench.centre(), right);
    mouse.click (bench.centre(), left.withFlags (juce::ModifierKeys::ctrlModifier));
    EXPECT_EQ (bench.actions, 0);
    EXPECT_TRUE (bench.button.getCurrentImage() == bench.off);
}

TEST (KorvoButton, WheelOverATopBarButtonRunsItsActionOnEachChange)
{
    TopBarBench bench;
    controltest::Mouse mouse (bench.button);

    // A wheel turn up lights the button and runs the action once. A second turn up changes
    // nothing, so no action runs.
    mouse.wheel (0.3f);
    EXPECT_EQ (bench.actions, 1);
    mouse.wheel (0.3f);
    EXPECT_EQ (bench.actions, 1);
    EXPECT_TRUE (bench.button.getCurrentImage() == bench.on);   // lit until the turn back

    // Turning back down runs the action again and shows the off picture.
    mouse.wheel (-0.3f);
    EXPECT_EQ (bench.actions, 2);
    EXPECT_TRUE (bench.button.getCurrentImage() == bench.off);
}

TEST (KorvoButton, DrawsTheOnPictureWhileOnAtEitherScale)
{
    SwitchBench bench;
    const auto offPicture = bench.bank ("switchOffImage");
    const auto onPicture = bench.bank ("switchOnImage");

    for (const float scale : { 1.0f, 2.0f })
    {
        for (const bool on : { false, true })
        {
            // The toggle is set without notification, so no parameter change is sent.
            bench.button.setToggleState (on, juce::dontSendNotification);
            // Snapshots at scales 1 and 2 are compared with the picture drawn by hand.
            const auto shot = bench.button.createComponentSnapshot (bench.button.getLocalBounds(), true, scale);

            juce::Image expected (juce::Image::ARGB, shot.getWidth(), shot.getHeight(), true);
            {
                juce::Graphics g (expected);
                g.addTransform (juce::AffineTransform::scale (scale));
                // Drawing the full 78 by 44 picture into 39 by 22 under the same scale gives the
                // expected pixels.
                g.drawImage (on ? onPicture : offPicture, 0, 0, 39, 22, 0, 0, 78, 44);
            }

            EXPECT_TRUE (uitest::samePixels (shot, expected)) << "scale " << scale << (on ? " on" : " off");
        }
    }
}

TEST (KorvoButton, ListenerIsAddedOnceAndAMissingPictureGivesNoSize)
{
    TopBarBench bench;
    // Configuring again with the same listener must not add it twice: one click still gives one
    // listener call.
    bench.button.configureTopBarButton (bench.off, bench.on, 628, 9, &bench.listener);
    controltest::Mouse (bench.button).click (bench.centre());
    EXPECT_EQ (bench.listener.clicks, 1);

    korvo::KorvoButton empty;
    // Null pictures give a zero-size button at the given position, whatever the scale.
    empty.configureTopBarButton ({}, {}, 3, 4, nullptr);
    empty.setImageScale (2);
    EXPECT_EQ (empty.getBounds(), juce::Rectangle<int> (3, 4, 0, 0));
}

TEST (KorvoButton, MomentaryButtonSetsItsParameterWhileHeld)
{
    TopBarBench bench;
    tarnwell::test::CleanMakerFolder cleanFolder;
    Tarnwell processor;
    auto& parameter = *processor.lfoEnable;
    // lfoEnable comes from a second processor made here, and the button takes it directly as its
    // parameter.
    bench.button.parameter = &parameter;
    bench.button.momentary = true;
    controltest::GestureRecorder recorder (parameter);
    controltest::Mouse mouse (bench.button);

    mouse.press (bench.centre());
    // The press turns the parameter on and lights the button.
    EXPECT_TRUE (parameter.isOn());
    EXPECT_TRUE (bench.button.getToggleState());
    mouse.release();
    // The release leaves the parameter on, and a timer turns it off later.
    EXPECT_TRUE (parameter.isOn());

    ASSERT_TRUE (uitest::pumpUntil ([&] { return ! parameter.isOn(); }, 20000));
    EXPECT_FALSE (bench.button.getToggleState());
    // There are two gestures: one that switches on at the press, and one that switches off when
    // the timer ends.
    EXPECT_EQ (recorder.shape(), "bvebve");
}
