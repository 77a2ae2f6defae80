#include "platform/WindowsHeaders.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_audio_plugin_client/utility/juce_WindowsHooks.h>

#include "formats/clap/ClapGui.h"

/** On Windows the host's main thread, with its own message pump, is JUCE's message thread
    already, and serves the editor's window inside the host's. While the editor exists, JUCE's
    hooks on that thread pass the mouse wheel and the keys the host's pump would keep to it, as
    JUCE's own plug-in clients do. */
struct ClapGui::Platform
{
    juce::WindowsHooks hooks;
};

void ClapGui::PlatformDeleter::operator() (Platform* p) const noexcept
{
    delete p;
}

const char* ClapGui::windowApi() noexcept
{
    return CLAP_WINDOW_API_WIN32;
}

bool ClapGui::usesHostTimersAndFds() noexcept
{
    return false;
}

void* ClapGui::nativeParent (const clap_window_t& window) noexcept
{
    return window.win32;
}

// Win32 calls act at once.
void ClapGui::sendWindowRequests() noexcept {}

bool ClapGui::startEvents()
{
    platform.reset (new Platform());
    return true;
}

void ClapGui::onTimer (clap_id) {}

void ClapGui::onFd (int, clap_posix_fd_flags_t) {}
