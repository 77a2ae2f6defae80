#pragma once

#include "formats/clap/ClapApi.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

struct _XDisplay;

namespace tarnwell::clap
{

/** The test host's own window for a plug-in's editor, made with Xlib on the display the tests
    run under, on a connection of its own: a top-level window that the window manager maps and
    sizes, as a host's plug-in window is. Every request is waited for. */
class ClapParentWindow
{
public:
    /** The colour the window shows where nothing is drawn into it. */
    static const juce::Colour background;

    /** How the host's process meets an X error: it goes on, as hosts built on a toolkit do (the
        first such window replaces Xlib's error handler for the whole process), or it keeps
        Xlib's own handler, which ends the process, as a host on plain Xlib does. */
    enum class XErrors { ignored, endTheProcess };

    /** A window of this size whose top left corner is at the given place on the screen. */
    ClapParentWindow (int width, int height, const char* title, juce::Point<int> topLeft = { 40, 40 },
                      XErrors errors = XErrors::ignored);
    ~ClapParentWindow();

    /** False without a display, or when the window did not come up. */
    bool isOpen() const noexcept { return window != 0; }

    /** The window as CLAP hands it to a plug-in. */
    clap_window_t handle() const noexcept;

    /** Asks the window manager for a new size and waits until the window has it. */
    bool resize (int width, int height);
    juce::Rectangle<int> size() const;
    /** Where the window's inside is on the screen. */
    juce::Rectangle<int> screenArea() const;

    struct Child
    {
        unsigned long id;
        juce::Rectangle<int> bounds;
        bool mapped;
    };

    /** The windows inside this one, a plug-in's embedded editor among them. */
    std::vector<Child> children() const;

    /** The one window a plug-in's editor put into this one, when there is just one. */
    std::optional<Child> embeddedEditor() const
    {
        const auto inside = children();
        return inside.size() == 1 ? std::optional<Child> (inside.front()) : std::nullopt;
    }

    /** Whether the embedded editor is mapped at the top left with exactly this size. */
    bool showsEditorAt (std::pair<uint32_t, uint32_t> editorSize) const
    {
        const auto editor = embeddedEditor();
        return editor.has_value() && editor->mapped
            && editor->bounds == juce::Rectangle<int> (0, 0, (int) editorSize.first, (int) editorSize.second);
    }

    ClapParentWindow (const ClapParentWindow&) = delete;
    ClapParentWindow& operator= (const ClapParentWindow&) = delete;

private:
    ::_XDisplay* display = nullptr;
    unsigned long window = 0;
    XErrors errors;
};

} // namespace tarnwell::clap
