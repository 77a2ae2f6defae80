// The plug-in window's own About panel and its bubble, in a real processor's editor in a real
// window, at the editor's smallest, normal and largest scale: the pictures land in
// build/test/screenshots.

#include "processor/Tarnwell.h"
#include "support/OnScreenTest.h"
#include "support/TestSupport.h"
#include "support/UiTestSupport.h"

#include <gtest/gtest.h>

using uitest::ScreenWindow;

using AboutWindowOnScreen = uitest::OnScreenTest;

TEST_P (AboutWindowOnScreen, ThePanelItsBubbleAndClosing)
{
    const auto scale = GetParam();
    tarnwell::test::CleanMakerFolder clean;
    Tarnwell processor;
    ScreenWindow window (processor, scale);
    auto& about = window.pluginWindow().aboutWindow;

    about.show();
    ASSERT_TRUE (fadedIn (about));
    auto shot = window.screenshot();
    ScreenWindow::saveScreenshot (shot, "about-" + scaleName (scale));
    EXPECT_GT (shot.getPixelAt (juce::roundToInt (390.0f * scale), juce::roundToInt (300.0f * scale)).getBrightness(), 0.7f);

    // The fourth press on the logo brings the bubble.
    for (int i = 0; i < 4; ++i)
        window.click ({ 500, 40 });

    ASSERT_TRUE (fadedIn (about.bubble));
    shot = window.screenshot();
    ScreenWindow::saveScreenshot (shot, "about-bubble-" + scaleName (scale));
    EXPECT_TRUE (about.isVisible());

    // A press on the bubble sends it away and keeps the panel; a press beside the panel closes it.
    window.click ({ 500, 15 + 78 + 19 });
    EXPECT_FALSE (about.bubble.isVisible());
    EXPECT_TRUE (about.isVisible());

    window.click ({ 100, 200 });
    EXPECT_FALSE (about.isVisible());
}

INSTANTIATE_TEST_SUITE_P (Scales, AboutWindowOnScreen, testing::Values (0.5f, 1.0f, 2.0f));
