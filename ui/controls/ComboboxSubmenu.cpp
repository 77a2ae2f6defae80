#include "ui/controls/ComboboxSubmenu.h"

#include "platform/SystemFiles.h"
#include "platform/SystemFolders.h"
#include "ui/controls/PresetFolderListing.h"

#include <algorithm>
#include <vector>

namespace korvo
{
    namespace
    {
        const juce::juce_wchar unreadableCharacter = 0xfffd;

        // A name whose bytes are not valid text arrives with the replacement character where
        // the bad bytes were; control characters cannot be drawn either.
        bool hasUnreadableCharacters (const juce::String& text)
        {
            for (auto c = text.getCharPointer(); ! c.isEmpty(); ++c)
                if (*c < 0x20 || *c == 0x7f || *c == unreadableCharacter)
                    return true;

            return false;
        }

        // The name as menus and the label show it: characters that cannot be drawn become the
        // replacement character, so such a preset is still there to be seen and chosen.
        juce::String displayNameOf (const juce::String& path)
        {
            auto name = ComboboxSubmenu::nameOfPath (path);

            if (name.isEmpty() && path.isNotEmpty())
                return juce::String::charToString (unreadableCharacter);

            if (! hasUnreadableCharacters (name))
                return name;

            juce::String shown;

            for (auto c = name.getCharPointer(); ! c.isEmpty(); ++c)
                shown << juce::String::charToString (*c < 0x20 || *c == 0x7f ? unreadableCharacter : *c);

            return shown;
        }

        juce::File fileOfPath (const juce::String& path)
        {
            // Only a full path can name a file here; a state from elsewhere may hold any text,
            // such as another system's path that this one takes as relative to the current drive.
            return juce::File::isAbsolutePath (path) ? juce::File::createFileWithoutCheckingPath (path) : juce::File();
        }
    }

    ComboboxSubmenu::ComboboxSubmenu()
    {
        label.setJustificationType (juce::Justification::centred);
        label.setFont (juce::Font (14.0f, juce::Font::plain));
        label.setColour (juce::Label::textColourId, juce::Colour (0xffd2d2d2));
        label.setInterceptsMouseClicks (false, false);
        addAndMakeVisible (label);

        setMouseCursor (juce::MouseCursor::PointingHandCursor);
        menu.setLookAndFeel (&getLookAndFeel());

        showProblem = [this] (const juce::String& title, const juce::String& message)
        {
            juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message, {}, this);
        };
    }

    ComboboxSubmenu::~ComboboxSubmenu()
    {
        label.setLookAndFeel (nullptr);
        menu.setLookAndFeel (nullptr);
    }

    void ComboboxSubmenu::applyLookAndFeel (juce::LookAndFeel* lookAndFeel)
    {
        if (&getLookAndFeel() != lookAndFeel)
            setLookAndFeel (lookAndFeel);

        menu.setLookAndFeel (lookAndFeel);
    }

    void ComboboxSubmenu::mouseDown (const juce::MouseEvent&)
    {
        // Opening the menu is when the user looks at the list: the folder is read again, so that
        // what changed on disk since shows. Steps and choices go through the list as it was read.
        buildPresetMenu (false);

        menu.showMenuAsync (juce::PopupMenu::Options()
                                .withTargetComponent (this)
                                .withMinimumWidth (getWidth())
                                .withMaximumNumColumns (2)
                                .withStandardItemHeight (24),
                            juce::ModalCallbackFunction::forComponent (menuClosed, this));
    }

    void ComboboxSubmenu::menuClosed (int result, ComboboxSubmenu* box)
    {
        if (box != nullptr && result != 0)
            box->handleMenuResult (result);
    }

    void ComboboxSubmenu::lookAndFeelChanged()
    {
        menu.setLookAndFeel (&getLookAndFeel());
    }

    void ComboboxSubmenu::resized()
    {
        label.setBounds (getLocalBounds());
    }

    void ComboboxSubmenu::timerCallback()
    {
        stopTimer();
        buildPresetMenu (false);
    }

    void ComboboxSubmenu::handleMenuResult (int itemNumber)
    {
        if (itemNumber == openFolderItem)
        {
            openPresetsFolder();
            return;
        }

        readIfDue();
        selectItem (itemNumber);
    }

    void ComboboxSubmenu::nextPreset()
    {
        readIfDue();

        // Past the last (or with no presets at all) back to the first. The list holds fewer
        // presets than the number of "Open presets folder", so a step never lands on it.
        const auto next = currentItemNumber + 1;
        selectItem (next >= nextItemNumber ? 1 : next);
    }

    void ComboboxSubmenu::selectItem (int itemNumber)
    {
        // Through the list as it was read: a step costs the same for twenty presets or twenty
        // thousand. A preset that cannot be loaded stays the current one, so that the next step
        // goes on from it rather than from the start.
        currentItemNumber = itemNumber;
        currentPath = currentPresetPath();
        menuUpToDate = false;
        label.setText (displayNameOf (currentPath), juce::dontSendNotification);
        reportIfUnloadable (currentPath);
        sendChangeMessage();
    }

    juce::String ComboboxSubmenu::currentPresetPath()
    {
        readIfDue();

        if (currentItemNumber > 0 && currentItemNumber < nextItemNumber)
            return presetPaths[currentItemNumber - 1];

        return {};
    }

    int ComboboxSubmenu::getCurrentItemNumber()
    {
        readIfDue();
        return currentItemNumber;
    }

    int ComboboxSubmenu::getNumPresets()
    {
        readIfDue();
        return nextItemNumber - 1;
    }

    const juce::PopupMenu& ComboboxSubmenu::getMenu()
    {
        readIfDue();
        makeMenu();
        return menu;
    }

    const juce::StringArray& ComboboxSubmenu::getPresetPaths()
    {
        readIfDue();
        return presetPaths;
    }

    void ComboboxSubmenu::showPresetName (juce::String text, bool rebuild)
    {
        // Paths from elsewhere may use the other separator where the system has backslashes.
        if (juce::File::getSeparatorChar() != '/')
            text = text.replaceCharacter ('/', juce::File::getSeparatorChar());

        // Read again when the list is next needed, not now: a window opens, or a save ends,
        // without waiting for a large folder.
        if (rebuild)
            readDue = true;

        menuUpToDate = false;

        if (text == "Init")
        {
            label.setText ("Init", juce::dontSendNotification);
            currentItemNumber = 1;
            currentPath = {};
            return;
        }

        label.setText (displayNameOf (text), juce::dontSendNotification);

        if (fileOfPath (text).existsAsFile())
        {
            // The listed preset of exactly this path becomes current, once the list is read.
            currentPath = text;

            if (! readDue)
                currentItemNumber = presetPaths.indexOf (text) + 1;
        }
        else if (text.isNotEmpty() && currentItemNumber > 0)
        {
            // A name that no listed file has: no other preset may be ticked or loaded for it.
            currentItemNumber = 0;
            currentPath = {};
        }
    }

    void ComboboxSubmenu::buildPresetMenu (bool deferred)
    {
        if (deferred)
        {
            currentItemNumber = -1;
            currentPath = {};
            startTimer (1000);
            return;
        }

        readFolder();
        makeMenu();
    }

    void ComboboxSubmenu::readIfDue()
    {
        if (readDue)
            readFolder();
    }

    void ComboboxSubmenu::readFolder()
    {
        // A read now makes one that was put off needless.
        stopTimer();
        readDue = false;
        listing = std::make_unique<PresetFolderListing> (settings.getPresetsFolder());
        presetPaths = listing->getPresetPaths();
        nextItemNumber = presetPaths.size() + 1;
        menuUpToDate = false;

        // The numbers of the new list need not be those of the old one: the current preset
        // keeps its place by its path, and one that has gone is current no more.
        if (currentPath.isNotEmpty())
        {
            currentItemNumber = presetPaths.indexOf (currentPath) + 1;

            if (currentItemNumber == 0)
                currentPath = {};
        }
    }

    void ComboboxSubmenu::makeMenu()
    {
        if (menuUpToDate)
            return;

        // The list is read before the menu is made from it: at first, a read is due.
        jassert (listing != nullptr);
        menu.clear();

        const auto& folders = listing->getFolders();

        // Every folder's menu is made before the menu it sits in (the listing has each folder
        // before what it holds, so backwards), then moved into it: nothing is copied, however
        // deep the tree.
        std::vector<juce::PopupMenu> menus (folders.size());

        for (auto i = folders.size(); i-- > 0;)
        {
            const auto& folder = folders[i];
            auto& into = i == 0 ? menu : menus[i];

            if (folder.listedAt >= 0)
            {
                into.addItem (noteItem, describeListedAlready (*listing, folder.listedAt), false, false);
                continue;
            }

            for (const auto sub : folder.subFolders)
                into.addSubMenu (folders[(size_t) sub].name, std::move (menus[(size_t) sub]), true);

            // A menu of many thousand items takes JUCE a long moment to open and nobody a
            // shorter one to scroll: the presets past the first few thousand are reached by
            // stepping, which keeps them in their place in the list.
            const auto shown = std::min (folder.numPresets, presetsPerMenu);

            for (int p = folder.firstPreset; p < folder.firstPreset + shown; ++p)
            {
                const auto number = p + 1;
                into.addItem (number, displayNameOf (presetPaths[p]), true, number == currentItemNumber);
            }

            if (shown < folder.numPresets)
                into.addItem (noteItem, juce::String (folder.numPresets - shown) + " " + juce::translate (moreToStepNote), false, false);

            if (folder.tooDeep)
                into.addItem (noteItem, juce::translate (tooDeepNote), false, false);

            if (folder.cut)
                into.addItem (noteItem, juce::translate (leftOutNote), false, false);
        }

        menu.addSeparator();
        menu.addItem (openFolderItem, juce::translate ("Open presets folder"), true, false);
        menuUpToDate = true;
    }

    juce::String ComboboxSubmenu::describeListedAlready (const PresetFolderListing& listing, int folderIndex)
    {
        if (folderIndex <= 0)
            return juce::translate ("Listed already: this is the presets folder");

        // The way there through the menu, by the names the menu shows; only its last steps when
        // the way is long.
        constexpr int stepsShown = 3;
        juce::StringArray steps;
        const auto& folders = listing.getFolders();

        for (auto i = folderIndex; i > 0; i = folders[(size_t) i].parent)
        {
            if (steps.size() == stepsShown)
            {
                steps.insert (0, juce::String::fromUTF8 ("\xe2\x80\xa6"));
                break;
            }

            steps.insert (0, folders[(size_t) i].name);
        }

        return juce::translate ("Listed already under") + " " + steps.joinIntoString (" > ");
    }

    juce::String ComboboxSubmenu::nameOfPath (const juce::String& path)
    {
        const auto lastSeparator = path.lastIndexOfChar (juce::File::getSeparatorChar());
        const auto lastDot = path.lastIndexOfChar ('.');

        if (lastDot > lastSeparator + 1)
            return path.substring (lastSeparator + 1, lastDot);

        return path.substring (lastSeparator + 1);
    }

    juce::String ComboboxSubmenu::describeLoadProblem (const juce::String& path)
    {
        if (path.isEmpty())
            return {};

        const auto check = SystemFiles::checkReadable (fileOfPath (path));

        if (check.problem == SystemFiles::Problem::none)
            return {};

        const auto name = juce::String ("\"") + displayNameOf (path) + "\"";
        const auto fileName = path.substring (path.lastIndexOfChar (juce::File::getSeparatorChar()) + 1);

        if (fileName.isEmpty() || hasUnreadableCharacters (fileName))
            return name + " cannot be loaded: its file name holds characters that cannot be read here. "
                          "Rename the file in the presets folder and choose it again.";

        const auto because = check.systemText.isNotEmpty() ? " (" + check.systemText + ")." : juce::String (".");

        switch (check.problem)
        {
            case SystemFiles::Problem::missing:
                return name + " cannot be loaded: the file is no longer there. It may have been moved, "
                              "renamed or deleted since the list was made.";
            case SystemFiles::Problem::notAFile:
                return name + " cannot be loaded: it is not a preset file.";
            case SystemFiles::Problem::denied:
                return name + " cannot be loaded: you are not allowed to read the file" + because;
            case SystemFiles::Problem::none:
            case SystemFiles::Problem::other:
                break;
        }

        return name + " cannot be loaded: the file cannot be opened" + because;
    }

    void ComboboxSubmenu::reportIfUnloadable (const juce::String& path)
    {
        const auto problem = describeLoadProblem (path);

        if (problem.isNotEmpty() && showProblem != nullptr)
            showProblem ("Preset not loaded", problem);
    }

    void ComboboxSubmenu::openPresetsFolder()
    {
        const auto folder = settings.getPresetsFolder();

        if (! SystemFolders::openInFileManager (folder) && showProblem != nullptr)
            showProblem ("Presets folder", "No file manager could be started to show the presets folder. It is here:\n"
                                               + folder.getFullPathName());
    }
}
