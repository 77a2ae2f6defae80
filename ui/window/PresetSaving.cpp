/*
 * Works out where the Save Preset dialog opens, makes the user presets folder when the dialog must
 * open in a missing one, takes that folder away again if it stays empty, and saves the chosen file
 * through the processor. prepareDialog calls prepareStartFile and returns a DialogStart whose
 * shared madeFolder has a deleter that, like finishDialog, calls removeIfEmpty. finishDialog then
 * empties the shared file, so the deleter that runs when the last copy goes finds nothing left to
 * remove. saveChosenFile runs between the two, from the dialog's callback.
 */
#include "ui/window/PresetSaving.h"

#include "platform/SystemFolders.h"
#include "processor/Tarnwell.h"
#include "ui/controls/ComboboxSubmenu.h"

namespace
{
    juce::File userFolderIn (const juce::File& presetsFolder)
    {
        // Built by string joining because userSubPath carries its own slashes on both sides, so a
        // presets folder "/p" gives the folder "/p/User".
        return juce::File (presetsFolder.getFullPathName() + PresetSaving::userSubPath);
    }

    // Removes nothing but an empty folder, and never what a link leads to.
    void removeIfEmpty (const juce::File& folder)
    {
        // The link test comes before the listing, so a link is never listed or deleted, even when
        // its target is empty. An empty listing is what counts as an empty folder.
        if (folder != juce::File() && folder.isDirectory() && ! korvo::SystemFolders::isLink (folder)
            && korvo::SystemFolders::listFolder (folder, 1).isEmpty())
            folder.deleteFile();
    }
}

juce::File PresetSaving::prepareStartFile (const juce::String& currentPresetPath, const juce::File& presetsFolder)
{
    const auto current = juce::File::createFileWithoutCheckingPath (currentPresetPath);

    // The whole path is lower-cased before the test, so "Factory" anywhere in it, a folder name
    // included, sends the dialog to the user folder instead.
    if (currentPresetPath.isNotEmpty() && ! currentPresetPath.toLowerCase().contains (factoryMarker)
        && juce::File::isAbsolutePath (currentPresetPath) && current.existsAsFile())
        return current;

    // A file of the current preset's name in the user folder. With an empty path the name is empty
    // and the result is the user folder itself, which is why prepareDialog compares the file with
    // the folder as well as with its parent.
    return juce::File (userFolderIn (presetsFolder).getFullPathName() + "/" + current.getFileName());
}

PresetSaving::DialogStart PresetSaving::prepareDialog (const juce::String& currentPresetPath, const juce::File& presetsFolder)
{
    const auto file = prepareStartFile (currentPresetPath, presetsFolder);
    const auto userFolder = userFolderIn (presetsFolder);
    juce::File made;

    // made is set only when the folder was missing and creating it succeeded. Otherwise it stays
    // an empty File, which removeIfEmpty ignores.
    if ((file == userFolder || file.getParentDirectory() == userFolder) && ! userFolder.exists()
        && userFolder.createDirectory().wasOk())
        made = userFolder;

    // The custom deleter runs when the last DialogStart copy goes, for instance the copy captured
    // by the dialog's callback when the window closes with the dialog still open.
    return { file, std::shared_ptr<juce::File> (new juce::File (made), [] (juce::File* folder)
    {
        removeIfEmpty (*folder);
        delete folder;
    }) };
}

void PresetSaving::finishDialog (const DialogStart& start)
{
    // A DialogStart from prepareDialog always holds a shared file; only a default-made one has
    // none.
    if (start.madeFolder == nullptr)
        return;

    removeIfEmpty (*start.madeFolder);
    // Settled: a preset saved into it and deleted later leaves the folder alone.
    *start.madeFolder = juce::File();
}

void PresetSaving::saveChosenFile (const juce::File& chosen, Tarnwell& processor, korvo::ComboboxSubmenu& presetBox,
                                   const std::function<void (const juce::String&, const juce::String&)>& showError)
{
    // A cancelled dialog gives back a File with an empty path.
    if (chosen.getFullPathName().isEmpty())
        return;

    const auto error = processor.savePreset (chosen);

    if (error.isNotEmpty())
    {
        if (showError)
            showError (errorTitle, error);
        return;
    }

    // Reached only after a successful save; a failed save leaves the browser and the current
    // preset file as they were.
    presetBox.showPresetName (chosen.getFullPathName(), true);
    processor.setCurrentPresetFile (chosen);
}
