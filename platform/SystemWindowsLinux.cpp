// JUCE's window system and its record of the X server's names need the X11 declarations.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/SystemWindows.h"

#include <algorithm>
#include <iterator>

namespace korvo
{

namespace
{
    using Atoms = juce::XWindowSystemUtilities::Atoms;

    // The names JUCE looks up only if they exist when it opens the display; it makes the others
    // itself. Without a window manager none of these exists on a fresh server, and JUCE then
    // sends 0 for WM_PROTOCOLS in every new window's properties and asks for WM_STATE as 0
    // whenever it checks whether a window is minimised.
    constexpr const char* namesJuceOnlyLooksUp[] { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING",
                                                   "WM_CHANGE_STATE", "WM_STATE",
                                                   "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN" };

    bool holdsThemAll (const Atoms& atoms)
    {
        const Atom held[] { atoms.protocols, atoms.protocolList[Atoms::TAKE_FOCUS], atoms.protocolList[Atoms::DELETE_WINDOW],
                            atoms.protocolList[Atoms::PING], atoms.changeState, atoms.state,
                            atoms.windowType, atoms.windowState, atoms.windowStateHidden };
        static_assert (std::size (held) == std::size (namesJuceOnlyLooksUp));
        return std::find (std::begin (held), std::end (held), (Atom) None) == std::end (held);
    }
}

void SystemWindows::prepareForEditor()
{
    // Opens JUCE's display if nothing has yet: the editor's window is about to need it anyway.
    auto* windowSystem = juce::XWindowSystem::getInstance();
    auto* display = windowSystem->getDisplay();

    // A record without a gap was read while every name existed, and JUCE's connection has been
    // open since, so the server cannot have reset and forgotten them.
    if (display == nullptr || holdsThemAll (windowSystem->getAtoms()))
        return;

    const juce::XWindowSystemUtilities::ScopedXLock lock;

    // Made on JUCE's own connection: the server forgets a name only when it resets, after its
    // last client has gone, and JUCE's connection lasts as long as any of JUCE's windows.
    for (const auto* name : namesJuceOnlyLooksUp)
        Atoms::getCreating (display, name);

    // JUCE reads its record once, when it opens the display, and offers no way to read it again.
    // The record is a plain member of the window system object, only handed out as const, so it
    // is read again in place, the way JUCE itself reads it.
    const_cast<Atoms&> (windowSystem->getAtoms()) = Atoms (display);
}

} // namespace korvo
