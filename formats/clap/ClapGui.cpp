/*
 * Embeds the processor's editor in a host window through CLAP's gui extension, and translates
 * sizes between the host's pixels and the editor's logical units. Callbacks turns each C entry
 * point into a call on the instance's ClapGui, which it finds through ClapPlugin. A create call
 * must come before the rest: it fetches the host's gui extension, calls startEvents, makes the
 * editor and wraps it in a Frame. setParent then puts the Frame on the desktop inside the host's
 * native window, and destroy takes all of this down in reverse. Every incoming size goes through
 * pixelScale to logical units, is fitted to the editor's constrainer, and is converted back to
 * pixels. The Frame's following flag separates sizes the host gives from sizes the editor takes
 * itself, so neither one echoes back to the other.
 */
#include "formats/clap/ClapGui.h"

#include "formats/clap/ClapPlugin.h"

#include <cmath>
#include <cstring>
#include <tuple>
#include <utility>

namespace
{
    bool matches (const char* id, const char* expected) noexcept
    {
        return id != nullptr && std::strcmp (id, expected) == 0;
    }

    /** A fixed aspect ratio as the smallest whole numbers that give it (1000:330 is 100:33). */
    std::pair<uint32_t, uint32_t> asWholeRatio (double ratio)
    {
        // Continued fractions, up to terms that no host would tell apart.
        uint32_t previousN = 1, n = static_cast<uint32_t> (ratio), previousD = 0, d = 1;
        // The loop builds continued-fraction convergents n/d, starting from previous 1/0 and
        // current floor/1. For example, 1.5 gives term 2 and returns 3:2.
        double rest = ratio - std::floor (ratio);

        // The loop stops when no fractional part is left, or when n/d is within a relative 1e-9 of
        // the ratio.
        while (rest > 1.0e-9 && std::abs ((double) n / d - ratio) > 1.0e-9 * ratio)
        {
            const auto inverse = 1.0 / rest;
            const auto term = static_cast<uint32_t> (inverse);
            const auto nextN = term * n + previousN, nextD = term * d + previousD;

            // Terms are capped at 100000 so that the numbers stay small; the loop keeps the last
            // convergent that fits under the cap.
            if (nextN > 100000 || nextD > 100000)
                break;

            previousN = std::exchange (n, nextN);
            previousD = std::exchange (d, nextD);
            rest = inverse - std::floor (inverse);
        }

        return { n, d };
    }
}

//==============================================================================
/** The editor's stand inside the host's window: the desktop component that the host's window
    holds, with the editor as its one child at its own size. */
struct ClapGui::Frame final : juce::Component
{
    // Calling follow here gives the frame the editor's starting size without asking the host for
    // anything.
    Frame (ClapGui& ownerToUse, juce::AudioProcessorEditor& editorToHold) : owner (ownerToUse), editor (editorToHold)
    {
        setOpaque (true);
        addAndMakeVisible (editor);
        editor.setTopLeftPosition (0, 0);
        follow (editor.getBounds());
    }

    ~Frame() override
    {
        // The editor is detached here because ClapGui owns it and deletes it only after this frame
        // has gone.
        removeChildComponent (&editor);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colours::black);
    }

    /** A size the host gave: the editor takes it. */
    void resized() override
    {
        if (! following)
        {
            // While the guard is set, childBoundsChanged ignores the editor's change of size, so a
            // size the host gave is not sent back to the host as a request.
            const juce::ScopedValueSetter<bool> guard (following, true);
            editor.setBounds (getLocalBounds());
        }
    }

    /** A size the editor took itself: the host is asked to follow. */
    void childBoundsChanged (juce::Component*) override
    {
        // Only a change the editor makes on its own, which leaves it at a size other than the
        // frame's, goes to the host as a request.
        if (! following && editor.getLocalBounds() != getLocalBounds())
            owner.editorResized();
    }

    /** Takes a size without handing it on. */
    void follow (juce::Rectangle<int> size)
    {
        const juce::ScopedValueSetter<bool> guard (following, true);
        setSize (size.getWidth(), size.getHeight());
        editor.setBounds (getLocalBounds());
    }

    ClapGui& owner;
    juce::AudioProcessorEditor& editor;
    bool following = false;
};

//==============================================================================
// The C side: every entry point finds its instance's gui and hands over. Nothing may throw across.
struct ClapGui::Callbacks
{
    static ClapGui* of (const clap_plugin_t* p) noexcept { return ClapPlugin::from (p).getGui(); }

    // Any exception becomes false, because nothing may unwind through the host's C code.
    template <typename Call>
    static bool guarded (Call&& call) noexcept
    {
        try
        {
            return call();
        }
        catch (...)
        {
            return false;
        }
    }

    static bool CLAP_ABI isApiSupported (const clap_plugin_t*, const char* api, bool floating)
    {
        return ClapGui::isApiSupported (api, floating);
    }

    static bool CLAP_ABI preferredApi (const clap_plugin_t*, const char** api, bool* floating)
    {
        // A null output pointer from the host is refused rather than written through.
        if (api == nullptr || floating == nullptr)
            return false;

        *api = windowApi();
        *floating = false;
        return true;
    }

    static bool CLAP_ABI create (const clap_plugin_t* p, const char* api, bool floating)
    {
        return guarded ([&] { return of (p)->create (api, floating); });
    }

    static void CLAP_ABI destroy (const clap_plugin_t* p)
    {
        guarded ([&] { of (p)->destroy(); return true; });
    }

    // The window API's own pixels are the system's; the system's scale is JUCE's to find.
    static bool CLAP_ABI setScale (const clap_plugin_t*, double) { return false; }

    static bool CLAP_ABI getSize (const clap_plugin_t* p, uint32_t* width, uint32_t* height)
    {
        return width != nullptr && height != nullptr && of (p)->getSize (*width, *height);
    }

    static bool CLAP_ABI canResize (const clap_plugin_t* p) { return of (p)->canResize(); }

    static bool CLAP_ABI resizeHints (const clap_plugin_t* p, clap_gui_resize_hints_t* hints)
    {
        return hints != nullptr && of (p)->getResizeHints (*hints);
    }

    static bool CLAP_ABI adjustSize (const clap_plugin_t* p, uint32_t* width, uint32_t* height)
    {
        return width != nullptr && height != nullptr && of (p)->adjustSize (*width, *height);
    }

    static bool CLAP_ABI setSize (const clap_plugin_t* p, uint32_t width, uint32_t height)
    {
        return guarded ([&] { return of (p)->setSize (width, height); });
    }

    static bool CLAP_ABI setParent (const clap_plugin_t* p, const clap_window_t* window)
    {
        return window != nullptr && guarded ([&] { return of (p)->setParent (*window); });
    }

    // Only embedded windows: nothing floats.
    static bool CLAP_ABI setTransient (const clap_plugin_t*, const clap_window_t*) { return false; }
    static void CLAP_ABI suggestTitle (const clap_plugin_t*, const char*) {}

    static bool CLAP_ABI show (const clap_plugin_t* p) { return guarded ([&] { return of (p)->show(); }); }
    static bool CLAP_ABI hide (const clap_plugin_t* p) { return guarded ([&] { return of (p)->hide(); }); }

    static void CLAP_ABI onTimer (const clap_plugin_t* p, clap_id timer)
    {
        guarded ([&] { of (p)->onTimer (timer); return true; });
    }

    static void CLAP_ABI onFd (const clap_plugin_t* p, int fd, clap_posix_fd_flags_t flags)
    {
        guarded ([&] { of (p)->onFd (fd, flags); return true; });
    }

    // These tables are shared by every instance; of (p) picks the instance on each call.
    static constexpr clap_plugin_gui_t gui { isApiSupported, preferredApi, create, destroy, setScale, getSize,
                                             canResize, resizeHints, adjustSize, setSize, setParent,
                                             setTransient, suggestTitle, show, hide };
    static constexpr clap_plugin_timer_support_t timerSupport { onTimer };
    static constexpr clap_plugin_posix_fd_support_t fdSupport { onFd };
};

//==============================================================================
ClapGui::ClapGui (juce::AudioProcessor& processorToUse, const clap_host_t& hostToUse, bool takesThread)
    : processor (processorToUse), host (hostToUse), takesMessageThread (takesThread)
{
}

ClapGui::~ClapGui()
{
    destroy();
}

const void* ClapGui::extension (const char* id)
{
    if (matches (id, CLAP_EXT_GUI))
        return &Callbacks::gui;

    // The timer and descriptor callbacks are offered only when usesHostTimersAndFds is true;
    // otherwise the host gets nullptr for them.
    if (usesHostTimersAndFds())
    {
        if (matches (id, CLAP_EXT_TIMER_SUPPORT))     return &Callbacks::timerSupport;
        if (matches (id, CLAP_EXT_POSIX_FD_SUPPORT))  return &Callbacks::fdSupport;
    }

    return nullptr;
}

bool ClapGui::isApiSupported (const char* api, bool floating)
{
    // Only embedded windows of windowApi are accepted; a floating window is always refused.
    return ! floating && matches (api, windowApi());
}

bool ClapGui::create (const char* api, bool floating)
{
    // A second create while an editor exists fails, so each create must be matched by a destroy.
    if (editor != nullptr || ! isApiSupported (api, floating))
        return false;

    // hostGui can stay null. editorResized then lets the editor take its new size without asking
    // the host.
    hostGui = host.get_extension != nullptr ? static_cast<const clap_host_gui_t*> (host.get_extension (&host, CLAP_EXT_GUI))
                                            : nullptr;

    if (! startEvents())
        return false;

    editor.reset (processor.createEditorIfNeeded());

    if (editor == nullptr)
    {
        // This undoes what startEvents set up, as destroy does at its end.
        platform.reset();
        return false;
    }

    frame = std::make_unique<Frame> (*this, *editor);
    return true;
}

void ClapGui::destroy()
{
    // When there is no editor, destroy does nothing. That lets the destructor call it again after
    // the host's own destroy.
    if (editor == nullptr)
        return;

    juce::PopupMenu::dismissAllActiveMenus();
    // The frame goes first, so the editor leaves the window before the processor hears of its
    // deletion and before it is deleted.
    frame.reset();
    processor.editorBeingDeleted (editor.get());
    editor.reset();
    sendWindowRequests();
    platform.reset();
}

//==============================================================================
double ClapGui::pixelScale() const
{
    // The scale JUCE draws the editor's window at: its own, once it has one; before that, the
    // screen's it will most likely open on.
    if (frame != nullptr)
        if (auto* peer = frame->getPeer())
            return peer->getPlatformScaleFactor();

    // Without a window yet, the primary display's scale is used, and 1.0 when there is no display.
    if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        return display->scale;

    return 1.0;
}

juce::Rectangle<int> ClapGui::toLogical (uint32_t width, uint32_t height) const
{
    const auto scale = pixelScale();
    // Each side is capped at a million pixels before dividing, which keeps the result inside int
    // range. For example, 1600 pixels at scale 2 is 800.
    const auto limit = [scale] (uint32_t pixels) { return juce::roundToInt (std::min ((double) pixels, 1.0e6) / scale); };
    return { limit (width), limit (height) };
}

void ClapGui::toPixels (juce::Rectangle<int> size, uint32_t& width, uint32_t& height) const
{
    const auto scale = pixelScale();
    // At scale 1.25, 800 logical units become 1000 pixels.
    width = static_cast<uint32_t> (juce::roundToInt (size.getWidth() * scale));
    height = static_cast<uint32_t> (juce::roundToInt (size.getHeight() * scale));
}

juce::Rectangle<int> ClapGui::fit (juce::Rectangle<int> wanted) const
{
    const auto current = editor->getLocalBounds();
    auto* constrainer = editor->getConstrainer();

    // The editor's own size is always one it takes, whatever rounding made it.
    if (! editor->isResizable() || wanted == current)
        return current;

    // A resizable editor without limits takes any size.
    if (constrainer == nullptr)
        return { std::max (1, wanted.getWidth()), std::max (1, wanted.getHeight()) };

    const auto minW = constrainer->getMinimumWidth(), maxW = constrainer->getMaximumWidth();
    const auto minH = constrainer->getMinimumHeight(), maxH = constrainer->getMaximumHeight();
    // Each side is clamped to the constrainer's limits, and never to less than 1.
    auto width = juce::jlimit (std::max (1, minW), std::max (1, maxW), wanted.getWidth());
    auto height = juce::jlimit (std::max (1, minH), std::max (1, maxH), wanted.getHeight());

    // Inside the size given: the side that is too long for the aspect ratio gives way. A size
    // that either side rounds to is on the ratio already, so that what this gives, it takes.
    const auto aspect = constrainer->getFixedAspectRatio();
    const auto onTheRatio = [&] { return juce::roundToInt (width / aspect) == height || juce::roundToInt (height * aspect) == width; };

    // For example, with an aspect of 2 and a wanted size of 900 by 300: 900/2 is not 300 and 300*2
    // is not 900, the width is too long, so the width becomes 600 and the result is 600 by 300.
    if (aspect > 0.0 && ! onTheRatio())
    {
        if ((double) width / (double) height > aspect)
        {
            width = juce::roundToInt (height * aspect);

            if (width < minW || width > maxW)
            {
                // When the shortened side breaks its own limits, it is clamped instead and the
                // other side is derived from it.
                width = juce::jlimit (minW, maxW, width);
                height = juce::roundToInt (width / aspect);
            }
        }
        else
        {
            height = juce::roundToInt (width / aspect);

            if (height < minH || height > maxH)
            {
                height = juce::jlimit (minH, maxH, height);
                width = juce::roundToInt (height * aspect);
            }
        }
    }

    return { width, height };
}

bool ClapGui::getSize (uint32_t& width, uint32_t& height) const
{
    if (editor == nullptr)
        return false;

    // The host is told the editor's current logical size, converted to pixels.
    toPixels (editor->getLocalBounds(), width, height);
    return true;
}

bool ClapGui::canResize() const
{
    return editor != nullptr && editor->isResizable();
}

bool ClapGui::getResizeHints (clap_gui_resize_hints_t& hints) const
{
    if (editor == nullptr)
        return false;

    hints = {};
    auto* constrainer = editor->getConstrainer();

    // A fixed-size editor reports success with all hints left zeroed, so it can resize in neither
    // direction.
    if (! editor->isResizable())
        return true;

    if (constrainer == nullptr)
    {
        hints.can_resize_horizontally = hints.can_resize_vertically = true;
        return true;
    }

    // A side whose minimum equals its maximum cannot be resized.
    hints.can_resize_horizontally = constrainer->getMinimumWidth() != constrainer->getMaximumWidth();
    hints.can_resize_vertically = constrainer->getMinimumHeight() != constrainer->getMaximumHeight();

    if (const auto aspect = constrainer->getFixedAspectRatio(); aspect > 0.0)
    {
        hints.preserve_aspect_ratio = true;
        std::tie (hints.aspect_ratio_width, hints.aspect_ratio_height) = asWholeRatio (aspect);
    }

    return true;
}

bool ClapGui::adjustSize (uint32_t& width, uint32_t& height) const
{
    if (editor == nullptr || ! editor->isResizable())
        return false;

    // The host's pixels make a round trip through logical units and fit, so the host gets back the
    // nearest size the editor will take.
    toPixels (fit (toLogical (width, height)), width, height);
    return true;
}

bool ClapGui::setSize (uint32_t width, uint32_t height)
{
    if (editor == nullptr)
        return false;

    const auto size = fit (toLogical (width, height));
    // follow sets the guard, so the editor takes this size without an editorResized request going
    // back to the host.
    frame->follow (size);
    sendWindowRequests();

    uint32_t givenWidth = 0, givenHeight = 0;
    toPixels (size, givenWidth, givenHeight);
    // The result is true only when the fitted size converts back to exactly the pixels asked for.
    // With a maximum width of 800 at scale 1, a request for 1000 returns false, although the frame
    // still takes 800.
    return givenWidth == width && givenHeight == height;
}

void ClapGui::editorResized()
{
    const auto wanted = editor->getLocalBounds();
    uint32_t width = 0, height = 0;
    toPixels (wanted, width, height);

    // A host without the gui extension cannot follow, nor refuse: the window takes the size.
    if (hostGui != nullptr && hostGui->request_resize != nullptr && ! hostGui->request_resize (&host, width, height))
    {
        // When the host refuses, the frame gives its current size back to the editor, which undoes
        // the editor's own change.
        frame->follow (frame->getLocalBounds());
        return;
    }

    frame->follow (wanted);
}

//==============================================================================
bool ClapGui::setParent (const clap_window_t& window)
{
    // setParent refuses when there is no editor, when the window is of another API, or when
    // nativeParent finds no parent.
    auto* parent = nativeParent (window);

    if (editor == nullptr || ! matches (window.api, windowApi()) || parent == nullptr)
        return false;

    // The frame is taken off the desktop first, so that it can move into a new parent window.
    if (frame->isOnDesktop())
        frame->removeFromDesktop();

    frame->addToDesktop (0, parent);
    frame->setVisible (true);
    sendWindowRequests();
    // Success means addToDesktop really put the frame on the desktop.
    return frame->isOnDesktop();
}

bool ClapGui::show()
{
    if (editor == nullptr)
        return false;

    // show and hide only change visibility; the frame stays in the host's window.
    frame->setVisible (true);
    sendWindowRequests();
    return true;
}

bool ClapGui::hide()
{
    if (editor == nullptr)
        return false;

    frame->setVisible (false);
    sendWindowRequests();
    return true;
}
