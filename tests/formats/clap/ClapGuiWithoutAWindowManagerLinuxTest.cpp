// The product's CLAP editor on an X server without a window manager, embedded in a plain X11
// window of a host that keeps Xlib's own error handler: there any X error ends the host's
// process, so the editor must send nothing the server refuses. ctest runs these tests on a bare
// server of their own (tests/support/run-on-bare-x-server); elsewhere they skip.

#include "support/BareXServer.h"
#include "support/clap/ClapHostedPlugin.h"
#include "support/clap/ClapLibrary.h"
#include "support/clap/ClapParentWindow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

using tarnwell::clap::ClapHostedPlugin;
using tarnwell::clap::ClapLibrary;
using tarnwell::clap::ClapParentWindow;

namespace
{
// Generous: CI is a loaded two-core machine, and every wait ends as soon as its condition holds.
constexpr int patienceMs = 20000;

using Size = std::pair<uint32_t, uint32_t>;

bool hidden (const ClapParentWindow& parent)
{
    const auto child = parent.embeddedEditor();
    return child.has_value() && ! child->mapped;
}

/** The server notices closed connections in its own time, and resets only after the last one:
    a look too early still finds the names, and keeps the server from resetting until it ends. */
bool resetsOnceItsClientsHaveGone()
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + patienceMs;

    while (! barexserver::lacksTheWindowManagersNames())
    {
        if (juce::Time::getMillisecondCounterHiRes() > end)
            return false;

        std::this_thread::sleep_for (std::chrono::milliseconds (20));
    }

    return true;
}
} // namespace

TEST (ClapGuiWithoutAWindowManager, OpensResizesHidesAndClosesInAHostThatKeepsXlibsErrorHandler)
{
    if (const auto reason = barexserver::reasonToSkip())
        GTEST_SKIP() << *reason;

    ASSERT_TRUE (barexserver::lacksTheWindowManagersNames()) << "the server was to have no window manager, and never to have had one";
    ASSERT_TRUE (barexserver::keepsXlibsErrorHandler()) << "something in the test program replaced Xlib's error handler";

    const auto library = ClapLibrary::openBuilt();
    ASSERT_NE (library, nullptr);

    // Twice over, with the module loaded throughout: between the rounds every connection to the
    // server closes, the module's JUCE with its instance, and the server resets and forgets
    // every name made on it.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE (testing::Message() << "round " << round);

        {
            // The host's window outlasts the instance.
            std::optional<ClapParentWindow> window;
            ClapHostedPlugin clap (*library->factory());
            ASSERT_NE (clap.plugin(), nullptr);
            ASSERT_TRUE (clap.activate (48000.0, 256));
            const auto* gui = clap.extension<clap_plugin_gui_t> (CLAP_EXT_GUI);
            ASSERT_NE (gui, nullptr);
            const auto* plugin = clap.plugin();

            const auto sizeNow = [&]
            {
                Size size;
                return gui->get_size (plugin, &size.first, &size.second) ? std::optional<Size> (size) : std::nullopt;
            };

            // The host's window comes after the editor, at the size the editor asks for.
            ASSERT_TRUE (gui->create (plugin, CLAP_WINDOW_API_X11, false));
            const auto opening = sizeNow();
            ASSERT_TRUE (opening.has_value());
            auto& parent = window.emplace ((int) opening->first, (int) opening->second, "Tarnwell test host", juce::Point<int> { 40, 40 },
                                           ClapParentWindow::XErrors::endTheProcess);
            ASSERT_TRUE (parent.isOpen());
            const auto handle = parent.handle();
            ASSERT_TRUE (gui->set_parent (plugin, &handle));
            ASSERT_TRUE (gui->show (plugin));
            EXPECT_TRUE (clap.runUntil ([&] { return parent.showsEditorAt (*opening); }, patienceMs));

            // The host's window is dragged larger: the editor takes the closest size it can.
            ASSERT_TRUE (gui->can_resize (plugin));
            Size wanted { opening->first * 3 / 2 + 7, opening->second * 3 / 2 };
            ASSERT_TRUE (gui->adjust_size (plugin, &wanted.first, &wanted.second));
            ASSERT_TRUE (parent.resize ((int) wanted.first, (int) wanted.second));
            EXPECT_TRUE (gui->set_size (plugin, wanted.first, wanted.second));
            EXPECT_TRUE (clap.runUntil ([&] { return parent.showsEditorAt (wanted); }, patienceMs));

            ASSERT_TRUE (gui->hide (plugin));
            EXPECT_TRUE (clap.runUntil ([&] { return hidden (parent); }, patienceMs));
            ASSERT_TRUE (gui->show (plugin));
            EXPECT_TRUE (clap.runUntil ([&] { return parent.showsEditorAt (wanted); }, patienceMs));

            gui->destroy (plugin);
            EXPECT_TRUE (clap.runUntil ([&] { return parent.children().empty(); }, patienceMs));

            // Opened again in the same window, and left open when the host removes the instance.
            ASSERT_TRUE (gui->create (plugin, CLAP_WINDOW_API_X11, false));
            const auto reopened = sizeNow();
            ASSERT_TRUE (reopened.has_value());
            ASSERT_TRUE (parent.resize ((int) reopened->first, (int) reopened->second));
            ASSERT_TRUE (gui->set_parent (plugin, &handle));
            ASSERT_TRUE (gui->show (plugin));
            EXPECT_TRUE (clap.runUntil ([&] { return parent.showsEditorAt (*reopened); }, patienceMs));
        }

        // Without a client the server has reset: the next round meets a server as fresh as the
        // first one did, which the module's JUCE has never seen.
        EXPECT_TRUE (resetsOnceItsClientsHaveGone()) << "a connection outlived its instance";
    }

    EXPECT_TRUE (barexserver::keepsXlibsErrorHandler()) << "the plug-in replaced the host's error handler";
}
