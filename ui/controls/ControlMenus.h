#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace korvo
{
    // What the controls' right-click menus share: the lock items with their padlock icons, the
    // way the menus are shown, and what a chosen lock item means.
    class ControlMenus
    {
    public:
        enum class LockChoice { none, lock, unlock, lockAll, unlockAll };

        // "Lock" with the open padlock (or, while locked, "Unlock" with the closed one), a
        // separator, "Lock All" and "Unlock All". Lock, Unlock, Lock All and Unlock All take the
        // ids firstId to firstId + 3.
        static void addLockItems (juce::PopupMenu& menu, bool locked, int firstId, std::unique_ptr<juce::Drawable> icon);

        // The lock items with the padlock drawn in the control's label text colour.
        static void addLockItems (juce::PopupMenu& menu, bool locked, int firstId, const juce::Component& control);

        // A padlock outline (closed or open) with its black replaced by the colour.
        static std::unique_ptr<juce::Drawable> createPadlockIcon (bool closed, juce::Colour colour);

        // Which lock item a menu result is, for items numbered from firstId.
        static LockChoice decodeLockResult (int result, int firstId);

        // The message that tells the window about the choice; empty for none.
        static juce::String messageFor (LockChoice choice);

        // The component a control's menu is shown for: the control itself, or its parent's
        // parent when menuTarget is not 0 (and there is one).
        static juce::Component& targetFor (juce::Component& control, int menuTarget);

        // Shows the menu asynchronously at the mouse, with items 24 pixels high. The result goes
        // to the handler, unless the control has been deleted in the meantime.
        static void showAtMouse (juce::PopupMenu& menu, juce::Component& control, int menuTarget,
                                 std::function<void (int)> handleResult);

        // Shows the menu asynchronously below the control, with the same guard.
        static void showBelow (juce::PopupMenu& menu, juce::Component& control,
                               std::function<void (int)> handleResult);

        static constexpr int itemHeight = 24;

    private:
        static std::function<void (int)> guarded (juce::Component& control, std::function<void (int)> handleResult);
    };
}
