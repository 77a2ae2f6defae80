#include "ui/controls/ComboboxSubmenu.h"

#include "platform/SystemFiles.h"
#include "platform/SystemFolders.h"

#include <algorithm>

namespace korvo
{
    namespace
    {
        // Links of links are followed to the end; a longer chain than the system itself would
        // follow is left where it stands.
        constexpr int maximumLinkHops = 40;

        const juce::juce_wchar unreadableCharacter = 0xfffd;

        // Sub-folders and presets alike: by the name after the last separator, digits by their
        // number and letters without regard to case. Equal names keep an order of their own
        // (by full path), so a rebuild never reorders them. A stable sort: it stays within the
        // list even when odd names make the natural order inconsistent.
        void sortByName (juce::Array<juce::File>& files)
        {
            std::stable_sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
            {
                const auto order = a.getFileName().compareNatural (b.getFileName());
                return order != 0 ? order < 0 : a.getFullPathName() < b.getFullPathName();
            });
        }

        // The sub-folders, or the presets, directly in a folder, sorted. Listed through the
        // system layer, which never hands over a name that is not valid text.
        juce::Array<juce::File> childrenOf (const juce::File& folder, bool folders)
        {
            juce::Array<juce::File> children;

            for (const auto& entry : SystemFolders::listFolder (folder))
                if (entry.isFolder == folders && (folders || entry.file.getFileName().matchesWildcard ("*.vlp", true)))
                    children.add (entry.file);

            sortByName (children);
            return children;
        }

        juce::File followLinks (juce::File file)
        {
            for (int hop = 0; hop < maximumLinkHops && SystemFolders::isLink (file); ++hop)
            {
                const auto target = file.getLinkedTarget();

                if (target == file)
                    break;

                file = target;
            }

            return file;
        }

        juce::String identityOf (const juce::File& folder)
        {
            const auto identity = SystemFolders::getFolderIdentity (folder);
            return identity.isNotEmpty() ? identity : folder.getFullPathName();
        }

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
            // Only a full path can name a file here; a state from elsewhere may hold any text.
            return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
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

        currentItemNumber = itemNumber;
        const auto path = currentPresetPath();
        showPresetName (path, true);
        reportIfUnloadable (path);
        sendChangeMessage();
    }

    void ComboboxSubmenu::nextPreset()
    {
        auto next = currentItemNumber + 1;
        currentItemNumber = next;

        if (next >= nextItemNumber)
        {
            next = 1;
            currentItemNumber = 1;
        }
        else if (next == openFolderItem)
        {
            openPresetsFolder();
            return;
        }

        const auto path = next > 0 && next < nextItemNumber ? presetPaths[next - 1] : juce::String();
        showPresetName (path, true);
        reportIfUnloadable (path);
        sendChangeMessage();
    }

    juce::String ComboboxSubmenu::currentPresetPath() const
    {
        if (currentItemNumber > 0 && currentItemNumber < nextItemNumber)
            return presetPaths[currentItemNumber - 1];

        return {};
    }

    void ComboboxSubmenu::showPresetName (juce::String text, bool rebuild)
    {
        // Paths from elsewhere may use the other separator where the system has backslashes.
        if (juce::File::getSeparatorChar() != '/')
            text = text.replaceCharacter ('/', juce::File::getSeparatorChar());

        const auto file = fileOfPath (text);
        const auto namesAFile = file.existsAsFile();

        // A chosen preset that has gone since the list was made: after the rebuild its number
        // belongs to another preset, which must neither be ticked nor loaded in its place.
        if (! namesAFile && text.isNotEmpty() && text != "Init" && currentItemNumber > 0)
            currentItemNumber = 0;

        if (rebuild)
            buildPresetMenu (false);

        if (text == "Init")
        {
            label.setText ("Init", juce::dontSendNotification);
            currentItemNumber = 1;
            return;
        }

        label.setText (displayNameOf (text), juce::dontSendNotification);

        if (namesAFile)
        {
            currentItemNumber = presetPaths.indexOf (text) + 1;
            // The list was ticked for the number held before; the tick goes where the name is
            // (a saved preset, the preset of a newly opened window), not on another preset.
            tickCurrentItem();
        }

        if (! menuBuilt)
            buildPresetMenu (false);
    }

    void ComboboxSubmenu::tickCurrentItem()
    {
        for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        {
            auto& item = it.getItem();

            if (item.subMenu == nullptr && ! item.isSeparator && item.itemID != openFolderItem)
                item.isTicked = item.itemID == currentItemNumber;
        }
    }

    void ComboboxSubmenu::buildPresetMenu (bool deferred)
    {
        if (deferred)
        {
            currentItemNumber = -1;
            startTimer (1000);
            return;
        }

        menu.clear();
        presetPaths.clear();
        nextItemNumber = 1;

        const auto root = settings.getPresetsFolder();
        scanPresetFolder (menu, root);
        addPresetItems (menu, root);

        menu.addSeparator();
        menu.addItem (openFolderItem, juce::translate ("Open presets folder"), true, false);
        menuBuilt = true;
    }

    void ComboboxSubmenu::scanPresetFolder (juce::PopupMenu& target, juce::File folder)
    {
        foldersBeingListed.add (identityOf (folder));

        for (const auto& child : childrenOf (folder, true))
        {
            const auto shown = followLinks (child);

            // A folder already open further up this branch is shown, but not listed again.
            juce::PopupMenu subMenu;

            if (! foldersBeingListed.contains (identityOf (shown)))
            {
                scanPresetFolder (subMenu, shown);
                addPresetItems (subMenu, shown);
            }

            target.addSubMenu (shown.getFileName(), subMenu, true);
        }

        foldersBeingListed.remove (foldersBeingListed.size() - 1);
    }

    void ComboboxSubmenu::addPresetItems (juce::PopupMenu& target, const juce::File& folder)
    {
        for (const auto& file : childrenOf (folder, false))
        {
            const auto number = nextItemNumber++;
            const auto path = file.getFullPathName();
            target.addItem (number, displayNameOf (path), true, number == currentItemNumber);
            presetPaths.add (path);
        }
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
