#include "ui/window/PresetSaving.h"

#include "processor/Tarnwell.h"
#include "ui/controls/ComboboxSubmenu.h"

juce::File PresetSaving::prepareStartFile (const juce::String& currentPresetPath, const juce::File& presetsFolder)
{
    const auto current = juce::File::createFileWithoutCheckingPath (currentPresetPath);

    if (currentPresetPath.isNotEmpty() && ! currentPresetPath.toLowerCase().contains (factoryMarker)
        && juce::File::isAbsolutePath (currentPresetPath) && current.existsAsFile())
        return current;

    const juce::File userFolder (presetsFolder.getFullPathName() + userSubPath);
    userFolder.createDirectory();
    return juce::File (userFolder.getFullPathName() + "/" + current.getFileName());
}

void PresetSaving::saveChosenFile (const juce::File& chosen, Tarnwell& processor, korvo::ComboboxSubmenu& presetBox,
                                   const std::function<void (const juce::String&, const juce::String&)>& showError)
{
    if (chosen.getFullPathName().isEmpty())
        return;

    const auto error = processor.savePreset (chosen);

    if (error.isNotEmpty())
    {
        if (showError)
            showError (errorTitle, error);
        return;
    }

    presetBox.showPresetName (chosen.getFullPathName(), true);
    processor.setCurrentPresetFile (chosen);
}
