#include "ui/window/PresetDeletion.h"

#include "platform/SystemFiles.h"
#include "processor/TarnwellState.h"
#include "ui/controls/ComboboxSubmenu.h"

namespace
{
    constexpr const char* presetExtension = ".vlp";

    juce::String quoted (const juce::String& path)
    {
        return "\"" + korvo::ComboboxSubmenu::nameOfPath (path) + "\"";
    }

    // The file the path really names, or none when it names nothing that can be reached.
    juce::File resolve (const juce::String& path)
    {
        if (! juce::File::isAbsolutePath (path))
            return {};

        // Taken as it stands: the system resolves the "..", after the links before them.
        return korvo::SystemFiles::resolveLinks (juce::File::createFileWithoutCheckingPath (path));
    }
}

juce::String PresetDeletion::makeQuestion (const juce::String& presetPath)
{
    return questionStart + juce::File::createFileWithoutCheckingPath (presetPath).getFileNameWithoutExtension() + "?";
}

juce::String PresetDeletion::findRefusal (const juce::String& presetPath, const juce::File& presetsFolder)
{
    if (presetPath.isEmpty())
        return {};

    const auto file = resolve (presetPath);

    if (file == juce::File())
        return "The preset " + quoted (presetPath) + " is not there any more.";

    const auto folder = korvo::SystemFiles::resolveLinks (presetsFolder);

    if (folder == juce::File() || ! file.isAChildOf (folder))
        return quoted (presetPath) + " is not inside the presets folder, so it was left where it is.";

    if (korvo::SystemFiles::checkReadable (file).problem != korvo::SystemFiles::Problem::none
        || ! file.hasFileExtension (presetExtension)
        || ! TarnwellState::carriesPresetMarker (file))
        return quoted (presetPath) + " is not a preset file, so it was left where it is.";

    return {};
}

juce::String PresetDeletion::deletePreset (const juce::String& presetPath, const juce::File& presetsFolder)
{
    const auto refusal = findRefusal (presetPath, presetsFolder);

    if (refusal.isNotEmpty() || presetPath.isEmpty())
        return refusal;

    // Moved by its real place, the file that was checked, not by the path that led there.
    korvo::SystemFiles::moveToTrash (resolve (presetPath));
    return {};
}
