// The editor of a real processor: its size and scale, the resizing a host may do, the saving of
// the interface settings and the corner's double click.

#include "processor/Tarnwell.h"
#include "processor/state/PluginSettings.h"
#include "support/OpenEditor.h"
#include "support/TestSupport.h"
#include "support/UiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
    // What the product settings file holds for a key (-1 when it holds nothing).
    double storedSetting (const char* key)
    {
        // A settings object made anew and loaded on each call, so the value read is what was
        // saved, not what an editor still holds; -1 means the key was never written.
        PluginSettings settings;
        settings.loadProductSettings();
        return settings.getProductDouble (key, -1.0);
    }

    // Finds the resize corner among the editor's direct children by its type; nullptr when there
    // is none, which the caller asserts against.
    juce::Component* resizeCorner (TarnwellEditor& editor)
    {
        for (auto* child : editor.getChildren())
            if (dynamic_cast<juce::ResizableCornerComponent*> (child) != nullptr)
                return child;
        return nullptr;
    }

    // A press that JUCE hands to the editor as a listener of the component pressed.
    juce::MouseEvent pressOn (juce::Component& pressed, juce::Component& listener, int clicks)
    {
        // The listener becomes the event's component and the pressed one its original component,
        // so the editor can tell a press on the corner from one elsewhere; the click count alone
        // decides single from double.
        const auto now = juce::Time::getCurrentTime();
        const juce::Point<float> at (2.0f, 2.0f);
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys::leftButtonModifier,
                                 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &listener, &pressed, now, at, now, clicks, false);
    }

    float windowScale (TarnwellEditor& editor)
    {
        // Checks along the way that the transform is one factor in both directions with no shear,
        // so mat00 alone stands for the whole scale.
        const auto t = editor.window->getTransform();
        EXPECT_FLOAT_EQ (t.mat00, t.mat11) << "the same factor in both directions";
        EXPECT_EQ (t.mat01, 0.0f);
        EXPECT_EQ (t.mat10, 0.0f);
        return t.mat00;
    }
}

TEST (TarnwellEditor, TheProcessorHasItsOwnEditor)
{
    tarnwell::test::CleanMakerFolder clean;
    Tarnwell processor;
    EXPECT_TRUE (processor.hasEditor());

    uitest::OpenEditor open (processor);
    ASSERT_NE (open.editor, nullptr);
    EXPECT_EQ (processor.getActiveEditor(), open.editor.get());
    EXPECT_EQ (open.window().getParentComponent(), open.editor.get());
    // The window keeps its design size and origin inside the editor; only its transform scales it.
    EXPECT_EQ (open.window().getBounds(), juce::Rectangle<int> (0, 0, 1000, 330));
}

TEST (TarnwellEditor, OpensAtTheStoredScaleAndSavesTheSettingsOneAndAHalfSecondsLater)
{
    tarnwell::test::CleanMakerFolder clean;
    Tarnwell processor;
    processor.uiScale = 0.75;
    processor.brightness = 0.125f;

    uitest::OpenEditor open (processor);
    auto& editor = *open.editor;
    EXPECT_EQ (editor.getWidth(), 750);
    // 330 × 0.75 is 247.5, held as 247.
    EXPECT_EQ (editor.getHeight(), 247);
    EXPECT_FLOAT_EQ (windowScale (editor), 0.75f);

    // Nothing is written at once; the save follows even though nothing changed.
    EXPECT_EQ (storedSetting ("WindowSize"), -1.0);
    EXPECT_TRUE (editor.isTimerRunning());
    // The interval is the one and a half seconds before the save.
    EXPECT_EQ (editor.getTimerInterval(), 1500);
    // Once the timer has stopped the save has run; the bound only keeps a hang from stalling the
    // run.
    ASSERT_TRUE (uitest::pumpUntil ([&] { return ! editor.isTimerRunning(); }, 60000));
    EXPECT_EQ (storedSetting ("WindowSize"), 0.75);
    EXPECT_EQ (storedSetting ("Brightness"), 0.125);
    // Contrast was never set, yet it is written with the rest, as 0.
    EXPECT_EQ (storedSetting ("Contrast"), 0.0);
}

TEST (TarnwellEditor, AHostsSizeIsKeptWithinTheLimitsAndTheAspectRatio)
{
    tarnwell::test::CleanMakerFolder clean;
    Tarnwell processor;
    uitest::OpenEditor open (processor);
    auto& editor = *open.editor;

    struct Case { int offeredWidth, offeredHeight, width, height; double scale; };
    // 400 wide is under the smallest size and rises to 500 (scale 0.5); 3000 is over the largest
    // and falls to 2000 (scale 2); 1234 lies between and is kept as scale 1.234.
    const Case cases[] = {
        { 400, 132, 500, 165, 0.5 },
        { 1234, 407, 1234, 407, 1.234 },
        { 3000, 990, 2000, 660, 2.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.offeredWidth);
        // A host's adapter passes its size through the editor's constrainer.
        editor.setBoundsConstrained ({ 0, 0, c.offeredWidth, c.offeredHeight });
        EXPECT_EQ (editor.getWidth(), c.width);
        // The height follows the width at 330/1000 and is rounded: 1234 gives 407.22, so a pixel
        // either way is allowed.
        EXPECT_NEAR (editor.getHeight(), c.height, 1);
        EXPECT_DOUBLE_EQ (processor.uiScale, c.scale);
        EXPECT_FLOAT_EQ (windowScale (editor), (float) c.scale);
        EXPECT_EQ (editor.window->getPosition(), juce::Point<int> (0, 0));
        EXPECT_EQ (editor.window->getBounds().getWidth(), 1000) << "the window keeps its design size";
    }
}

TEST (TarnwellEditor, ADoubleClickOnTheCornerGoesBackToTheDesignSizeAndSavesIt)
{
    tarnwell::test::CleanMakerFolder clean;
    Tarnwell processor;
    processor.uiScale = 1.5;
    uitest::OpenEditor open (processor);
    auto& editor = *open.editor;
    auto* corner = resizeCorner (editor);
    ASSERT_NE (corner, nullptr);

    // A single click on the corner and a double click elsewhere change nothing.
    editor.mouseDown (pressOn (*corner, editor, 1));
    editor.mouseDown (pressOn (*editor.window, editor, 2));
    EXPECT_EQ (editor.getWidth(), 1500);
    // The interval still at 1500 shows that neither press moved the save.
    EXPECT_EQ (editor.getTimerInterval(), 1500);

    editor.mouseDown (pressOn (*corner, editor, 2));
    EXPECT_EQ (editor.getWidth(), 1000);
    EXPECT_EQ (editor.getHeight(), 330);
    EXPECT_EQ (processor.uiScale, 1.0);
    EXPECT_FLOAT_EQ (windowScale (editor), 1.0f);
    // After the double click the save is brought forward to 100 ms.
    EXPECT_EQ (editor.getTimerInterval(), 100);

    ASSERT_TRUE (uitest::pumpUntil ([&] { return ! editor.isTimerRunning(); }, 60000));
    // The save leaves the size as the double click set it.
    EXPECT_EQ (editor.getWidth(), 1000);
    EXPECT_EQ (storedSetting ("WindowSize"), 1.0);
}

TEST (TarnwellEditor, ClosingBeforeTheSaveLosesItButTheNextEditorTakesTheScale)
{
    tarnwell::test::CleanMakerFolder clean;
    Tarnwell processor;
    {
        uitest::OpenEditor open (processor);
        // 1200 wide is scale 1.2; leaving the scope closes the editor before its 1.5 s timer
        // fires.
        open.editor->setBoundsConstrained ({ 0, 0, 1200, 396 });
    }
    EXPECT_EQ (storedSetting ("WindowSize"), -1.0);
    EXPECT_DOUBLE_EQ (processor.uiScale, 1.2);

    // The processor kept the scale, so the next editor opens 1200 wide and its own timer writes
    // it.
    uitest::OpenEditor again (processor);
    EXPECT_EQ (again.editor->getWidth(), 1200);
    ASSERT_TRUE (uitest::pumpUntil ([&] { return ! again.editor->isTimerRunning(); }, 60000));
    EXPECT_DOUBLE_EQ (storedSetting ("WindowSize"), 1.2);
}

TEST (TarnwellEditor, ATallerEditorShowsItsOwnBackgroundBelowTheWindow)
{
    tarnwell::test::CleanMakerFolder clean;
    Tarnwell processor;
    uitest::OpenEditor open (processor);
    auto& editor = *open.editor;
    editor.setSize (1000, 400);

    const auto picture = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
    // Row 380 lies below the 330 rows the window covers at this width, so it shows the editor's
    // own fill; row 200 lies inside the window.
    EXPECT_EQ (picture.getPixelAt (500, 380).getARGB(), 0xff2c2c2du);
    EXPECT_NE (picture.getPixelAt (500, 200).getARGB(), 0xff2c2c2du) << "the window's own picture";
}
