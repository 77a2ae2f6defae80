// The controls in a real window on the X display, pressed with the real pointer and keys: the
// buttons that JUCE sees held at a press are the server's own, menus open for real, and the
// screen shows what the controls draw. Skipped without a display.

#include "BinaryData.h"
#include "support/ControlTestSupport.h"
#include "support/RealInput.h"
#include "support/Screenshots.h"
#include "support/TestSupport.h"
#include "ui/controls/ActionMessages.h"
#include "ui/controls/KorvoBox.h"
#include "ui/lookandfeel/KorvoLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
    // Stage paints this, and the checks compare pixels of screen grabs against it (at (2, 2) and
    // three pixels in from the far corner), so a match means the window's own paint has reached
    // the screen.
    const juce::Colour plainBackground (0xff2c2c2d);

    // The controls on a plain background, laid out in design coordinates as the window does it.
    struct Stage : juce::Component
    {
        // Every control below is placed in the stage's 560 by 230 design space. Any scale is
        // applied afterwards as a transform on the whole stage.
        explicit Stage (Tarnwell& p) : processor (p)
        {
            // The look and feel is set before the controls are added so that they draw with it.
            // The destructor clears it again.
            setLookAndFeel (processor.lookAndFeel.get());
            setSize (560, 230);

            auto bank = [this] (const char* name) { return controltest::bankImage (*processor.sharedData, name); };

            // The frequency knob first goes through the same addKnob path as the other knobs. The
            // lines after it then overwrite what addKnob set: frames chosen by choice index, popup
            // mode 4, no value editing and no popup parent.
            addKnob (frequencyKnob, processor.filterFrequency, bank ("frequencyKnobStrip"), 11, 10, 20);
            frequencyKnob.frameFromChoiceIndex = true;
            frequencyKnob.choiceParameter = processor.filterFrequency;
            frequencyKnob.popupMode = 4;
            frequencyKnob.editValueEnabled = false;
            frequencyKnob.popupParent = nullptr;
            // setKnobBounds is called again after those fields change, at the same design position
            // the knob was configured with.
            frequencyKnob.setKnobBounds (10, 20, 0.0f, 0.0f, 0.0f);

            addKnob (inputKnob, processor.input, bank ("largeKnobStrip"), 129, 200, 20);
            addKnob (amountKnob, processor.lfoAmount, bank ("mediumKnobStrip"), 129, 310, 25);
            addKnob (characterKnob, processor.filterCharacter, bank ("smallKnobStrip"), 129, 410, 40);
            characterKnob.setLocked (true);

            addSwitch (extraHPSwitch, processor.extraHP, bank ("switchOffImage"), bank ("switchOnImage"), 210, 160);
            addSwitch (enableSwitch, processor.lfoEnable, bank ("powerOffImage"), bank ("powerOnImage"), 270, 161);
            addSwitch (syncSwitch, processor.lfoSync, bank ("syncOffImage"), bank ("syncOnImage"), 300, 161);
            // The sync switch is locked through its field, and its indicator is shown directly.
            // The character knob above is locked through setLocked instead.
            syncSwitch.locked = true;
            syncSwitch.lockIndicator.setVisible (true);

            addAndMakeVisible (bellButton);
            bellButton.configureTopBarButton (juce::ImageCache::getFromMemory (BinaryData::BellDark_png, BinaryData::BellDark_pngSize),
                                              juce::ImageCache::getFromMemory (BinaryData::BellLight_png, BinaryData::BellLight_pngSize),
                                              340, 162, nullptr);
            // Image scale 2, as addKnob and addSwitch set for the other controls.
            bellButton.setImageScale (2);

            addAndMakeVisible (lfoBox);
            lfoBox.setBounds (380, 150, 83, 54);
            // The four colours are given as ARGB. Indices 0 and 1 have zero alpha, and 2 and 3 are
            // the same green, opaque and at alpha 0xcc.
            lfoBox.setColour (0, 0x00000000);
            lfoBox.setColour (1, 0x00000000);
            lfoBox.setColour (2, 0xff537059);
            lfoBox.setColour (3, 0xcc537059);
            lfoBox.phaseParameter = processor.lfoPhase;
            lfoBox.setShape (1);
            lfoBox.setPhase (0.5f);
            window.listenTo (lfoBox);

            addAndMakeVisible (comboBox);
            comboBox.setBounds (475, 170, 80, 25);
            comboBox.setChoiceParameter (processor.lfoWave);
            comboBox.arrowsEnabled = true;
            comboBox.arrowsInFifths = true;
            comboBox.addActionListener (&window);
        }

        // Clears the look and feel so that the stage keeps no pointer into the processor once the
        // stage is destroyed.
        ~Stage() override { setLookAndFeel (nullptr); }

        // The x and y are design coordinates, passed both to configure and to setKnobBounds. The
        // stage is the popup parent, so the value bubble becomes a child of the stage and is
        // scaled with it.
        void addKnob (korvo::KorvoKnob& knob, juce::AudioProcessorParameter* parameter, const juce::Image& strip, int frames, int x, int y)
        {
            addAndMakeVisible (knob);
            knob.configure (parameter, strip, frames, x, y);
            knob.popupMode = 2;
            knob.popupParent = this;
            knob.imageScale = 2;
            knob.bubbleOffsetY = -5.0f;
            knob.setKnobBounds (x, y, 0.0f, 0.0f, 0.0f);
            // The indicator is placed only after setKnobBounds, so it follows the knob's final
            // bounds.
            knob.lockIndicator.placeOver (knob);
            window.listenTo (knob);
        }

        void addSwitch (korvo::KorvoButton& button, juce::AudioProcessorParameter* parameter,
                        const juce::Image& off, const juce::Image& on, int x, int y)
        {
            addAndMakeVisible (button);
            // The image scale is set after configureParameterSwitch, in the same order as for the
            // bell button.
            button.configureParameterSwitch (parameter, off, on, x, y);
            window.listenTo (button);
            button.setImageScale (2);
        }

        void paint (juce::Graphics& g) override { g.fillAll (plainBackground); }

        Tarnwell& processor;
        controltest::WindowStandIn window { processor };
        korvo::KorvoKnob frequencyKnob, inputKnob, amountKnob, characterKnob;
        korvo::KorvoButton extraHPSwitch, enableSwitch, syncSwitch, bellButton;
        LFOBoxComponent lfoBox;
        korvo::KorvoBox comboBox;
    };

    // A top-level window holding the stage at a scale, as the editor scales the plug-in window.
    struct StageWindow : juce::Component
    {
        // Creates the stage at scale 1 as a top-level desktop window with no style flags, at (60,
        // 60). The window accepts keyboard focus so that real key presses reach it and, through
        // it, any menu it opens.
        explicit StageWindow (Tarnwell& processor) : stage (processor)
        {
            addAndMakeVisible (stage);
            setScale (1.0f);
            setTopLeftPosition (60, 60);
            setWantsKeyboardFocus (true);
            addToDesktop (0);
            setVisible (true);
        }

        ~StageWindow() override
        {
            // Open menus are dismissed before the peer is removed, so none is left over a window
            // that is gone.
            juce::PopupMenu::dismissAllActiveMenus();
            removeFromDesktop();
        }

        // The stage keeps its design size and only its transform changes. The window follows, e.g.
        // scale 0.5 gives 280 by 115 and scale 2 gives 1120 by 460.
        void setScale (float scale)
        {
            stage.setTransform (juce::AffineTransform::scale (scale));
            setSize (juce::roundToInt ((float) stage.getWidth() * scale), juce::roundToInt ((float) stage.getHeight() * scale));
        }

        // Where a point of the stage is on the screen.
        juce::Point<int> onScreen (juce::Point<int> stagePoint) const
        {
            // The point goes through the stage's transform. At scale 2, design point (100, 50)
            // lands 200 and 100 pixels from the window's top left.
            return stage.localPointToGlobal (stagePoint);
        }

        juce::Point<int> centreOf (const juce::Component& c) const
        {
            // getBounds is in design coordinates, before the transform, so the centre must be
            // mapped through onScreen.
            return onScreen (c.getBounds().getCentre());
        }

        Stage stage;
    };

    // Pumps messages for at least ms milliseconds. The timeout is a second longer, so normally the
    // deadline, not the timeout, ends the wait.
    void settle (int ms = 150)
    {
        // The deadline uses the unsigned millisecond counter, and the check below is a strict >,
        // so the pumping runs past the end instant.
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) ms;
        uitest::pumpUntil ([&] { return juce::Time::getMillisecondCounter() > end; }, ms + 1000);
    }

    // Counts any modal component, so an open alert would also read as an open menu.
    bool menuIsOpen() { return juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0; }

    // A menu takes keys once it has settled on the screen.
    bool waitForMenu (int menus = 1)
    {
        // Needs at least the given number of modal components, with the newest one viewable on the
        // server. waitForMenu (2) therefore waits for a submenu opened above its parent.
        const bool open = uitest::pumpUntil ([menus]
        {
            auto* top = juce::Component::getCurrentlyModalComponent (0);
            return juce::ModalComponentManager::getInstance()->getNumModalComponents() >= menus
                && top != nullptr && realinput::isViewable (*top);
        }, 20000);
        // The 300 ms settle happens even when the wait failed. The result is returned only
        // afterwards.
        settle (300);
        return open;
    }

    // Forward declaration, so that chooseMenuItem can call click before its definition below.
    void click (juce::Point<int> at, int button);

    // Clicks the item at the index (separators count) of the menu opened last.
    void chooseMenuItem (int index)
    {
        // Modal index 0 is the newest modal component, so after a submenu opens this is the
        // submenu.
        auto* menu = juce::Component::getCurrentlyModalComponent (0);
        ASSERT_NE (menu, nullptr);
        // A failed assertion returns from this helper only. The calling test carries on after it.
        ASSERT_LT (index, menu->getNumChildComponents());
        click (menu->getChildComponent (index)->getScreenBounds().getCentre(), 1);
    }

    // Rests the pointer on the item at the index, which opens its submenu.
    void hoverMenuItem (int index)
    {
        auto* menu = juce::Component::getCurrentlyModalComponent (0);
        ASSERT_NE (menu, nullptr);
        // The second move, 2 pixels to the right after 50 ms, gives the menu another pointer move
        // while the pointer rests on the item.
        realinput::moveTo (menu->getChildComponent (index)->getScreenBounds().getCentre());
        settle (50);
        realinput::moveTo (menu->getChildComponent (index)->getScreenBounds().getCentre() + juce::Point<int> (2, 0));
    }

    void key (const char* name)
    {
        // The key is held for 50 ms, and after the release there are 150 ms for the program to act
        // on it.
        realinput::pressKey (name);
        settle (50);
        realinput::releaseKey (name);
        settle (150);
    }

    // Buttons are numbered as on the server: the tests use 1 for left and 3 for right.
    void click (juce::Point<int> at, int button)
    {
        realinput::moveTo (at);
        settle (30);
        realinput::pressButton (button);
        settle (30);
        realinput::releaseButton (button);
        // Past the double-click time, so that the next click is a click of its own.
        settle (450);
    }

    class ControlsInARealWindow : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            if (! realinput::available())
                GTEST_SKIP() << "no X display with the test extension";

            processor = std::make_unique<Tarnwell>();
            window = std::make_unique<StageWindow> (*processor);
            // Without a peer the window is not on the desktop, and none of the screen checks below
            // could pass.
            ASSERT_NE (window->getPeer(), nullptr);
            // The window manager maps and places it, JUCE knows where, and the first paint
            // reaches the screen.
            ASSERT_TRUE (realinput::waitUntilShown (*window, [this]
            {
                if (! realinput::isPlaced (*window))
                    return false;

                // Only the pixel at (2, 2) is compared with the background, within a tolerance of
                // 2.
                const auto shot = realinput::grab (window->getScreenBounds());
                return shot.isValid() && uitest::sameColour (shot.getPixelAt (2, 2), plainBackground, 2);
            }));

            // Keys go to the window in front, and on to an open menu from there.
            window->toFront (true);
            // The wait below passes when the window or any child of it holds focus, since the
            // argument is true.
            window->grabKeyboardFocus();
            ASSERT_TRUE (uitest::pumpUntil ([this] { return window->hasKeyboardFocus (true); }, 10000));
        }

        void TearDown() override
        {
            // A test that stopped half way must not leave a button held for the next one.
            realinput::releaseButton (1);
            // Both buttons that the tests press are released, even if they are already up.
            realinput::releaseButton (3);
            window.reset();
            processor.reset();
            settle (50);
        }

        void closeMenu()
        {
            // Escape goes to the focused window and on to the menu. The wait then requires no
            // modal component at all.
            key ("Escape");
            ASSERT_TRUE (uitest::pumpUntil ([] { return ! menuIsOpen(); }, 10000));
            settle (100);
        }

        Stage& stage() { return window->stage; }

        tarnwell::test::CleanMakerFolder cleanFolder;
        std::unique_ptr<Tarnwell> processor;
        std::unique_ptr<StageWindow> window;
    };
}

TEST_F (ControlsInARealWindow, ScreenshotsAtHalfSingleAndDoubleScale)
{
    const auto folder = tarnwell::test::screenshotFolder ("controls");
    ASSERT_TRUE (folder.isDirectory());

    for (const float scale : { 0.5f, 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        window->setScale (scale);

        // The knob's pixel sits at (245, 64) in design space. At scale 2 it is probed at (490,
        // 128).
        const auto knobPixel = [scale] (const juce::Image& shot)
        {
            return shot.getPixelAt (juce::roundToInt (245 * scale), juce::roundToInt (64 * scale));
        };

        // The window has its new size on the screen, painted to its far corner, knob included.
        const bool redrawn = realinput::waitUntilShown (*window, [&]
        {
            const auto bounds = window->getScreenBounds();
            const auto shot = realinput::grab (bounds);
            // The grab must be exactly the window's new size and background at its far corner, so
            // a grab taken before the resize fails.
            return shot.isValid() && shot.getWidth() == bounds.getWidth() && shot.getHeight() == bounds.getHeight()
                && uitest::sameColour (shot.getPixelAt (shot.getWidth() - 3, shot.getHeight() - 3), plainBackground, 2)
                && ! uitest::sameColour (knobPixel (shot), plainBackground, 4);
        });
        EXPECT_TRUE (redrawn) << "the knob's filmstrip shows at this scale";
        settle (100);

        // Hold the Input knob so that its value bubble shows.
        const auto knob = window->centreOf (stage().inputKnob);
        realinput::moveTo (knob);
        settle (30);
        realinput::pressButton (1);
        // The 3-pixel move while button 1 is down is a drag. The button stays down until after the
        // final grab.
        realinput::moveTo (knob + juce::Point<int> (0, -3));

        // The bubble stands under the knob on the plain background once it has faded in.
        const auto bubbleColour = juce::Colour (0xffd2d2d2).interpolatedWith (plainBackground, 0.05f);
        const auto bubblePixel = [&] (const juce::Image& shot)
        {
            const auto bubble = stage().inputKnob.valueBubble->getBounds().getCentre();
            // The probe point is 6 design pixels above the bubble's centre, then scaled like the
            // knob pixel.
            return shot.getPixelAt (juce::roundToInt ((float) bubble.x * scale), juce::roundToInt ((float) (bubble.y - 6) * scale));
        };
        juce::Image shot;
        const bool bubbleShown = uitest::pumpUntil ([&]
        {
            // The bubble component may not exist yet when the loop starts, so it is checked for
            // null before its bounds are read.
            if (stage().inputKnob.valueBubble == nullptr)
                return false;

            shot = realinput::grab (window->getScreenBounds());
            return shot.isValid() && uitest::sameColour (bubblePixel (shot), bubbleColour, 12);
        }, 30000);
        // After a match there is a further 200 ms and a fresh grab. That later grab is the one
        // saved and checked below.
        settle (200);
        shot = realinput::grab (window->getScreenBounds());
        realinput::releaseButton (1);
        settle (50);

        ASSERT_TRUE (shot.isValid());
        ASSERT_TRUE (bubbleShown);
        // The file names are controls-0_5x.png, controls-1_0x.png and controls-2_0x.png.
        const auto name = "controls-" + juce::String (scale, 1).replace (".", "_") + "x.png";
        juce::FileOutputStream out (folder.getChildFile (name));
        // A JUCE FileOutputStream on an existing file appends. Seeking to 0 and truncating makes
        // it replace the earlier picture.
        out.setPosition (0);
        out.truncate();
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (shot, out));

        EXPECT_FALSE (uitest::sameColour (knobPixel (shot), plainBackground, 4));
        EXPECT_TRUE (uitest::sameColour (bubblePixel (shot), bubbleColour, 12));
    }
}

TEST_F (ControlsInARealWindow, LeftHandedKnobTurnsWithTheRightButtonAndOffersItsMenuOnTheLeft)
{
    auto& knob = stage().inputKnob;
    knob.leftHandedMouse = true;
    auto& input = *processor->input;
    const float before = input.getValue();
    controltest::GestureRecorder recorder (input);

    const auto centre = window->centreOf (knob);
    realinput::moveTo (centre);
    settle (30);
    realinput::pressButton (3);
    settle (30);
    // Five moves, 5 pixels at a time, up to 25 pixels above the centre. The test expects them to
    // add 0.1 to the value.
    for (int dy = 5; dy <= 25; dy += 5)
    {
        realinput::moveTo (centre - juce::Point<int> (0, dy));
        settle (20);
    }
    realinput::releaseButton (3);
    // Waits until the recorded shape ends with 'e' before anything is compared.
    EXPECT_TRUE (uitest::pumpUntil ([&] { return recorder.shape().endsWithChar ('e'); }, 20000)) << "the release reached the knob";
    // Past the double-click time, so that the following left click is not taken as a double click.
    settle (450);

    EXPECT_FALSE (menuIsOpen());
    EXPECT_EQ (recorder.shape(), "bve");
    EXPECT_NEAR (input.getValue(), before + 0.1f, 1.0e-6f);

    // The left button opens the menu; its first item opens the value entry.
    click (centre, 1);
    ASSERT_TRUE (waitForMenu());
    // Entry 0 is the one chooseMenuItem (0) clicks next, and it is expected to open the value
    // entry.
    EXPECT_EQ (controltest::describe (knob.contextMenu)[0], "8 Edit Value");
    chooseMenuItem (0);
    ASSERT_TRUE (uitest::pumpUntil ([&] { return knob.valueEntryBubble != nullptr && knob.valueEntryBubble->isVisible(); }, 10000));
    EXPECT_FALSE (menuIsOpen());
}

TEST_F (ControlsInARealWindow, RightClickOnAKnobOpensItsMenuAndLockSetsThePadlock)
{
    auto& knob = stage().amountKnob;
    click (window->centreOf (knob), 3);
    ASSERT_TRUE (waitForMenu());

    // "Edit Value", a separator, then the submenu; in it "Lock".
    hoverMenuItem (2);
    // The submenu is the second modal component. chooseMenuItem (0) then clicks its first item,
    // because it is the newest modal component.
    ASSERT_TRUE (waitForMenu (2));
    chooseMenuItem (0);

    ASSERT_TRUE (stage().window.waitForMessages (1));
    EXPECT_TRUE (stage().window.messages.contains (korvo::ActionMessages::lockParameterUpdate));
    EXPECT_TRUE (knob.locked);
    EXPECT_TRUE (knob.lockIndicator.isShowing());
}

TEST_F (ControlsInARealWindow, SwitchTakesClicksAndOpensItsLockMenuOnCtrlClickOrTheExchangedButton)
{
    auto& button = stage().extraHPSwitch;
    auto& extraHP = *processor->extraHP;
    const bool before = extraHP.isOn();
    const auto centre = window->centreOf (button);

    click (centre, 1);
    EXPECT_TRUE (uitest::pumpUntil ([&] { return extraHP.isOn() != before; }, 20000));
    EXPECT_FALSE (menuIsOpen());

    // Ctrl-click always asks for the menu.
    realinput::pressKey ("Control_L");
    // Control is held only around this click, and released before the menu is awaited.
    click (centre, 1);
    realinput::releaseKey ("Control_L");
    ASSERT_TRUE (waitForMenu());
    EXPECT_EQ (controltest::describe (button.lockMenu)[0], "1 Lock (icon)");
    closeMenu();
    // The Ctrl-click opened the menu without toggling the switch, so the state is still the one
    // the first click set.
    EXPECT_EQ (extraHP.isOn(), ! before);

    // Left-handed: the right button clicks, the left one asks for the menu.
    button.leftHandedMouse = true;
    // With leftHandedMouse set, button 3 toggles the switch, which brings it back to its starting
    // state.
    click (centre, 3);
    EXPECT_TRUE (uitest::pumpUntil ([&] { return extraHP.isOn() == before; }, 20000));
    EXPECT_FALSE (menuIsOpen());

    click (centre, 1);
    ASSERT_TRUE (waitForMenu());
    chooseMenuItem (0);
    ASSERT_TRUE (stage().window.waitForMessages (1));
    EXPECT_TRUE (button.locked);
    EXPECT_TRUE (button.lockIndicator.isShowing());
    // Choosing Lock from the menu leaves the parameter as it was.
    EXPECT_EQ (extraHP.isOn(), before);
}

TEST_F (ControlsInARealWindow, ComboBoxOpensItsListInTheMiddleAndItsLockMenuOnTheRight)
{
    auto& box = stage().comboBox;

    click (window->centreOf (box), 1);
    ASSERT_TRUE (uitest::pumpUntil ([&] { return box.isPopupActive(); }, 10000));
    // The list itself opens a moment after the box says so.
    ASSERT_TRUE (waitForMenu());
    closeMenu();
    // Escape closes the list without choosing, so the selection stays at id 1.
    EXPECT_EQ (box.getSelectedId(), 1);

    click (window->centreOf (box), 3);
    ASSERT_TRUE (waitForMenu());
    // The right-click menu's first entry is a submenu, shown by describe as "> Parameter".
    EXPECT_EQ (controltest::describe (box.lockMenu)[0], "> Parameter");
    closeMenu();
}

