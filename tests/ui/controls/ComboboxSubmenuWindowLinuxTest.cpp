// The preset browser in a real window on the (virtual) screen, clicked with the real pointer at
// the editor's three scales, and photographed for people to look at.

#include "ui/controls/ComboboxSubmenu.h"

#include "support/BrowserTestSupport.h"
#include "support/RealInput.h"

#include <gtest/gtest.h>

using browsertest::BrowserFixture;
using browsertest::presetsFolder;

namespace
{
    // The real pointer, with time for the program to see each step.
    namespace pointer
    {
        void moveTo (juce::Point<int> screenPosition)
        {
            realinput::moveTo (screenPosition);
            uitest::pumpFor (150);
        }

        void click (juce::Point<int> screenPosition)
        {
            moveTo (screenPosition);
            realinput::pressButton (1);
            uitest::pumpFor (80);
            realinput::releaseButton (1);
            uitest::pumpFor (150);
        }
    }

    // A piece of the plug-in window around the preset box, drawn at the editor's scale: the
    // top bar's dark panel and room below it for the menu.
    class TopBarPiece : public juce::Component
    {
    public:
        static constexpr int designWidth = 620, designHeight = 330;

        void paint (juce::Graphics& g) override
        {
            g.fillAll (juce::Colour (0xff2c2c2d));
            g.setColour (juce::Colour (0xff232323));
            g.fillRoundedRectangle (juce::Rectangle<float> (178.0f, 8.0f, 322.0f, 29.0f), 3.0f);
            g.setColour (juce::Colour (0xff0a0a0b));
            g.drawRoundedRectangle (juce::Rectangle<float> (178.5f, 8.5f, 321.0f, 28.0f), 3.0f, 1.0f);
        }
    };

    class RealWindow
    {
    public:
        RealWindow (korvo::ComboboxSubmenu& b, juce::LookAndFeel& lookAndFeel, float s) : box (b), scale (s)
        {
            piece.setSize (TopBarPiece::designWidth, TopBarPiece::designHeight);
            piece.addAndMakeVisible (box);
            box.setBounds (201, 9, 202, 25);
            piece.setTransform (juce::AffineTransform::scale (scale));
            frame.addAndMakeVisible (piece);
            frame.setSize (juce::roundToInt (TopBarPiece::designWidth * scale), juce::roundToInt (TopBarPiece::designHeight * scale));
            frame.setLookAndFeel (&lookAndFeel);
            frame.addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
            frame.setTopLeftPosition (60, 60);
            frame.setVisible (true);

            // Mapped, placed where JUCE has it, and painted: the corner shows the piece's
            // background. Asked of the server on the test's own connection alone: a question on
            // JUCE's can leave the window's call to paint unread.
            onScreen = realinput::waitUntilShown (frame, [&]
            {
                if (! realinput::isPlaced (frame))
                    return false;

                const auto corner = realinput::grab (frame.getScreenBounds().withSize (4, 4));
                return corner.isValid() && uitest::sameColour (corner.getPixelAt (2, 2), juce::Colour (0xff2c2c2d), 2);
            });
            uitest::pumpFor (100);
        }

        ~RealWindow()
        {
            juce::PopupMenu::dismissAllActiveMenus();
            uitest::pumpFor (100);
            frame.setLookAndFeel (nullptr);
            piece.removeChildComponent (&box);
            frame.removeFromDesktop();
        }

        juce::Point<int> screenCentreOf (juce::Component& c) const { return c.getScreenBounds().getCentre(); }

        juce::Component* menu (bool deepest = false) { return browsertest::findMenuWindowIn (piece, deepest); }

        // The deepest menu, once it is mapped and so takes the pointer.
        juce::Component* menuOnScreen (bool deepest = false)
        {
            auto* m = menu (deepest);
            return m != nullptr && realinput::isViewable (*m) ? m : nullptr;
        }

        korvo::ComboboxSubmenu& box;
        float scale;
        bool onScreen = false;
        juce::Component frame;
        TopBarPiece piece;
    };

    juce::String scaleName (float scale) { return juce::String (scale, 1).replace (".0", "") + "x"; }
}

TEST_F (BrowserFixture, InARealWindowTheRealPointerOpensTheMenuAndChoosesAtEveryScale)
{
    if (! uitest::hasDisplay() || ! realinput::available())
        GTEST_SKIP() << "a real window needs a screen";

    preset ("Bass/Deep.vlp", 0.15f);
    preset ("Bass/Sub.vlp", 0.2f);
    preset ("Bass/Dusty Old Tape/Hiss.vlp", 0.25f);
    preset ("Keys/Organ.vlp", 0.3f);
    preset ("Bright.vlp", 0.85f);
    preset ("Warm Pad.vlp", 0.4f);
    presetsFolder().getChildFile ("Empty").createDirectory();
    box.showPresetName (presetsFolder().getChildFile ("Warm Pad.vlp").getFullPathName(), true);
    int loads = 0;

    for (const float scale : { 1.0f, 0.5f, 2.0f })
    {
        SCOPED_TRACE (scaleName (scale));
        RealWindow real (box, *processor.lookAndFeel, scale);
        const auto bounds = real.frame.getScreenBounds();
        // Kept before the window is checked, so that a failure leaves its own picture.
        browsertest::saveScreenshot (realinput::grab (bounds), "browser-closed-" + scaleName (scale) + ".png");
        ASSERT_TRUE (real.onScreen);

        pointer::click (real.screenCentreOf (box));
        ASSERT_TRUE (uitest::pumpUntil ([&] { return real.menuOnScreen() != nullptr; }, 20000));
        auto* menu = real.menu();

        // Items stand 24 high at the window's own scale, and the menu is at least as wide as the box.
        auto* bass = menu->getChildComponent (0);
        EXPECT_NEAR (bass->getScreenBounds().getHeight(), 24.0f * scale, 1.0f);
        EXPECT_GE (menu->getScreenBounds().getWidth(), box.getScreenBounds().getWidth() - 1);

        browsertest::saveScreenshot (realinput::grab (bounds), "browser-menu-" + scaleName (scale) + ".png");

        // Rest on "Bass" until its sub-menu opens, then click "Sub" in it.
        pointer::moveTo (real.screenCentreOf (*bass));
        ASSERT_TRUE (uitest::pumpUntil ([&] { return real.menuOnScreen (true) != nullptr && real.menu (true) != menu; }, 20000));
        auto* subMenu = real.menu (true);
        uitest::pumpFor (200);
        browsertest::saveScreenshot (realinput::grab (bounds), "browser-submenu-" + scaleName (scale) + ".png");

        // In "Bass": the folder "Dusty Old Tape" first, then "Deep", then "Sub".
        auto* sub = subMenu->getChildComponent (2);
        pointer::moveTo ({ subMenu->getScreenBounds().getX() + 10, real.screenCentreOf (*bass).y });
        pointer::click (real.screenCentreOf (*sub));

        ASSERT_TRUE (real.menu() == nullptr || uitest::pumpUntil ([&] { return real.menu() == nullptr; }, 20000));
        ASSERT_TRUE (window.waitForLoads (++loads)) << "the click on \"Sub\" chose it";
        EXPECT_EQ (box.getShownName(), "Sub");
        EXPECT_NEAR (processor.mix->getValue(), 0.2f, 1e-6f);

        // Back to "Warm Pad" for the next scale, through the window's own step back.
        for (int step = 0; step < 3; ++step)
        {
            window.selectPreviousPreset();
            ASSERT_TRUE (window.waitForLoads (++loads));
        }

        EXPECT_EQ (box.getShownName(), "Warm Pad");
    }
}

TEST_F (BrowserFixture, InARealWindowAPresetThatCannotBeLoadedIsExplainedInAnAlert)
{
    if (! uitest::hasDisplay() || ! realinput::available())
        GTEST_SKIP() << "a real window needs a screen";

    preset ("Bright.vlp", 0.85f);
    const auto gone = preset ("Gone Tomorrow.vlp", 0.4f);
    box.showProblem = alertOfTheBox;
    box.showPresetName ("", true);

    RealWindow real (box, *processor.lookAndFeel, 1.0f);
    ASSERT_TRUE (real.onScreen);

    pointer::click (real.screenCentreOf (box));
    ASSERT_TRUE (uitest::pumpUntil ([&] { return real.menuOnScreen() != nullptr; }, 20000));
    // A menu takes a click on an item only once it has been open for a moment.
    uitest::pumpFor (300);
    // Gone while the menu is open, as another program may take it.
    gone.deleteFile();
    pointer::click (real.screenCentreOf (*real.menu()->getChildComponent (1)));

    auto findAlert = [] () -> juce::AlertWindow*
    {
        for (int i = juce::Desktop::getInstance().getNumComponents(); --i >= 0;)
            if (auto* alert = dynamic_cast<juce::AlertWindow*> (juce::Desktop::getInstance().getComponent (i)))
                return alert;

        return nullptr;
    };

    // Where the window manager placed it, and JUCE knows where.
    ASSERT_TRUE (uitest::pumpUntil ([&] { return findAlert() != nullptr; }, 20000));
    auto* alert = findAlert();
    ASSERT_TRUE (realinput::waitUntilShown (*alert, [alert] { return realinput::isPlaced (*alert); }, 20000));
    EXPECT_EQ (alert->getName(), "Preset not loaded");
    EXPECT_EQ (alert->getNumButtons(), 1);
    uitest::pumpFor (300);
    browsertest::saveScreenshot (realinput::grab (real.frame.getScreenBounds().getUnion (alert->getScreenBounds()).expanded (10)),
                                 "browser-problem-1x.png");
    EXPECT_NEAR (processor.mix->getValue(), 1.0f, 1e-6f) << "nothing was loaded";

    // Its button closes it.
    juce::Button* ok = nullptr;
    for (auto* child : alert->getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child))
            ok = button;

    ASSERT_NE (ok, nullptr);
    pointer::click (ok->getScreenBounds().getIntersection (alert->getScreenBounds()).getCentre());
    EXPECT_TRUE (uitest::pumpUntil ([&] { return findAlert() == nullptr; }, 20000));
}
