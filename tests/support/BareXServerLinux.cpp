/*
 * Implements the bare X server helpers with Xlib. Every query opens its own Connection to the
 * display and closes it on return, so calls share no state with each other or with JUCE's
 * connection. reasonToSkip reads only the environment variable that the wrapper script sets. The
 * other queries return false or an empty list when no display can be opened.
 */
#include "support/BareXServer.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace barexserver
{
    namespace
    {
        // The names JUCE reads only if they exist, which only a window manager makes.
        constexpr const char* windowManagersNames[] { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING",
                                                      "WM_CHANGE_STATE", "WM_STATE",
                                                      "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN" };

        struct Connection
        {
            // XOpenDisplay with no name uses the DISPLAY environment variable; each caller checks
            // for a null display.
            Connection() : display (XOpenDisplay (nullptr)) {}
            ~Connection() { if (display != nullptr) XCloseDisplay (display); }
            Display* const display;
        };

        const char* wrapperState()
        {
            const auto* state = std::getenv ("TARNWELL_BARE_X_SERVER");
            return state != nullptr ? state : "";
        }
    }

    std::optional<std::string> reasonToSkip()
    {
        if (std::strcmp (wrapperState(), "missing") == 0)
            return "no Xvfb on this machine to start an X server without a window manager";

        if (std::strcmp (wrapperState(), "started") != 0)
            return "runs on an X server of its own without a window manager: ctest runs it under tests/support/run-on-bare-x-server";

        return std::nullopt;
    }

    bool lacksTheWindowManagersNames()
    {
        const Connection connection;

        if (connection.display == nullptr)
            return false;

        for (const auto* name : windowManagersNames)
            if (XInternAtom (connection.display, name, True) != None)
                return false;

        return true;
    }

    bool keepsXlibsErrorHandler()
    {
        // Setting none puts Xlib's own handler in place and hands back the one that was there;
        // setting that one again hands back Xlib's own. The two agree only when Xlib's own was set.
        const auto current = XSetErrorHandler (nullptr);
        const auto xlibsOwn = XSetErrorHandler (current);
        return current == xlibsOwn;
    }

    std::vector<Window> windowsInside (unsigned long window)
    {
        std::vector<Window> found;
        const Connection connection;

        if (connection.display == nullptr)
            return found;

        // A stack of windows still to list: each child is recorded before it is pushed, so every
        // parent appears before its children.
        std::vector<::Window> toVisit { (::Window) window };

        while (! toVisit.empty())
        {
            const auto parent = toVisit.back();
            toVisit.pop_back();

            ::Window root = 0, itsParent = 0, *children = nullptr;
            unsigned int count = 0;

            if (XQueryTree (connection.display, parent, &root, &itsParent, &children, &count) == 0)
                continue;

            // Frees the child list with XFree on every path out of this iteration.
            const std::unique_ptr<::Window, int (*) (void*)> list (children, XFree);

            for (unsigned int i = 0; i < count; ++i)
            {
                XWindowAttributes attributes {};

                // A child that vanished since XQueryTree is skipped, and so is everything inside
                // it.
                if (XGetWindowAttributes (connection.display, children[i], &attributes) == 0)
                    continue;

                found.push_back ({ children[i], parent, { attributes.x, attributes.y, attributes.width, attributes.height },
                                   attributes.map_state == IsViewable });
                toVisit.push_back (children[i]);
            }
        }

        return found;
    }
}
