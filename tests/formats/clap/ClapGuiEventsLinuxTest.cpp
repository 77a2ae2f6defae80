// JUCE's events served from the host's loop while the editor exists, with the adapter hosted in
// this program: the descriptors JUCE watches or a host timer, registered on the main thread only,
// followed as JUCE's set changes, calling JUCE back, and all gone again when the editor goes.

#include "formats/clap/ClapPlugin.h"
#include "support/clap/ClapHostedPlugin.h"
#include "support/clap/StandInClapProduct.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <unistd.h>

#include <thread>

using tarnwell::clap::ClapHostedPlugin;

namespace
{
ClapProduct inProcess()
{
    auto product = tarnwell::clap::standInClapProduct (tarnwell::clap::StandInEditor::Shape::fixedAspect);
    product.runsMessageThread = false;
    return product;
}

struct Served
{
    const char* name;
    ClapHostedPlugin::Offers offers;
    bool opens, byDescriptors, byTimer;
};

const Served servings[] {
    { "a host with descriptors and timers", { true, true, true }, true, true, false },
    { "a host with descriptors only", { true, false, true }, true, true, false },
    { "a host with timers only", { true, true, false }, true, false, true },
    { "a host with neither", { true, false, false }, false, false, false },
};

struct EventHost
{
    ClapProduct product = inProcess();
    ClapHostedPlugin clap { [this] (const clap_host_t* host) { return ClapPlugin::create (product, host); } };
    const clap_plugin_gui_t* gui = clap.extension<clap_plugin_gui_t> (CLAP_EXT_GUI);

    bool create() { return gui->create (clap.plugin(), CLAP_WINDOW_API_X11, false); }
    void destroy() { gui->destroy (clap.plugin()); }
};

/** A pipe of the test's own, whose reading end JUCE can be asked to watch. */
struct Pipe
{
    Pipe() { EXPECT_EQ (::pipe (ends), 0); }
    ~Pipe() { ::close (ends[0]); ::close (ends[1]); }
    void write() { const char byte = 1; EXPECT_EQ (::write (ends[1], &byte, 1), 1); }
    int ends[2] {};
};
} // namespace

TEST (ClapGuiEvents, HandsJucesDescriptorsOrATimerToTheHostWhileTheEditorLives)
{
    for (const auto& served : servings)
    {
        SCOPED_TRACE (served.name);
        EventHost host;
        host.clap.offers = served.offers;

        for (int round = 0; round < 3; ++round)
        {
            SCOPED_TRACE (round);
            ASSERT_EQ (host.create(), served.opens);

            // The message queue's socket at least, and the display's connection where there is one.
            EXPECT_EQ (! host.clap.loop.fds().empty(), served.byDescriptors);
            EXPECT_EQ (host.clap.loop.timers().size(), served.byTimer ? 1u : 0u);

            for (auto& [fd, flags] : host.clap.loop.fds())
                EXPECT_EQ (flags, (clap_posix_fd_flags_t) CLAP_POSIX_FD_READ) << fd;

            host.destroy();
            EXPECT_TRUE (host.clap.loop.fds().empty());
            EXPECT_TRUE (host.clap.loop.timers().empty());
        }

        EXPECT_TRUE (host.clap.threadViolations().empty());
    }
}

TEST (ClapGuiEvents, CallsJuceBackFromTheHostsLoop)
{
    for (const auto& served : servings)
    {
        if (! served.opens)
            continue;

        SCOPED_TRACE (served.name);
        EventHost host;
        host.clap.offers = served.offers;
        ASSERT_TRUE (host.create());

        // Only the host's loop runs here: the message arrives through its calls.
        bool delivered = false;
        juce::MessageManager::callAsync ([&delivered] { delivered = true; });
        EXPECT_TRUE (host.clap.runUntil ([&delivered] { return delivered; }, 20000));
        EXPECT_EQ (host.clap.loop.fdCalls > 0, served.byDescriptors);
        EXPECT_EQ (host.clap.loop.timerCalls > 0, served.byTimer);

        // A call for a descriptor or a timer that is not the plug-in's does nothing.
        const auto* fdSupport = host.clap.extension<clap_plugin_posix_fd_support_t> (CLAP_EXT_POSIX_FD_SUPPORT);
        const auto* timerSupport = host.clap.extension<clap_plugin_timer_support_t> (CLAP_EXT_TIMER_SUPPORT);
        fdSupport->on_fd (host.clap.plugin(), 9999, CLAP_POSIX_FD_READ);
        timerSupport->on_timer (host.clap.plugin(), 12345);

        host.destroy();
        EXPECT_TRUE (host.clap.threadViolations().empty());
    }
}

TEST (ClapGuiEvents, FollowsTheDescriptorsJuceWatchesAsTheyComeAndGo)
{
    EventHost host;
    ASSERT_TRUE (host.create());
    Pipe first, second;
    int calls = 0;
    const auto callback = [&calls] (int fd) { ++calls; char byte; [[maybe_unused]] auto n = ::read (fd, &byte, 1); };

    // Added on the message thread: the host watches it at once.
    juce::LinuxEventLoop::registerFdCallback (first.ends[0], callback);
    EXPECT_EQ (host.clap.loop.fds().count (first.ends[0]), 1u);
    first.write();
    EXPECT_TRUE (host.clap.runUntil ([&calls] { return calls == 1; }, 20000));

    // Added on another thread: the host hears of it on its main thread, from its own loop.
    std::thread ([&] { juce::LinuxEventLoop::registerFdCallback (second.ends[0], callback); }).join();
    EXPECT_TRUE (host.clap.runUntil ([&] { return host.clap.loop.fds().count (second.ends[0]) == 1; }, 20000));
    second.write();
    EXPECT_TRUE (host.clap.runUntil ([&calls] { return calls == 2; }, 20000));

    juce::LinuxEventLoop::unregisterFdCallback (first.ends[0]);
    EXPECT_EQ (host.clap.loop.fds().count (first.ends[0]), 0u);

    host.destroy();
    EXPECT_TRUE (host.clap.loop.fds().empty());
    juce::LinuxEventLoop::unregisterFdCallback (second.ends[0]);
    EXPECT_TRUE (host.clap.threadViolations().empty());
}
