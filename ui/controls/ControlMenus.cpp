/*
 * Builds the lock section shared by the controls' popup menus, shows those menus asynchronously,
 * and turns a chosen item id back into a lock choice and the action message that goes with it. A
 * caller adds the items with addLockItems from some firstId, shows the menu with showAtMouse or
 * showBelow, then passes the result through decodeLockResult and messageFor with that same
 * firstId. Both show calls wrap the handler in guarded, so a result that arrives after the control
 * has been deleted is dropped.
 */
#include "ui/controls/ControlMenus.h"

#include "ui/controls/ActionMessages.h"

#include "BinaryData.h"

namespace korvo
{
    void ControlMenus::addLockItems (juce::PopupMenu& menu, bool locked, int firstId, std::unique_ptr<juce::Drawable> icon)
    {
        juce::PopupMenu::Item item (locked ? "Unlock" : "Lock");
        // The id follows the action, not the position in the menu: unlocked gives "Lock" at
        // firstId, locked gives "Unlock" at firstId + 1, so decodeLockResult can tell them apart
        // from the id alone. With firstId 5 and locked, the item is "Unlock" with id 6.
        item.itemID = locked ? firstId + 1 : firstId;
        item.image = std::move (icon);
        menu.addItem (std::move (item));
        menu.addSeparator();
        menu.addItem (firstId + 2, "Lock All");
        menu.addItem (firstId + 3, "Unlock All");
    }

    void ControlMenus::addLockItems (juce::PopupMenu& menu, bool locked, int firstId, const juce::Component& control)
    {
        // The padlock is drawn closed while locked, so "Unlock" carries the closed padlock and
        // "Lock" the open one.
        addLockItems (menu, locked, firstId, createPadlockIcon (locked, control.findColour (juce::Label::textColourId)));
    }

    std::unique_ptr<juce::Drawable> ControlMenus::createPadlockIcon (bool closed, juce::Colour colour)
    {
        auto icon = closed ? juce::Drawable::createFromImageData (BinaryData::PadlockClosed_svg, BinaryData::PadlockClosed_svgSize)
                           : juce::Drawable::createFromImageData (BinaryData::PadlockOpen_svg, BinaryData::PadlockOpen_svgSize);
        // createFromImageData gives null when the data cannot be read; the item then simply has no
        // image.
        if (icon != nullptr)
            icon->replaceColour (juce::Colours::black, colour);
        return icon;
    }

    ControlMenus::LockChoice ControlMenus::decodeLockResult (int result, int firstId)
    {
        // Example with firstId 5: a result of 7 gives offset 2, which is lockAll. A dismissed menu
        // returns 0, which gives -5 and so none, as does any id outside the four lock items.
        switch (result - firstId)
        {
            case 0:  return LockChoice::lock;
            case 1:  return LockChoice::unlock;
            case 2:  return LockChoice::lockAll;
            case 3:  return LockChoice::unlockAll;
            default: return LockChoice::none;
        }
    }

    juce::String ControlMenus::messageFor (LockChoice choice)
    {
        switch (choice)
        {
            case LockChoice::lock:
            // Lock and unlock share one message, so the message alone does not say which was
            // chosen; both controls set their locked flag before they send it.
            case LockChoice::unlock:    return ActionMessages::lockParameterUpdate;
            case LockChoice::lockAll:   return ActionMessages::lockParameterAll;
            case LockChoice::unlockAll: return ActionMessages::unlockParameterAll;
            case LockChoice::none:      break;
        }
        // The empty string is what callers test for to mean "send nothing".
        return {};
    }

    juce::Component& ControlMenus::targetFor (juce::Component& control, int menuTarget)
    {
        // A target is used only if both the parent and the grandparent exist; otherwise the menu
        // belongs to the control itself.
        if (menuTarget != 0)
            if (auto* parent = control.getParentComponent())
                if (auto* grandparent = parent->getParentComponent())
                    return *grandparent;

        return control;
    }

    std::function<void (int)> ControlMenus::guarded (juce::Component& control, std::function<void (int)> handleResult)
    {
        // A menu outlives a control that is deleted while it is open (the window rebuilds its
        // controls after a brightness change), so the result only reaches a control still there.
        return [safeControl = juce::Component::SafePointer<juce::Component> (&control),
                handleResult = std::move (handleResult)] (int result)
        {
            // An empty std::function would throw if called, so it is skipped along with a deleted
            // control.
            if (safeControl != nullptr && handleResult)
                handleResult (result);
        };
    }

    void ControlMenus::showAtMouse (juce::PopupMenu& menu, juce::Component& control, int menuTarget,
                                    std::function<void (int)> handleResult)
    {
        // The target component is what the menu is attached to, while withMousePosition places it
        // at the pointer.
        menu.showMenuAsync (juce::PopupMenu::Options()
                                .withTargetComponent (&targetFor (control, menuTarget))
                                .withMousePosition()
                                .withStandardItemHeight (itemHeight),
                            guarded (control, std::move (handleResult)));
    }

    void ControlMenus::showBelow (juce::PopupMenu& menu, juce::Component& control,
                                  std::function<void (int)> handleResult)
    {
        // Only the target is set, so the menu is placed against the control's bounds rather than
        // at the mouse, and with the default item height.
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&control),
                            guarded (control, std::move (handleResult)));
    }
}
