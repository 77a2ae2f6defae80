// The editor of a real processor in a real window on the X display, used with the real pointer:
// what the screen shows at every scale, and the gestures that reach the host. The pictures land
// in build/test/screenshots/editor. Skipped without a display.

#include "processor/Tarnwell.h"
#include "support/ControlTestSupport.h"
#include "support/RealInput.h"
#include "support/Screenshots.h"
#include "support/TestSupport.h"
#include "support/UiTestSupport.h"
#include "ui/editor/TarnwellEditor.h"
#include "ui/window/TarnwellPluginWindow.h"

#include <gtest/gtest.h>

namespace
{
    void settle (int ms = 150)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) ms;
        uitest::pumpUntil ([&] { return juce::Time::getMillisecondCounter() > end; }, ms + 1000);
    }

    void click (juce::Point<int> at, int button = 1)
    {
        realinput::moveTo (at);
        settle (30);
        realinput::pressButton (button);
        settle (30);
        realinput::releaseButton (button);
        // Past the double-click time, so that the next click is a click of its own.
        settle (450);
    }

    bool menuIsOpen() { return juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0; }

    // A menu takes the pointer once it has settled on the screen.
    bool waitForMenu()
    {
        const bool open = uitest::pumpUntil ([]
        {
            auto* top = juce::Component::getCurrentlyModalComponent (0);
            return top != nullptr && realinput::isViewable (*top);
        }, 20000);
        settle (300);
        return open;
    }

    // Clicks the item at the index (separators count) of the menu opened last.
    void chooseMenuItem (int index)
    {
        auto* menu = juce::Component::getCurrentlyModalComponent (0);
        ASSERT_NE (menu, nullptr);
        ASSERT_LT (index, menu->getNumChildComponents());
        click (menu->getChildComponent (index)->getScreenBounds().getCentre());
    }

    void closeMenu()
    {
        realinput::pressKey ("Escape");
        settle (50);
        realinput::releaseKey ("Escape");
        ASSERT_TRUE (uitest::pumpUntil ([] { return ! menuIsOpen(); }, 10000));
        settle (100);
    }

    juce::File screenshotFolder()
    {
        return tarnwell::test::screenshotFolder ("editor");
    }

    void savePng (const juce::Image& image, const juce::String& name)
    {
        const auto file = screenshotFolder().getChildFile (name);
        file.deleteFile();
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
    }

    // The share of pixels whose colours differ by more than a little.
    double shareOfDifferentPixels (const juce::Image& a, const juce::Image& b)
    {
        int different = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                different += uitest::sameColour (a.getPixelAt (x, y), b.getPixelAt (x, y), 8) ? 0 : 1;
        return (double) different / (double) (a.getWidth() * a.getHeight());
    }

    juce::String scaleName (double scale) { return juce::String (scale, 1).replace (".0", "") + "x"; }

    class EditorInARealWindow : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            if (! realinput::available())
                GTEST_SKIP() << "no X display with the test extension";
            processor = std::make_unique<Tarnwell>();
        }

        void TearDown() override
        {
            closeEditor();
            processor.reset();
            settle (50);
        }

        // Opens the processor's editor, as a host does, at a scale, in a window of its own.
        void openEditor (double scale)
        {
            closeEditor();
            processor->uiScale = scale;
            editor.reset (dynamic_cast<TarnwellEditor*> (processor->createEditorIfNeeded()));
            ASSERT_NE (editor, nullptr);
            editor->setTopLeftPosition (40, 40);
            editor->addToDesktop (0);
            editor->setVisible (true);
            ASSERT_NE (editor->getPeer(), nullptr);

            // The window manager maps it and the first paint reaches the screen: wait for the
            // screen to show what the editor paints, however long a loaded machine takes.
            ASSERT_TRUE (realinput::waitUntilShown (*editor, [this] { return screenMatchesEditor (grabVisiblePart()); }, waitMs));

            editor->toFront (true);
            settle (100);
        }

        void closeEditor()
        {
            if (editor == nullptr)
                return;
            // As a host's adapter does: the processor forgets its editor before it goes.
            processor->editorBeingDeleted (editor.get());
            editor->removeFromDesktop();
            editor.reset();
        }

        // The part of the editor that lies on the screen, in the editor's own coordinates (at
        // twice the design size the editor is wider than the virtual screen).
        juce::Rectangle<int> visibleArea() const
        {
            const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->totalArea;
            return editor->getLocalArea (nullptr, editor->getScreenBounds().getIntersection (screen));
        }

        juce::Image grabVisiblePart() const { return realinput::grab (editor->localAreaToGlobal (visibleArea())); }

        juce::Image snapshotOfVisiblePart() const
        {
            return editor->createComponentSnapshot (visibleArea(), true, 1.0f);
        }

        bool screenMatchesEditor (const juce::Image& shot) const
        {
            const auto snapshot = snapshotOfVisiblePart();
            return shot.isValid() && shot.getBounds() == snapshot.getBounds()
                   && shareOfDifferentPixels (shot, snapshot) < 0.01;
        }

        static constexpr int waitMs = 60000;

        TarnwellPluginWindow& window() { return *editor->window; }

        // Where a design point of the window is on the screen.
        juce::Point<int> onScreen (juce::Point<int> designPoint) { return window().localPointToGlobal (designPoint); }
        juce::Point<int> centreOf (const juce::Component& c) { return onScreen (c.getBounds().getCentre()); }

        tarnwell::test::CleanMakerFolder cleanFolder;
        std::unique_ptr<Tarnwell> processor;
        std::unique_ptr<TarnwellEditor> editor;
    };
}

TEST_F (EditorInARealWindow, ShowsTheWholeWindowAtHalfSingleAndDoubleScale)
{
    ASSERT_TRUE (screenshotFolder().createDirectory());

    for (const double scale : { 0.5, 1.0, 2.0 })
    {
        SCOPED_TRACE (scale);
        openEditor (scale);
        ASSERT_EQ (editor->getWidth(), juce::roundToInt (1000 * scale));
        ASSERT_EQ (editor->getHeight(), (int) (330 * scale));

        const auto screen = grabVisiblePart();
        const auto snapshot = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
        savePng (screen, "editor-" + scaleName (scale) + "-screen.png");
        savePng (snapshot, "editor-" + scaleName (scale) + "-snapshot.png");

        // The screen shows what the editor paints.
        EXPECT_TRUE (screenMatchesEditor (screen));

        // Close-ups of every part at four times the design size, for judging details.
        const std::pair<const char*, juce::Rectangle<int>> details[] = {
            { "name", { 0, 0, 200, 48 } }, { "presets", { 334, 4, 330, 37 } }, { "buttons", { 884, 4, 102, 37 } },
            { "frequency", { 296, 60, 250, 230 } }, { "modulation", { 0, 50, 300, 280 } },
            { "gain", { 615, 48, 385, 125 } }, { "filter-panel", { 615, 160, 385, 170 } } };
        for (auto& [name, area] : details)
        {
            const auto part = (area.toDouble() * scale).getSmallestIntegerContainer().getIntersection (screen.getBounds());
            const auto factor = juce::roundToInt (4.0 / scale);
            juce::Image zoomed (juce::Image::RGB, part.getWidth() * factor, part.getHeight() * factor, false, juce::SoftwareImageType());
            {
                juce::Graphics g (zoomed);
                g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
                g.drawImageTransformed (screen.getClippedImage (part), juce::AffineTransform::scale ((float) factor));
            }
            savePng (zoomed, "detail-" + scaleName (scale) + "-" + name + ".png");
        }
    }
}

TEST_F (EditorInARealWindow, ThePointerReachesTheHostAsGesturesAtHalfAndDoubleScale)
{
    for (const double scale : { 0.5, 2.0 })
    {
        SCOPED_TRACE (scale);
        openEditor (scale);
        auto& w = window();
        processor->softClip->setValueNotifyingHost (0.0f);
        processor->extraHP->setValueNotifyingHost (0.0f);

        struct Case { const char* what; juce::AudioProcessorParameter* parameter; std::function<void()> act; float expected; };
        const Case cases[] = {
            { "drag up on the impedance knob", processor->filterImpedance, [&]
              {
                  const auto start = centreOf (w.impedanceKnob);
                  realinput::moveTo (start);
                  settle (30);
                  realinput::pressButton (1);
                  for (int step = 1; step <= 8; ++step)
                  {
                      realinput::moveTo (start.translated (0, -6 * step));
                      settle (15);
                  }
                  realinput::releaseButton (1);
              }, -1.0f },
            { "click on the Extra HP switch", processor->extraHP, [&] { click (centreOf (w.extraHPSwitch)); }, 1.0f },
            { "click on the band label 5", processor->filterFrequency, [&] { click (centreOf (w.frequencyLabels[5])); }, 0.5f },
            { "click on \"ON \" beside Soft Clip", processor->softClip, [&] { click (centreOf (*w.softClipOnLabel)); }, 1.0f },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            const float before = c.parameter->getValue();
            controltest::GestureRecorder host (*c.parameter);
            c.act();
            EXPECT_TRUE (uitest::pumpUntil ([&] { return host.shape() == "bve"; }, waitMs)) << host.shape();
            if (c.expected >= 0.0f)
                EXPECT_FLOAT_EQ (c.parameter->getValue(), c.expected);
            else
                EXPECT_GT (c.parameter->getValue(), before);
        }
    }
}

TEST_F (EditorInARealWindow, ClickOnTheLfoBoxOpensTheShapeMenuAndADragDoesNot)
{
    // The host's "Triangle", shown by the box after the window's refresh.
    processor->lfoWave->setValueNotifyingHost (processor->lfoWave->convertTo0to1 (1.0f));
    openEditor (1.0);
    auto& box = window().lfoBox;
    ASSERT_TRUE (uitest::pumpUntil ([&] { return box.shape.load() == 1; }, waitMs));
    // Counts the box's change messages, heard in the same delivery as the window's.
    struct ChangeCount : juce::ChangeListener
    {
        explicit ChangeCount (juce::ChangeBroadcaster& b) : source (b) { source.addChangeListener (this); }
        ~ChangeCount() override { source.removeChangeListener (this); }
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++changes; }
        juce::ChangeBroadcaster& source;
        int changes = 0;
    } heard (box);
    const auto centre = centreOf (box);

    click (centre, 1);
    ASSERT_TRUE (waitForMenu());
    EXPECT_EQ (controltest::describe (box.shapeMenu)[1], "2 Triangle *");

    // "Square": the window hears the box and tells the host.
    chooseMenuItem (2);
    ASSERT_TRUE (uitest::pumpUntil ([&] { return heard.changes == 1; }, 10000));
    EXPECT_EQ (box.shape.load(), 4);
    EXPECT_EQ (processor->lfoWave->getIndex(), 4);

    // A one-pixel drag turns the phase and opens nothing.
    const auto phaseBefore = box.phase.load();
    realinput::moveTo (centre);
    settle (30);
    realinput::pressButton (1);
    settle (30);
    realinput::moveTo (centre + juce::Point<int> (1, 0));
    settle (30);
    realinput::releaseButton (1);
    ASSERT_TRUE (uitest::pumpUntil ([&] { return box.phase.load() != phaseBefore && ! box.isMouseButtonDown(); }, waitMs))
        << "the drag and the release reached the box";
    settle (200);
    EXPECT_FALSE (menuIsOpen());

    // The right button offers the lock.
    click (centre, 3);
    ASSERT_TRUE (waitForMenu());
    EXPECT_EQ (controltest::describe (box.lockMenu)[0], "> Parameter Lock");
    closeMenu();
}

TEST_F (EditorInARealWindow, AStateRestoredWhileTheEditorIsOnScreenShowsItsPadlocksAndPresetAtEveryScale)
{
    ASSERT_TRUE (screenshotFolder().createDirectory());
    const auto dark = juce::File (korvo::SystemFolders::getDocumentsPath()).getChildFile ("Velmora/Presets/Tarnwell/Dark.vlp");
    ASSERT_TRUE (dark.getParentDirectory().createDirectory());
    ASSERT_EQ (processor->savePreset (dark), "");

    auto stateWith = [this] (const juce::String& locks, const juce::String& preset)
    {
        auto element = processor->createStateXml();
        element->setAttribute ("ParameterLock", locks);
        element->setAttribute ("Preset", preset);
        juce::MemoryBlock state;
        juce::AudioProcessor::copyXmlToBinary (*element, state);
        return state;
    };
    const auto before = stateWith ("Bypass", "Init");
    const auto after = stateWith ("Mix|Filter Impedance|Extra HP|Bypass", dark.getFullPathName());

    for (const double scale : { 0.5, 1.0, 2.0 })
    {
        SCOPED_TRACE (scale);
        processor->setStateInformation (before.getData(), (int) before.getSize());
        openEditor (scale);
        auto& w = window();
        const auto padlockArea = w.localAreaToGlobal (w.mixKnob.lockIndicator.getBounds());
        const auto unlocked = realinput::grab (padlockArea);

        // The host restores (from its own thread too: the window's threaded tests); the window's
        // refresh brings it to the screen.
        processor->setStateInformation (after.getData(), (int) after.getSize());

        EXPECT_TRUE (uitest::pumpUntil ([&] { return shareOfDifferentPixels (realinput::grab (padlockArea), unlocked) > 0.2; }, waitMs))
            << "the Mix knob's padlock shows on the screen";
        EXPECT_TRUE (w.impedanceKnob.lockIndicator.isShowing());
        EXPECT_TRUE (w.extraHPSwitch.lockIndicator.isShowing());
        EXPECT_EQ (w.presetBox.getShownName(), "Dark");
        ASSERT_TRUE (uitest::pumpUntil ([this] { return screenMatchesEditor (grabVisiblePart()); }, waitMs));
        savePng (grabVisiblePart(), "editor-" + scaleName (scale) + "-restored-locks.png");
    }
}
