#pragma once

namespace korvo
{

/** What the plug-in asks of the system's window system before JUCE puts an editor's window on
    it. The only code that knows the window system: each system has its own source file. */
class SystemWindows
{
public:
    /** Readies the window system for the editor's windows: call on the message thread when an
        editor is made, before its window goes on the desktop.

        Linux: JUCE reads a few names (X atoms) only if they already exist on the X server, where
        a window manager makes them, and sends the ones it did not find as 0 in its requests. A
        server without a window manager refuses such a request, and Xlib's default error handler,
        which belongs to the host and which a plug-in leaves alone, then ends the host's process.
        The names are made here, on JUCE's own connection, so that they last as long as JUCE's
        windows do, and JUCE is given them. Windows: nothing to do. */
    static void prepareForEditor();

    SystemWindows() = delete;
};

} // namespace korvo
