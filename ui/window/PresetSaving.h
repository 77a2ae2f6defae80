#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

class Tarnwell;
namespace korvo { class ComboboxSubmenu; }

/** The "Save Preset" button's work around its file dialog: where the dialog starts, and what
    happens with the file the user chose. Message thread only. */
class PresetSaving
{
public:
    static constexpr const char* dialogTitle = "Save preset";
    static constexpr const char* filePattern = "*.vlp";
    static constexpr const char* errorTitle = "Could not save preset";
    /** The user's own presets, inside the presets folder. */
    static constexpr const char* userSubPath = "/User/";
    /** A preset whose path holds this (in lower case) came with the product: the dialog never
        starts on it, so that it is not overwritten by accident. */
    static constexpr const char* factoryMarker = "factory";
    /** saveMode, canSelectFiles and warnAboutOverwriting. */
    static constexpr int dialogFlags = 134;

    /** The file the dialog starts on: the current preset itself when it is the user's own and
        exists, else a file of its name in the user's presets (their folder itself when there is
        no current preset). Makes nothing. */
    static juce::File prepareStartFile (const juce::String& currentPresetPath, const juce::File& presetsFolder);

    /** Where the dialog starts, and the user's presets folder when it had to be made for the
        dialog to open in. */
    struct DialogStart
    {
        juce::File file;
        /** Shared by every copy: the folder made for the dialog, or an empty file. It goes again,
            when no preset went into it, at finishDialog, or when the last copy goes (a window
            closed while its dialog was open). */
        std::shared_ptr<juce::File> madeFolder;
    };

    /** The start file, with the user's presets folder made when the dialog is to open there and
        it is missing: a dialog cannot open in a folder that does not exist. */
    static DialogStart prepareDialog (const juce::String& currentPresetPath, const juce::File& presetsFolder);

    /** Once the dialog has closed, whatever the user did: a folder made for it goes again when
        nothing was saved into it, so a cancelled dialog leaves no empty folder in the browser. */
    static void finishDialog (const DialogStart& start);

    /** Saves the chosen file as a preset; nothing for an empty choice (the dialog was cancelled).
        On success the browser lists it and shows it, and it becomes the current preset file; a
        failure is handed to showError with errorTitle and the processor's text. */
    static void saveChosenFile (const juce::File& chosen, Tarnwell& processor, korvo::ComboboxSubmenu& presetBox,
                                const std::function<void (const juce::String& title, const juce::String& message)>& showError);

    PresetSaving() = delete;
};
