/*
 * Drives the X display through the XTest extension for the screen tests. The constructor opens the
 * default display and keeps it only when XTest is present, so callers check isOpen() before
 * moveTo, click or grab, which use the display without checking. Each fake event is flushed and
 * then followed by pumpFor, so the program's message loop handles it before the next step. grab
 * reads the root window's pixels, so it shows what is really on the screen, overlapping windows
 * included.
 */
#include "support/RealScreen.h"
#include "support/UiTestSupport.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace uitest
{
    namespace
    {
        Display* asDisplay (void* display) { return static_cast<Display*> (display); }
    }

    RealScreen::RealScreen()
    {
        int eventBase = 0, errorBase = 0, major = 0, minor = 0;

        if (auto* opened = XOpenDisplay (nullptr))
        {
            // Without XTest no fake events can be sent, so the connection is closed and display
            // stays null.
            if (XTestQueryExtension (opened, &eventBase, &errorBase, &major, &minor))
                display = opened;
            else
                XCloseDisplay (opened);
        }
    }

    RealScreen::~RealScreen()
    {
        if (display != nullptr)
            XCloseDisplay (asDisplay (display));
    }

    void RealScreen::moveTo (juce::Point<int> screenPosition)
    {
        // Screen -1 is the current screen, and CurrentTime sends the event without delay.
        XTestFakeMotionEvent (asDisplay (display), -1, screenPosition.x, screenPosition.y, CurrentTime);
        XFlush (asDisplay (display));
        pumpFor (150);
    }

    void RealScreen::click (juce::Point<int> screenPosition)
    {
        moveTo (screenPosition);
        // Button 1 is the left button; True presses it and False releases it, with a short pump
        // between the two so the press is seen on its own.
        XTestFakeButtonEvent (asDisplay (display), 1, True, CurrentTime);
        XFlush (asDisplay (display));
        pumpFor (80);
        XTestFakeButtonEvent (asDisplay (display), 1, False, CurrentTime);
        XFlush (asDisplay (display));
        pumpFor (150);
    }

    juce::Image RealScreen::grab (juce::Rectangle<int> area)
    {
        auto* x = asDisplay (display);
        // Waits until the server has handled all earlier requests, so drawing that is still
        // pending shows in the grab.
        XSync (x, False);

        // Only what is on the screen can be grabbed.
        const auto screenArea = area.getIntersection ({ DisplayWidth (x, DefaultScreen (x)), DisplayHeight (x, DefaultScreen (x)) });

        if (screenArea.isEmpty())
            return {};

        auto* image = XGetImage (x, DefaultRootWindow (x), screenArea.getX(), screenArea.getY(),
                                 (unsigned int) screenArea.getWidth(), (unsigned int) screenArea.getHeight(), AllPlanes, ZPixmap);

        if (image == nullptr)
            return {};

        juce::Image result (juce::Image::RGB, screenArea.getWidth(), screenArea.getHeight(), false);

        for (int py = 0; py < screenArea.getHeight(); ++py)
            for (int px = 0; px < screenArea.getWidth(); ++px)
            {
                const auto pixel = XGetPixel (image, px, py);
                // Red, green and blue come from bits 16 to 23, 8 to 15 and 0 to 7; for example
                // 0x336699 gives red 0x33, green 0x66 and blue 0x99.
                result.setPixelAt (px, py, juce::Colour ((juce::uint8) ((pixel >> 16) & 0xff), (juce::uint8) ((pixel >> 8) & 0xff),
                                                         (juce::uint8) (pixel & 0xff)));
            }

        // Frees the X image and its pixel data, which were only needed for the copy.
        XDestroyImage (image);
        return result;
    }
}
