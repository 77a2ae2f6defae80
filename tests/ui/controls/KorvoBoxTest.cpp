#include "support/ControlTestSupport.h"
#include "support/TestSupport.h"
#include "ui/controls/ActionMessages.h"
#include "ui/controls/KorvoBox.h"

#include <gtest/gtest.h>

using controltest::left;
using controltest::right;

namespace
{
    // The combo box on its own (the product makes none), bound to "LFO Wave" of a real processor.
    struct BoxBench
    {
        // The 100 by 25 bounds fix the arrow zones that the click test aims at: x 10 and 60 fall
        // in the left and right halves, and x 20 and 85 in the left and right fifths.
        BoxBench()
        {
            panel.setSize (300, 100);
            panel.addAndMakeVisible (box);
            box.setBounds (10, 10, 100, 25);
            // Binding fills the items from the parameter's ten choices, with ids one above their
            // indices, and selects the current value.
            box.setChoiceParameter (processor->lfoWave);
            box.addActionListener (&window);
        }

        // Lets the pace of the last step run out, so that the next one selects at once.
        bool waitForQuiet()
        {
            // Pumps the message loop until neither the pace timer nor the pending-step timer is
            // running. A false result after the 20000 limit makes the callers' ASSERT stop the
            // test instead of stepping a box that is still busy.
            return uitest::pumpUntil ([&]
            {
                return ! box.isTimerRunning (korvo::KorvoBox::stepPaceTimer)
                    && ! box.isTimerRunning (korvo::KorvoBox::pendingStepTimer);
            }, 20000);
        }

        tarnwell::test::CleanMakerFolder cleanFolder;
        std::unique_ptr<Tarnwell> processor = std::make_unique<Tarnwell>();
        juce::Component panel;
        korvo::KorvoBox box;
        controltest::WindowStandIn window { *processor };
    };
}

TEST (KorvoBox, TakesTheChoicesAndTheValueOfItsParameter)
{
    BoxBench bench;
    EXPECT_EQ (bench.box.getNumItems(), 10);
    EXPECT_EQ (bench.box.getItemText (4), "SQUARE");
    EXPECT_EQ (bench.box.getItemId (4), 5);
    EXPECT_EQ (bench.box.getSelectedId(), 1);
    EXPECT_TRUE (bench.box.lockable && bench.box.randomLockable);
    EXPECT_EQ (bench.box.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));

    // With ten choices, a normalised value of index / 9 lands on that index: 6 / 9 gives index 6,
    // which is id 7.
    bench.processor->lfoWave->setValueNotifyingHost (6.0f / 9.0f);
    // The box reads the parameter only when this sync is called, so the test calls it itself.
    bench.box.syncFromParameter();
    EXPECT_EQ (bench.box.getSelectedId(), 7);
}

TEST (KorvoBox, StepsRoundTheEndsOverDisabledItemsAndPastTheLastWhenAsked)
{
    BoxBench bench;
    auto& box = bench.box;

    // Each case starts at index from, steps once and expects index to. Examples: 9 next wraps to
    // 0; 2 next jumps over the disabled index 3 to 4; with skipLast, index 9 is left out, so 8
    // next wraps to 0 and 0 previous lands on 8.
    struct Case { int from; int direction; bool skipLast; int disabledId; int to; };
    const Case cases[] = {
        { 0, 1, false, 0, 1 },  { 0, -1, false, 0, 9 }, { 9, 1, false, 0, 0 },
        { 2, 1, false, 4, 4 },  { 4, -1, false, 4, 2 },       // id 4 is index 3
        { 7, 1, true, 0, 8 },   { 8, 1, true, 0, 0 },   { 0, -1, true, 0, 8 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.from) + (c.direction > 0 ? " next" : " previous"));
        // Without this wait, the previous case's pace timer would hold the step back and the
        // selection would not change at once.
        ASSERT_TRUE (bench.waitForQuiet());
        box.skipLastItem = c.skipLast;
        // Every item is re-enabled except the one disabled for this case, so no case inherits the
        // last one's disabled item. A disabledId of 0 matches no id and leaves all items enabled.
        for (int id = 1; id <= box.getNumItems(); ++id)
            box.setItemEnabled (id, id != c.disabledId);
        // The start index is set without a change notification, so only the step under test moves
        // anything.
        box.setSelectedItemIndex (c.from, juce::dontSendNotification);

        if (c.direction > 0)
            box.selectNext();
        else
            box.selectPrevious();

        EXPECT_EQ (box.getSelectedItemIndex(), c.to);
        // Once an immediate step has landed, pendingIndex must agree with the visible selection.
        EXPECT_EQ (box.pendingIndex, c.to);
    }
}

TEST (KorvoBox, RapidStepsSelectAtOnceThenAtMostEvery100Ms)
{
    BoxBench bench;
    auto& box = bench.box;

    // The first step runs at once and starts the pace.
    box.selectNext();
    EXPECT_EQ (box.getSelectedItemIndex(), 1);
    box.selectNext();
    box.selectNext();   // held back; the last one counts
    EXPECT_EQ (box.getSelectedItemIndex(), 1);
    // The held step waits on the pending-step timer instead of being dropped.
    EXPECT_TRUE (box.isTimerRunning (korvo::KorvoBox::pendingStepTimer));

    // The two held steps end at index 2, not 3, so deferred steps do not add up.
    ASSERT_TRUE (uitest::pumpUntil ([&] { return box.getSelectedItemIndex() == 2; }, 20000));
}

TEST (KorvoBox, ParameterWaitsWhileTheUserSteps)
{
    BoxBench bench;
    auto& box = bench.box;
    // The user's step selects id 2 and starts the hold-off.
    box.selectNext();

    // 5 / 9 is index 5, which is id 6. A sync during the hold-off leaves the user's id 2 in place.
    bench.processor->lfoWave->setValueNotifyingHost (5.0f / 9.0f);
    box.syncFromParameter();
    EXPECT_EQ (box.getSelectedId(), 2);

    // Once the hold-off timer stops, the same sync takes the parameter's id 6 and records it as
    // the last synced id.
    ASSERT_TRUE (uitest::pumpUntil ([&] { return ! box.isTimerRunning (korvo::KorvoBox::holdOffTimer); }, 20000));
    box.syncFromParameter();
    EXPECT_EQ (box.getSelectedId(), 6);
    EXPECT_EQ (box.lastSyncedId, 6);
}

TEST (KorvoBox, ArrowZonesStepByWhereThePressLands)
{
    BoxBench bench;
    auto& box = bench.box;
    // The arrow zones respond only while arrows are enabled.
    box.arrowsEnabled = true;
    controltest::Mouse mouse (box);

    struct Case { bool fifths; float x; juce::ModifierKeys button; bool leftHanded; int to; };
    const Case cases[] = {
        { false, 10.0f, left, false, 9 },   // left half: back
        { false, 60.0f, left, false, 1 },   // right half: on
        { true, 85.0f, left, false, 1 },    // right fifth
        { true, 20.0f, left, false, 9 },    // left fifth
        { true, 90.0f, right, true, 1 },    // left-handed: the right button presses
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.x);
        ASSERT_TRUE (bench.waitForQuiet());
        // arrowsInFifths narrows each zone to the outer fifth of the 100-pixel width.
        box.arrowsInFifths = c.fifths;
        box.leftHandedMouse = c.leftHanded;
        // Every case starts at index 0, so a back step wraps to 9 and a forward step lands on 1.
        box.setSelectedItemIndex (0, juce::dontSendNotification);

        mouse.click ({ c.x, 12.0f }, c.button);

        EXPECT_EQ (box.getSelectedItemIndex(), c.to);
        // The arrow on the side of the step must reach the lit opacity.
        auto& lit = c.to == 1 ? *box.rightArrow : *box.leftArrow;
        EXPECT_NEAR (lit.getAlpha(), korvo::KorvoBox::arrowLitAlpha, 0.01f);
    }
}

TEST (KorvoBox, WheelStepsOneItemAndTheImageFollows)
{
    BoxBench bench;
    auto& box = bench.box;
    // resized() has to follow the switch to image mode so that the item image is laid out over the
    // box.
    box.imageMode = true;
    box.resized();
    for (int i = 0; i < box.getNumItems(); ++i)
    {
        juce::Image image (juce::Image::RGB, 4, 4, true);
        // Each item gets its own hue, so comparing images tells which item's picture is shown.
        image.clear (image.getBounds(), juce::Colour::fromHSV ((float) i / 10.0f, 1.0f, 1.0f, 1.0f));
        box.itemImages.add (image);
    }

    controltest::Mouse mouse (box);
    // A negative wheel delta steps forward by exactly one item.
    mouse.wheel (-0.3f);
    EXPECT_EQ (box.getSelectedItemIndex(), 1);
    EXPECT_TRUE (box.itemImage.getImage() == box.itemImages[1]);
    // The picture covers the whole box.
    EXPECT_EQ (box.itemImage.getBounds(), box.getLocalBounds());

    mouse.wheel (0.5f);   // JUCE keeps the rest of the last turn
    EXPECT_EQ (box.getSelectedItemIndex(), 0);
    EXPECT_TRUE (box.itemImage.getImage() == box.itemImages[0]);
}

TEST (KorvoBox, LockMenuOffersTheParameterLockAndItsResultsTellTheWindow)
{
    BoxBench bench;
    auto& box = bench.box;
    // The menu must be built before it is described. While the box is unlocked, the parameter
    // submenu offers Lock with id 5.
    box.buildLockMenu();
    EXPECT_EQ (controltest::describe (box.lockMenu),
               juce::StringArray ({ "> Parameter", "  5 Lock (icon)", "  -", "  7 Lock All", "  8 Unlock All" }));

    struct Case { int id; bool locked, randomLocked; const char* message; };
    // The cases run in order on one box, so each starts from the flags the last one left. Result 1
    // sets the random lock and 2 clears it. Results 3 and 4 leave both flags alone and only tell
    // the window. Result 5 sets both locks and 6 clears both. Results 7 and 8 again only send
    // messages.
    const Case cases[] = {
        { 1, false, true, korvo::ActionMessages::lockRandomUpdate },
        { 2, false, false, korvo::ActionMessages::lockRandomUpdate },
        { 3, false, false, korvo::ActionMessages::lockRandomAll },
        { 4, false, false, korvo::ActionMessages::unlockRandomAll },
        { 5, true, true, korvo::ActionMessages::lockParameterUpdate },
        { 6, false, false, korvo::ActionMessages::lockParameterUpdate },
        { 7, false, false, korvo::ActionMessages::lockParameterAll },
        { 8, false, false, korvo::ActionMessages::unlockParameterAll },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        bench.window.messages.clear();
        box.handleMenuResult (c.id);
        EXPECT_EQ (box.locked, c.locked);
        EXPECT_EQ (box.randomLocked, c.randomLocked);
        // The padlock follows the parameter lock alone, not the random lock.
        EXPECT_EQ (box.lockIndicator.isVisible(), c.locked);
        // The test waits for the message instead of reading it at once, and each result must
        // produce exactly one.
        ASSERT_TRUE (bench.window.waitForMessages (1));
        EXPECT_EQ (bench.window.messages, juce::StringArray (c.message));
    }

    box.handleMenuResult (5);
    box.buildLockMenu();
    // After locking with 5, the first submenu entry becomes Unlock with id 6.
    EXPECT_EQ (controltest::describe (box.lockMenu)[1], "  6 Unlock (icon)");
}

TEST (KorvoBox, ALockedBoxShowsItsPadlockAtItsTopLeftCornerAtEveryScale)
{
    // Screenshots go to screenshots/controls, two folders above the test executable.
    const auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                            .getParentDirectory().getParentDirectory().getChildFile ("screenshots/controls");
    ASSERT_TRUE (folder.createDirectory());

    for (const bool imageMode : { false, true })
    {
        SCOPED_TRACE (imageMode ? "showing the item's picture" : "showing the item's text");
        BoxBench bench;
        auto& box = bench.box;
        auto& padlock = box.lockIndicator;

        if (imageMode)
        {
            box.imageMode = true;
            for (int i = 0; i < box.getNumItems(); ++i)
                box.itemImages.add (juce::Image (juce::Image::RGB, 4, 4, true));
            // Only the first picture is filled, so the selected item shows a coloured image under
            // the padlock.
            box.itemImages.getReference (0).clear ({ 0, 0, 4, 4 }, juce::Colour (0xff3060a0));
            box.resized();
            // After the layout, the shown image is refreshed from the selected item.
            box.updateItemImage();
        }

        // Inside the box, above whatever it shows, transparent to the mouse, hidden until locked.
        ASSERT_EQ (padlock.getParentComponent(), &box);
        EXPECT_EQ (padlock.getBounds(), juce::Rectangle<int> (2, 2, 13, 13));
        // A higher child index means the padlock is painted over the item image.
        EXPECT_GT (box.getIndexOfChildComponent (&padlock), box.getIndexOfChildComponent (&box.itemImage));
        bool clicks = true, childClicks = true;
        padlock.getInterceptsMouseClicks (clicks, childClicks);
        EXPECT_FALSE (clicks);
        EXPECT_FALSE (padlock.isVisible());

        for (const float scale : { 0.5f, 1.0f, 2.0f })
        {
            SCOPED_TRACE (scale);
            // Result 6 unlocks and result 5 locks, so the two snapshots differ only by the
            // padlock.
            box.handleMenuResult (6);
            const auto unlocked = bench.panel.createComponentSnapshot (box.getBounds(), true, scale);
            box.handleMenuResult (5);
            ASSERT_TRUE (box.locked);
            const auto locked = bench.panel.createComponentSnapshot (box.getBounds(), true, scale);

            // The replace calls drop a ".0" and turn any remaining dot into an underscore, so 0.5
            // is written as 0_5.
            const auto name = juce::String ("korvobox-") + (imageMode ? "picture" : "text") + "-locked-"
                              + juce::String (scale).replace (".0", "").replace (".", "_") + "x.png";
            const auto file = folder.getChildFile (name);
            // FileOutputStream appends to an existing file, so the old screenshot is deleted
            // first.
            file.deleteFile();
            juce::FileOutputStream out (file);
            ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (locked, out));

            // The padlock changes the corner where it stands, and nothing else.
            const auto corner = (juce::Rectangle<float> (2.0f, 2.0f, 13.0f, 13.0f) * scale).getSmallestIntegerContainer().expanded (1);
            // The corner is the padlock's 13-pixel box scaled, rounded out and widened by one
            // pixel on each side. At scale 2, (4, 4, 26, 26) becomes (3, 3, 28, 28).
            int changedInCorner = 0, changedElsewhere = 0;
            // A pixel that differs by more than 2 counts as changed, and it is tallied as inside
            // or outside the corner.
            for (int y = 0; y < locked.getHeight(); ++y)
                for (int x = 0; x < locked.getWidth(); ++x)
                    if (! uitest::sameColour (locked.getPixelAt (x, y), unlocked.getPixelAt (x, y), 2))
                        ++(corner.contains (x, y) ? changedInCorner : changedElsewhere);

            // More than a fifth of the corner must change, so the padlock is really drawn there at
            // every scale.
            EXPECT_GT (changedInCorner, corner.getWidth() * corner.getHeight() / 5);
            EXPECT_EQ (changedElsewhere, 0);
        }
    }
}
