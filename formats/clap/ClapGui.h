#pragma once

#include "formats/clap/ClapApi.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/** The gui extension of one plug-in instance: the processor's own editor, embedded in a window
    of the host's through the system's window API ("x11" on Linux, "win32" on Windows), sized
    as the editor's constrainer allows.

    Everything here runs on the host's main thread, and the editor lives there too: from create
    to destroy the host's main thread is JUCE's message thread. How JUCE's events reach it is the
    platform's business. On Linux the host's loop drives them: the module's own message thread
    stops, JUCE's file descriptors go to the host (posix-fd-support) and, when the host cannot
    watch them, a host timer (timer-support) empties JUCE's queue; destroy hands the events back
    to the module's thread. On Windows the host's own message pump serves JUCE's windows.

    Sizes are the window system's pixels: the editor's size times the scale its window is
    drawn at. The editor's own size changes (its resize corner) go to the host as requests; a
    refused one puts the editor back. */
class ClapGui
{
public:
    /** takesMessageThread: whether the module runs a message thread of its own that the host's
        loop replaces while the editor is open (a program that already runs JUCE keeps its own). */
    ClapGui (juce::AudioProcessor& processor, const clap_host_t& host, bool takesMessageThread);
    ~ClapGui();

    /** The gui extension and those the platform's event loop is served through (timer-support,
        posix-fd-support on Linux); null for any other id. */
    static const void* extension (const char* id);

    /** Embedded windows of the system's own window API. */
    static bool isApiSupported (const char* api, bool floating);

    /** Makes the editor; false when the host could not serve its events, or the editor exists. */
    bool create (const char* api, bool floating);
    void destroy();

    bool getSize (uint32_t& width, uint32_t& height) const;
    bool canResize() const;
    bool getResizeHints (clap_gui_resize_hints_t& hints) const;
    /** The size the editor would take that comes closest to, and fits in, the one given. */
    bool adjustSize (uint32_t& width, uint32_t& height) const;
    /** Gives the editor the closest size it can take; true when that is the size asked for. */
    bool setSize (uint32_t width, uint32_t height);

    bool setParent (const clap_window_t& window);
    bool show();
    bool hide();

    /** The host's calls back into the event loop (Linux). */
    void onTimer (clap_id timer);
    void onFd (int fd, clap_posix_fd_flags_t flags);

    /** The editor while it exists. */
    juce::AudioProcessorEditor* getEditor() const noexcept { return editor.get(); }

private:
    struct Callbacks;
    struct Frame;

    // The platform's part (ClapGuiLinux.cpp, ClapGuiWindows.cpp): the window API, the host's
    // window handle, and how JUCE's events are served while the editor exists.
    struct Platform;
    struct PlatformDeleter { void operator() (Platform*) const noexcept; };

    static const char* windowApi() noexcept;
    static bool usesHostTimersAndFds() noexcept;
    static void* nativeParent (const clap_window_t& window) noexcept;
    /** Sends the window system what JUCE asked of it: JUCE leaves that to its own event loop,
        which the host's loop replaces. */
    static void sendWindowRequests() noexcept;
    bool startEvents();

    juce::Rectangle<int> fit (juce::Rectangle<int> wanted) const;
    double pixelScale() const;
    juce::Rectangle<int> toLogical (uint32_t width, uint32_t height) const;
    void toPixels (juce::Rectangle<int> size, uint32_t& width, uint32_t& height) const;
    void editorResized();

    juce::AudioProcessor& processor;
    const clap_host_t& host;
    const bool takesMessageThread;
    const clap_host_gui_t* hostGui = nullptr;

    std::unique_ptr<Platform, PlatformDeleter> platform;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<Frame> frame;

    JUCE_DECLARE_NON_COPYABLE (ClapGui)
};
