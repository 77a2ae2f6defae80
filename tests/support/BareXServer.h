#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>
#include <string>
#include <vector>

// An X server without a window manager, as a host on a bare Xvfb meets it. The tests that need
// one run under tests/support/run-on-bare-x-server, which starts a server of their own for them;
// these helpers look at it through short connections of their own, and never change Xlib's
// process-wide error handler, so that any X error a test provokes still ends the process.
namespace barexserver
{
    // Why this program cannot run a test on a bare server of its own: not run under the
    // wrapper, or no Xvfb on this machine. Nothing when it can.
    std::optional<std::string> reasonToSkip();

    // True while the server knows none of the names that a window manager makes and that JUCE
    // looks up only if they exist (WM_PROTOCOLS, WM_STATE, _NET_WM_STATE and the others): as a
    // fresh server without a window manager is, and as it is again after it has reset.
    bool lacksTheWindowManagersNames();

    // True when Xlib's own error handler is the process's, the one that ends the process.
    bool keepsXlibsErrorHandler();

    struct Window
    {
        unsigned long id, parent;
        juce::Rectangle<int> bounds;    // within the parent
        bool viewable;                  // mapped, and so are all its ancestors
    };

    // Every window inside this one, at any depth, parents before their children. The window must
    // exist, and nothing may destroy one inside it while this runs.
    std::vector<Window> windowsInside (unsigned long window);
}
