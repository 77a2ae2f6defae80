// JUCE's plug-in message thread needs the X11 declarations.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_audio_plugin_client/utility/juce_LinuxMessageThread.h>
#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include "formats/clap/ClapGui.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace
{
    // Often enough for smooth drawing; hosts allow 30 Hz and more.
    constexpr uint32_t timerPeriodMs = 16;

    // One timer tick dispatches what is ready, and a bounded amount of what that posts in turn.
    constexpr int roundsPerTick = 32;

    template <typename Extension>
    const Extension* hostExtension (const clap_host_t& host, const char* id)
    {
        return host.get_extension != nullptr ? static_cast<const Extension*> (host.get_extension (&host, id)) : nullptr;
    }

    const clap_host_posix_fd_support_t* fdSupportOf (const clap_host_t& host)
    {
        const auto* support = hostExtension<clap_host_posix_fd_support_t> (host, CLAP_EXT_POSIX_FD_SUPPORT);
        return support != nullptr && support->register_fd != nullptr && support->unregister_fd != nullptr ? support : nullptr;
    }

    const clap_host_timer_support_t* timerSupportOf (const clap_host_t& host)
    {
        const auto* support = hostExtension<clap_host_timer_support_t> (host, CLAP_EXT_TIMER_SUPPORT);
        return support != nullptr && support->register_timer != nullptr && support->unregister_timer != nullptr ? support : nullptr;
    }
}

/** JUCE's events served from the host's main thread while the editor exists, as JUCE's own
    plug-in clients do where the host runs the loop: the module's message thread stops and the
    host's main thread becomes JUCE's message thread (shared by the module's open editors; the
    last one to close starts the module's thread again). Each descriptor JUCE watches is handed
    to the host, again whenever JUCE's set changes; a host that cannot take them all calls a
    timer instead, which dispatches whatever is ready. */
struct ClapGui::Platform final : private juce::LinuxEventLoopInternal::Listener,
                                 private juce::AsyncUpdater
{
    Platform (const clap_host_t& hostToUse, bool takesMessageThread)
        : host (hostToUse), fdSupport (fdSupportOf (host)), timerSupport (timerSupportOf (host))
    {
        if (takesMessageThread)
            hostLoop.emplace();

        juce::LinuxEventLoopInternal::registerLinuxEventLoopListener (*this);
        watchDescriptors();
    }

    ~Platform() override
    {
        juce::LinuxEventLoopInternal::deregisterLinuxEventLoopListener (*this);
        cancelPendingUpdate();

        for (auto fd : watched)
            fdSupport->unregister_fd (&host, fd);

        if (timer.has_value())
            timerSupport->unregister_timer (&host, *timer);

        // Last: the module's thread takes JUCE's events back.
        hostLoop.reset();
    }

    /** Whether the host has taken JUCE's events one way or the other. */
    bool served() const noexcept
    {
        return timer.has_value() || (fdSupport != nullptr && ! missedDescriptor);
    }

    void dispatchPending()
    {
        for (int round = 0; round < roundsPerTick && juce::dispatchNextMessageOnSystemQueue (true); ++round)
        {
        }

        sendWindowRequests();
    }

    void dispatch (int fd)
    {
        if (std::binary_search (watched.begin(), watched.end(), fd))
            juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (fd);

        sendWindowRequests();
    }

    const clap_host_t& host;
    const clap_host_posix_fd_support_t* const fdSupport;
    const clap_host_timer_support_t* const timerSupport;
    std::optional<clap_id> timer;

private:
    /** Brings the host's watch list in line with JUCE's (main thread). */
    void watchDescriptors()
    {
        auto wanted = juce::LinuxEventLoopInternal::getRegisteredFds();
        std::sort (wanted.begin(), wanted.end());

        if (fdSupport != nullptr)
        {
            for (auto fd : watched)
                if (! std::binary_search (wanted.begin(), wanted.end(), fd))
                    fdSupport->unregister_fd (&host, fd);

            std::vector<int> nowWatched;

            for (auto fd : wanted)
            {
                if (std::binary_search (watched.begin(), watched.end(), fd) || fdSupport->register_fd (&host, fd, CLAP_POSIX_FD_READ))
                    nowWatched.push_back (fd);
                else
                    missedDescriptor = true;
            }

            watched = std::move (nowWatched);
        }

        if ((fdSupport == nullptr || missedDescriptor) && ! timer.has_value() && timerSupport != nullptr)
        {
            clap_id id = CLAP_INVALID_ID;

            if (timerSupport->register_timer (&host, timerPeriodMs, &id))
                timer = id;
        }
    }

    // JUCE tells whichever thread registers a descriptor; the host hears of it on its main thread.
    void fdCallbacksChanged() override
    {
        if (juce::MessageManager::getInstance()->isThisTheMessageThread())
            watchDescriptors();
        else
            triggerAsyncUpdate();
    }

    void handleAsyncUpdate() override
    {
        watchDescriptors();
    }

    std::optional<juce::SharedResourcePointer<juce::HostDrivenEventLoop>> hostLoop;
    std::vector<int> watched;
    bool missedDescriptor = false;
};

void ClapGui::PlatformDeleter::operator() (Platform* p) const noexcept
{
    delete p;
}

const char* ClapGui::windowApi() noexcept
{
    return CLAP_WINDOW_API_X11;
}

bool ClapGui::usesHostTimersAndFds() noexcept
{
    return true;
}

void* ClapGui::nativeParent (const clap_window_t& window) noexcept
{
    return reinterpret_cast<void*> (static_cast<uintptr_t> (window.x11));
}

void ClapGui::sendWindowRequests() noexcept
{
    // Xlib holds requests until its buffer fills or someone reads the connection; an unmapped
    // window would otherwise stay on the screen until the next event arrives.
    if (auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating())
    {
        if (auto* display = windowSystem->getDisplay())
        {
            const juce::XWindowSystemUtilities::ScopedXLock lock;
            juce::X11Symbols::getInstance()->xFlush (display);
        }
    }
}

bool ClapGui::startEvents()
{
    // Without a way to reach the host's loop the editor would never be drawn.
    if (fdSupportOf (host) == nullptr && timerSupportOf (host) == nullptr)
        return false;

    platform.reset (new Platform (host, takesMessageThread));

    if (! platform->served())
    {
        platform.reset();
        return false;
    }

    return true;
}

void ClapGui::onTimer (clap_id timer)
{
    if (platform != nullptr && platform->timer == timer)
        platform->dispatchPending();
}

void ClapGui::onFd (int fd, clap_posix_fd_flags_t)
{
    if (platform != nullptr)
        platform->dispatch (fd);
}
