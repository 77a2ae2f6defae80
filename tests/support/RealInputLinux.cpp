/*
 * Drives real input and reads back the screen through a second X connection of the test's own,
 * using the XTest extension to fake pointer motion, buttons and keys. Every function fetches the
 * shared connection and does nothing, or reports false or an empty image, when no display could be
 * opened. Each request is followed by XSync so the server has handled it before the caller looks
 * for its effect. The window checks map a JUCE component to its top-level peer's native X window.
 */
#include "support/RealInput.h"
#include "support/UiTestSupport.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace realinput
{
    namespace
    {
        // A connection of the test's own, beside JUCE's; every request is flushed and waited for,
        // so the server has acted on it before the test goes on.
        struct Connection
        {
            // The display is only opened when DISPLAY is set; otherwise it stays null for the life
            // of the program.
            Connection() : display (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty() ? XOpenDisplay (nullptr) : nullptr) {}
            ~Connection() { if (display != nullptr) XCloseDisplay (display); }
            Display* display;
        };

        Display* display()
        {
            // Opened on first use and closed when the program exits.
            static Connection connection;
            return connection.display;
        }
    }

    void setKey (const char* name, bool down)
    {
        if (auto* d = display())
        {
            // The name is turned into a keysym and then into this keyboard's keycode, since XTest
            // sends keycodes.
            XTestFakeKeyEvent (d, XKeysymToKeycode (d, XStringToKeysym (name)), down ? True : False, CurrentTime);
            XSync (d, False);
        }
    }

    void setButton (int which, bool down)
    {
        if (auto* d = display())
        {
            XTestFakeButtonEvent (d, (unsigned int) which, down ? True : False, CurrentTime);
            XSync (d, False);
        }
    }

    bool available()
    {
        auto* d = display();
        int eventBase = 0, errorBase = 0, major = 0, minor = 0;
        return d != nullptr && XTestQueryExtension (d, &eventBase, &errorBase, &major, &minor);
    }

    void moveTo (juce::Point<int> p)
    {
        if (auto* d = display())
        {
            // Screen -1 means the current screen; the position is in root coordinates.
            XTestFakeMotionEvent (d, -1, p.x, p.y, CurrentTime);
            XSync (d, False);
        }
    }

    juce::Image grab (juce::Rectangle<int> area)
    {
        auto* d = display();
        if (d == nullptr)
            return {};

        // Only the part on the screen can be read: the server refuses an area that leaves it.
        const auto screen = DefaultScreen (d);
        // The screen rectangle starts at 0,0, so an area partly off the left or top edge is cut
        // there too.
        area = area.getIntersection ({ DisplayWidth (d, screen), DisplayHeight (d, screen) });

        if (area.isEmpty())
            return {};

        auto* x = XGetImage (d, DefaultRootWindow (d), area.getX(), area.getY(),
                             (unsigned int) area.getWidth(), (unsigned int) area.getHeight(), AllPlanes, ZPixmap);
        if (x == nullptr)
            return {};

        juce::Image image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
        for (int row = 0; row < area.getHeight(); ++row)
        {
            for (int column = 0; column < area.getWidth(); ++column)
            {
                const auto pixel = XGetPixel (x, column, row);
                // Each colour is masked out and shifted down by 16, 8 or 0 bits: a pixel 0x336699
                // gives red 0x33, green 0x66 and blue 0x99.
                image.setPixelAt (column, row, juce::Colour ((juce::uint8) ((pixel & x->red_mask) >> 16),
                                                             (juce::uint8) ((pixel & x->green_mask) >> 8),
                                                             (juce::uint8) (pixel & x->blue_mask)));
            }
        }

        XDestroyImage (x);
        return image;
    }

    bool isViewable (const juce::Component& component)
    {
        auto* d = display();
        auto* peer = component.getTopLevelComponent()->getPeer();
        if (d == nullptr || peer == nullptr)
            return false;

        XWindowAttributes attributes {};
        // IsViewable needs the window and all its ancestors mapped, not just the window itself.
        return XGetWindowAttributes (d, (::Window) (juce::pointer_sized_uint) peer->getNativeHandle(), &attributes) != 0
            && attributes.map_state == IsViewable;
    }

    bool makeThisTheActiveApplication()
    {
        auto* d = display();
        // When already active, or without a display, the current state is returned without a new
        // window.
        if (d == nullptr || juce::Process::isForegroundProcess())
            return juce::Process::isForegroundProcess();

        // JUCE counts its program active from the moment one of its windows hears that it has
        // the focus: an unmapped window of ours hears it, and no other window loses the focus.
        juce::Component listener;
        listener.setBounds (0, 0, 1, 1);
        listener.addToDesktop (juce::ComponentPeer::windowIsTemporary);

        if (auto* peer = listener.getPeer())
        {
            XEvent event {};
            event.xfocus.type = FocusIn;
            event.xfocus.display = d;
            event.xfocus.window = (::Window) (juce::pointer_sized_uint) peer->getNativeHandle();
            event.xfocus.mode = NotifyNormal;
            event.xfocus.detail = NotifyNonlinear;
            XSendEvent (d, event.xfocus.window, False, FocusChangeMask, &event);
            XSync (d, False);

            // Waits up to 10 seconds for JUCE to handle the event before the helper window is
            // removed.
            uitest::pumpUntil ([] { return juce::Process::isForegroundProcess(); }, 10000);
        }

        listener.removeFromDesktop();
        return juce::Process::isForegroundProcess();
    }

    bool isPlaced (const juce::Component& component)
    {
        auto* d = display();
        auto* peer = component.getTopLevelComponent()->getPeer();
        if (d == nullptr || peer == nullptr || ! isViewable (component))
            return false;

        const auto window = (::Window) (juce::pointer_sized_uint) peer->getNativeHandle();
        XWindowAttributes attributes {};
        int x = 0, y = 0;
        ::Window child = 0;
        // The window's origin is translated into root coordinates and must equal the peer's bounds
        // exactly, together with its width and height.
        return XGetWindowAttributes (d, window, &attributes) != 0
            && XTranslateCoordinates (d, window, DefaultRootWindow (d), 0, 0, &x, &y, &child)
            && peer->getBounds() == juce::Rectangle<int> (x, y, attributes.width, attributes.height);
    }

    namespace
    {
        int ignoreError (Display*, XErrorEvent*) { return 0; }

        // Sends an Expose covering the whole window, then does the same for each child, depth
        // first; a window whose attributes can no longer be read ends the walk at that branch.
        void sendExpose (Display* d, ::Window window)
        {
            XWindowAttributes attributes {};

            if (XGetWindowAttributes (d, window, &attributes) == 0)
                return;

            XEvent event {};
            event.xexpose.type = Expose;
            event.xexpose.display = d;
            event.xexpose.window = window;
            event.xexpose.width = attributes.width;
            event.xexpose.height = attributes.height;
            XSendEvent (d, window, False, ExposureMask, &event);

            ::Window root = 0, parent = 0, *children = nullptr;
            unsigned int count = 0;

            if (XQueryTree (d, window, &root, &parent, &children, &count) != 0)
            {
                for (unsigned int i = 0; i < count; ++i)
                    sendExpose (d, children[i]);

                // The list of children from XQueryTree is the caller's to free.
                if (children != nullptr)
                    XFree (children);
            }
        }
    }

    void askToPaint (const juce::Component& component)
    {
        auto* d = display();
        auto* peer = component.getTopLevelComponent()->getPeer();
        if (d == nullptr || peer == nullptr)
            return;

        // A window of the tree may go while it is walked: that is no error of the test's.
        XSync (d, False);
        // The sync just before this delivers errors of earlier requests to the old handler; the
        // next one makes the errors of the sent events arrive while ignoreError is set, before the
        // old handler is put back.
        const auto previous = XSetErrorHandler (ignoreError);
        sendExpose (d, (::Window) (juce::pointer_sized_uint) peer->getNativeHandle());
        XSync (d, False);
        XSetErrorHandler (previous);
    }
}
