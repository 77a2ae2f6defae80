#pragma once

#include "processor/state/PluginSettings.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace korvo
{
    class PresetFolderListing;

    // The preset browser of the top bar. It shows the current preset's name; a click opens a
    // menu that mirrors the presets folder (every sub-folder a sub-menu, every preset an item,
    // last an item that opens the folder). Presets are numbered from 1 in menu order, depth
    // first. A choice is announced with a change message, on which the window loads the preset:
    // the browser itself never reads a preset file. Message thread only.
    //
    // The folder is read only when the list can have changed: when the menu opens, a second
    // after a delete, and after a save (then, as at first, when the list is next needed).
    // Choices and the steps to the next or previous preset go through the list as it was last
    // read, which keeps each preset's number. Each real folder is listed once, and the list is
    // bounded (see PresetFolderListing), so that no folder tree can hold up the window.
    class ComboboxSubmenu : public juce::Component,
                            public juce::ChangeBroadcaster,
                            public juce::Timer
    {
    public:
        // The item that opens the presets folder. The list holds fewer presets than that, so
        // no preset ever gets its number.
        static constexpr int openFolderItem = 99999;
        // The number of the menu's notes (a folder listed already, entries left out): they
        // cannot be chosen.
        static constexpr int noteItem = 99998;
        // The note at the end of a menu that lost entries to the list's bounds.
        static constexpr const char* leftOutNote = "Too many to list: some are left out";
        // The note in a menu whose sub-folders lie deeper than the list goes.
        static constexpr const char* tooDeepNote = "Folders further down are left out";
        // The presets one menu shows; the rest of its folder's presets are listed all the same
        // and reached by stepping, as the note after them says (after their number).
        static constexpr int presetsPerMenu = 2000;
        static constexpr const char* moreToStepNote = "more presets: step to them with the arrows";

        ComboboxSubmenu();
        ~ComboboxSubmenu() override;

        // Gives the component and its menu the window's look and feel.
        void applyLookAndFeel (juce::LookAndFeel* lookAndFeel);

        // Reads the folder again and shows the menu.
        void mouseDown (const juce::MouseEvent&) override;
        void lookAndFeelChanged() override;
        void resized() override;
        // The rebuild that buildPresetMenu (true) put off.
        void timerCallback() override;

        // A menu choice (also the window's step back): opens the folder for openFolderItem,
        // otherwise makes that number current, shows its name and sends a change message.
        // No bound is applied: 0 gives an empty path. The folder is not read again.
        void handleMenuResult (int itemNumber);
        // Steps to the next preset, from the last back to the first, and sends a change message.
        // The folder is not read again.
        void nextPreset();
        // The current preset's full path; an empty text when no listed preset is current.
        juce::String currentPresetPath();
        // Shows the name of a path and makes the listed preset of exactly that path current.
        // "Init" shows "Init" and makes item 1 current; a path that names no file leaves no
        // listed preset current, and an empty text changes nothing. With rebuild, the folder
        // is read again before the list is next used.
        void showPresetName (juce::String text, bool rebuild);
        // Reads the folder and rebuilds the menu now, or (deferred) clears the current number
        // and does so one second later: the delete action's way, while the trash takes the
        // file. The current preset keeps its place by its path.
        void buildPresetMenu (bool deferred);

        // For the window: the current item number (1-based; 0 or below for none, -1 while a
        // deferred rebuild waits) and the number of presets, which is the last one's number.
        // Like everything that uses the list, they read the folder first when that is due.
        int getCurrentItemNumber();
        int getNumPresets();

        // The menu as it will show: every folder listed (each real one once) is a sub-menu
        // with its own sub-folders first and then its presets (at most presetsPerMenu); a
        // folder met again holds a note that says where it is listed, and a menu that lost
        // entries to a bound ends with a note that says so.
        const juce::PopupMenu& getMenu();
        const juce::StringArray& getPresetPaths();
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
        static juce::String describeListedAlready (const PresetFolderListing& listing, int folderIndex);
        void selectItem (int itemNumber);
        void readIfDue();
        void readFolder();
        void makeMenu();
        void openPresetsFolder();
        void reportIfUnloadable (const juce::String& path);

        juce::Label label;
        // Made from the listing when it is to be shown or looked at, not at every step.
        juce::PopupMenu menu;
        bool menuUpToDate = false;
        // The folder as last read, and whether it is to be read again before the list is used.
        std::unique_ptr<PresetFolderListing> listing;
        bool readDue = true;
        juce::StringArray presetPaths;
        int nextItemNumber = 1;
        int currentItemNumber = 0;
        // The current preset's path, by which it keeps its place when the folder is read again.
        juce::String currentPath;
        PluginSettings settings;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComboboxSubmenu)
    };
}
