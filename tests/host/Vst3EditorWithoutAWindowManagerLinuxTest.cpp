// The built VST3 module's editor on an X server without a window manager, opened, resized,
// hidden and closed by JUCE's VST3 host in this program. The program keeps Xlib's own error
// handler (JUCE replaces it only in an application of its own, and nothing else here does), so
// any X error ends the process, as it does in a host on plain Xlib. ctest runs these tests on a
// bare server of their own (tests/support/run-on-bare-x-server); elsewhere they skip.

#include "HostedPlugin.h"
#include "platform/SystemWindows.h"
#include "support/BareXServer.h"
#include "support/UiTestSupport.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <optional>

using Vst3EditorWithoutAWindowManager = tarnwell::host::PluginHostTest;

namespace
{
    // Generous: CI is a loaded two-core machine, and every wait ends as soon as its condition holds.
    constexpr int patienceMs = 20000;

    /** The plug-in's own window: JUCE's host embeds the view in a window of its own inside the
        host's window, and the plug-in's window goes inside that one. */
    std::optional<barexserver::Window> pluginWindow (juce::Component& hostEditor)
    {
        auto* peer = hostEditor.getPeer();

        if (peer == nullptr)
            return std::nullopt;

        const auto hostWindow = (unsigned long) (juce::pointer_sized_int) peer->getNativeHandle();
        const auto inside = barexserver::windowsInside (hostWindow);
        std::optional<barexserver::Window> found;

        for (const auto& window : inside)
        {
            const auto holder = std::find_if (inside.begin(), inside.end(), [&] (const auto& w) { return w.id == window.parent; });

            if (holder != inside.end() && holder->parent == hostWindow)
            {
                if (found.has_value())
                    return std::nullopt;

                found = window;
            }
        }

        return found;
    }

    bool showsAt (juce::Component& hostEditor, juce::Rectangle<int> size)
    {
        const auto window = pluginWindow (hostEditor);
        return window.has_value() && window->viewable && window->bounds.withZeroOrigin() == size;
    }
}

TEST_F (Vst3EditorWithoutAWindowManager, OpensResizesHidesAndClosesInAHostThatKeepsXlibsErrorHandler)
{
    if (const auto reason = barexserver::reasonToSkip())
        GTEST_SKIP() << *reason;

    ASSERT_TRUE (barexserver::lacksTheWindowManagersNames()) << "the server was to have no window manager, and never to have had one";

    // The host's JUCE opens its display here, and leaves Xlib's error handler as it is.
    ASSERT_NE (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay(), nullptr);
    ASSERT_TRUE (barexserver::keepsXlibsErrorHandler()) << "something in the test program replaced Xlib's error handler";

    auto plugin = tarnwell::host::loadTarnwell();
    ASSERT_NE (plugin, nullptr);

    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE (testing::Message() << "round " << round);

        // The plug-in makes its view, and reads what the server knows, before the host opens a
        // window of its own.
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);

        // Only now does the host make what its own JUCE windows need, so that the plug-in met
        // the server as a host on plain Xlib leaves it.
        korvo::SystemWindows::prepareForEditor();

        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        editor->setVisible (true);
        EXPECT_TRUE (uitest::pumpUntil ([&] { return showsAt (*editor, editor->getLocalBounds()); }, patienceMs));

        // The host's window takes another size, one the editor can take, and the view follows.
        editor->setSize (1234, 407);
        EXPECT_TRUE (uitest::pumpUntil ([&] { return showsAt (*editor, { 1234, 407 }); }, patienceMs));

        // Hidden with the host's window, and shown again.
        editor->setVisible (false);
        EXPECT_TRUE (uitest::pumpUntil ([&] { auto window = pluginWindow (*editor); return window.has_value() && ! window->viewable; }, patienceMs));
        editor->setVisible (true);
        EXPECT_TRUE (uitest::pumpUntil ([&] { return showsAt (*editor, { 1234, 407 }); }, patienceMs));

        // Closed as a host closes it: the view goes while the host's window still holds it.
        plugin->editorBeingDeleted (editor.get());
        editor.reset();
    }

    plugin.reset();
    EXPECT_TRUE (barexserver::keepsXlibsErrorHandler()) << "the plug-in or JUCE's host replaced the host's error handler";
}
