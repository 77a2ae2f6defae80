#pragma once

#include "support/ScreenWindow.h"
#include "support/UiTestSupport.h"

#include <gtest/gtest.h>

namespace uitest
{
    /** Tests that open a real window, once per editor scale (the parameter); skipped without a display. */
    class OnScreenTest : public testing::TestWithParam<float>
    {
    protected:
        void SetUp() override
        {
            if (! ScreenWindow::displayAvailable())
                GTEST_SKIP() << "no display";
        }

        /** "0.5x", "1x", "2x": for the screenshots' names. */
        static juce::String scaleName (float scale) { return juce::String (scale, 1).replace (".0", "") + "x"; }

        /** Waits until the component has faded in completely. */
        static bool fadedIn (juce::Component& c)
        {
            return pumpUntil ([&] { return c.isVisible() && c.getAlpha() == 1.0f; }, 20000);
        }
    };
}
