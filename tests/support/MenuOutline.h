#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace uitest
{
    // A popup menu written out as text, one line per entry, sub-menus indented by two blanks:
    //   "3 Warm *"       item 3 "Warm", ticked ("-" after the text when disabled)
    //   "Bass >"         a sub-menu, its entries below it
    //   "---"            a separator
    // so a test compares a whole menu (ids, texts, nesting, ticks) in one readable expectation.
    inline void outlineInto (juce::String& out, const juce::PopupMenu& menu, int depth)
    {
        const auto indent = juce::String::repeatedString ("  ", depth);

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            out << indent;

            if (item.isSeparator)
                out << "---";
            else if (item.subMenu != nullptr)
                out << item.text << " >";
            else
                out << item.itemID << " " << item.text << (item.isTicked ? " *" : "") << (item.isEnabled ? "" : " -");

            out << "\n";

            if (item.subMenu != nullptr)
                outlineInto (out, *item.subMenu, depth + 1);
        }
    }

    inline juce::String outline (const juce::PopupMenu& menu)
    {
        juce::String out;
        outlineInto (out, menu, 0);
        return out;
    }
}
