/*
 * Implements the test host's editor window on Xlib. The constructor opens its own connection, then
 * creates, names, places and maps a top-level window, and waits until the window is viewable; it
 * leaves window at 0 when any step fails. Queries run on the same connection. waitFor polls a
 * condition every 5 ms, and IgnoredErrors installs a handler that returns 0 for the length of a
 * child listing.
 */
#include "support/clap/ClapParentWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <optional>
#include <thread>

namespace tarnwell::clap
{

namespace
{
    // A child window can go between listing it and asking about it: that error is expected.
    struct IgnoredErrors
    {
        IgnoredErrors() : previous (XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; })) {}
        ~IgnoredErrors() { XSetErrorHandler (previous); }
        XErrorHandler previous;
    };

    // The condition is tried before the clock is read, so one that already holds returns true at
    // once. Otherwise the result is false once more than timeoutMs has passed, 20 s by default.
    template <typename Condition>
    bool waitFor (Condition&& condition, int timeoutMs = 20000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);

        while (! condition())
        {
            if (std::chrono::steady_clock::now() > end)
                return false;

            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }

        return true;
    }
}

const juce::Colour ClapParentWindow::background { 0xff505a64 };

ClapParentWindow::ClapParentWindow (int width, int height, const char* title, juce::Point<int> topLeft, XErrors errorsToUse)
    : errors (errorsToUse)
{
    // Without a display, both display and window stay null, so isOpen is false and the destructor
    // does nothing.
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty() || (display = XOpenDisplay (nullptr)) == nullptr)
        return;

    // As hosts' toolkits do, the process goes on after an X error: a plug-in may still ask about
    // a window the host has already closed. Xlib's own handler would end the process.
    if (errors == XErrors::ignored)
    {
        // A function-local static is initialised only once per process. So only the first window
        // with ignored errors installs this handler, and none restores the old one.
        static const auto hostHandler = XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
        juce::ignoreUnused (hostHandler);
    }

    const auto screen = DefaultScreen (display);
    // The alpha byte is dropped and the remaining RGB bits are used as the pixel value.
    const auto colour = (unsigned long) (background.getARGB() & 0xffffff);
    window = XCreateSimpleWindow (display, RootWindow (display, screen), topLeft.x, topLeft.y, (unsigned int) width, (unsigned int) height,
                                  0, BlackPixel (display, screen), colour);
    XStoreName (display, window, title);

    // Placed where the test asks, so that the whole window stays on the screen.
    XSizeHints hints {};
    hints.flags = USPosition | PPosition;
    hints.x = topLeft.x;
    hints.y = topLeft.y;
    XSetWMNormalHints (display, window, &hints);

    XMapWindow (display, window);
    XSync (display, False);

    const auto viewable = waitFor ([this]
    {
        XWindowAttributes attributes {};
        return XGetWindowAttributes (display, window, &attributes) != 0 && attributes.map_state == IsViewable;
    });

    // If the window never became viewable in time, it is destroyed and window is reset to 0, so
    // isOpen reports the failure.
    if (! viewable)
    {
        XDestroyWindow (display, window);
        XSync (display, False);
        window = 0;
    }
}

ClapParentWindow::~ClapParentWindow()
{
    if (display == nullptr)
        return;

    if (window != 0)
        XDestroyWindow (display, window);

    XCloseDisplay (display);
}

clap_window_t ClapParentWindow::handle() const noexcept
{
    clap_window_t handle {};
    handle.api = CLAP_WINDOW_API_X11;
    handle.x11 = window;
    return handle;
}

bool ClapParentWindow::resize (int width, int height)
{
    XResizeWindow (display, window, (unsigned int) width, (unsigned int) height);
    XSync (display, False);
    return waitFor ([&] { return size() == juce::Rectangle<int> (width, height); });
}

juce::Rectangle<int> ClapParentWindow::size() const
{
    XWindowAttributes attributes {};
    XGetWindowAttributes (display, window, &attributes);
    return { attributes.width, attributes.height };
}

juce::Rectangle<int> ClapParentWindow::screenArea() const
{
    int x = 0, y = 0;
    ::Window child = 0;
    // Mapping the window's origin into root-window coordinates gives where its inside starts on
    // the screen.
    XTranslateCoordinates (display, window, DefaultRootWindow (display), 0, 0, &x, &y, &child);
    return size().withPosition (x, y);
}

std::vector<ClapParentWindow::Child> ClapParentWindow::children() const
{
    std::vector<Child> found;
    ::Window root = 0, parent = 0, *list = nullptr;
    unsigned int count = 0;
    // A host that keeps Xlib's handler asks only while nothing closes a window inside its own.
    std::optional<IgnoredErrors> ignored;

    if (errors == XErrors::ignored)
        ignored.emplace();

    // Syncing first makes the server finish this connection's earlier requests before the tree is
    // read.
    XSync (display, False);

    if (XQueryTree (display, window, &root, &parent, &list, &count) == 0)
        return found;

    for (unsigned int i = 0; i < count; ++i)
    {
        XWindowAttributes attributes {};

        // A child that went away after XQueryTree fails this call and is left out. An unviewable
        // child still counts as mapped.
        if (XGetWindowAttributes (display, list[i], &attributes) != 0)
            found.push_back ({ list[i], { attributes.x, attributes.y, attributes.width, attributes.height },
                               attributes.map_state != IsUnmapped });
    }

    if (list != nullptr)
        XFree (list);

    // Syncing again before ignored goes out of scope delivers any errors from these queries to the
    // ignoring handler rather than the previous one.
    XSync (display, False);
    return found;
}

} // namespace tarnwell::clap
