#pragma once

#include "processor/state/PluginSettings.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace korvo
{
    // The preset browser of the top bar. It shows the current preset's name; a click opens a
    // menu that mirrors the presets folder (every sub-folder a sub-menu, every preset an item,
    // last an item that opens the folder). Presets are numbered from 1 in menu order, depth
    // first. A choice is announced with a change message, on which the window loads the preset:
    // the browser itself never reads a preset file. Message thread only.
    class ComboboxSubmenu : public juce::Component,
                            public juce::ChangeBroadcaster,
                            public juce::Timer
    {
    public:
        // The item that opens the presets folder. A preset that gets this number (the
        // 99999th) cannot be chosen: choosing it, or stepping onto it, opens the folder.
        static constexpr int openFolderItem = 99999;

        ComboboxSubmenu();
        ~ComboboxSubmenu() override;

        // Gives the component and its menu the window's look and feel.
        void applyLookAndFeel (juce::LookAndFeel* lookAndFeel);

        // Shows the menu as last built; it is never rescanned on opening.
        void mouseDown (const juce::MouseEvent&) override;
        void lookAndFeelChanged() override;
        void resized() override;
        // The rebuild that buildPresetMenu (true) put off.
        void timerCallback() override;

        // A menu choice (also the window's step back): opens the folder for openFolderItem,
        // otherwise makes that number current, shows its name and sends a change message.
        // No bound is applied: 0 gives an empty path.
        void handleMenuResult (int itemNumber);
        // Steps to the next preset, from the last back to the first, and sends a change message.
        void nextPreset();
        // The current preset's full path; an empty text when no listed preset is current.
        juce::String currentPresetPath() const;
        // Shows the name of a path (with rebuild, after rebuilding the list) and makes the
        // listed preset of exactly that path current. "Init" shows "Init" and makes item 1
        // current; a path that names no file leaves the current number as it was.
        void showPresetName (juce::String text, bool rebuild);
        // Rebuilds the menu from disk now, or (deferred) clears the current number and
        // rebuilds one second later: the delete action's way, while the trash takes the file.
        void buildPresetMenu (bool deferred);
        // Adds the folder's sub-folders, each a sub-menu with its own sub-folders first and
        // then its presets. Links to folders are followed; a link back to a folder that is
        // being listed already is shown, empty, and not followed again.
        void scanPresetFolder (juce::PopupMenu& menu, juce::File folder);

        // For the window: the current item number (1-based; 0 or below for none, -1 while a
        // deferred rebuild waits) and the number of presets, which is the last one's number.
        int getCurrentItemNumber() const noexcept { return currentItemNumber; }
        int getNumPresets() const noexcept { return nextItemNumber - 1; }

        const juce::PopupMenu& getMenu() const noexcept { return menu; }
        const juce::StringArray& getPresetPaths() const noexcept { return presetPaths; }
        juce::String getShownName() const { return label.getText(); }

        // A path's name: the text after its last separator, up to its last dot when a dot
        // follows the first character of that text.
        static juce::String nameOfPath (const juce::String& path);

        // Why the preset at this path cannot be loaded, in words for the user; an empty text
        // when it can be opened (or the path is empty, which loads nothing on purpose).
        static juce::String describeLoadProblem (const juce::String& path);

        // Tells the user what went wrong with a choice. Shows an alert over the component
        // unless replaced.
        std::function<void (const juce::String& title, const juce::String& message)> showProblem;

    private:
        static void menuClosed (int result, ComboboxSubmenu* box);
        void addPresetItems (juce::PopupMenu& target, const juce::File& folder);
        void tickCurrentItem();
        void openPresetsFolder();
        void reportIfUnloadable (const juce::String& path);

        bool menuBuilt = false;
        juce::Label label;
        juce::PopupMenu menu;
        juce::StringArray presetPaths;
        int nextItemNumber = 1;
        int currentItemNumber = 0;
        PluginSettings settings;
        // The folders of the scan's current branch, by identity: a link leading back to one of
        // them would be listed for ever.
        juce::StringArray foldersBeingListed;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComboboxSubmenu)
    };
}
