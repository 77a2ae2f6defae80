#pragma once

#include "processor/TarnwellAudioPath.h"

#include <memory>

/** The processor's persistence: the state element of every parameter value, the host's state
    blob, preset files, the init preset and copy and paste through the clipboard. */
class TarnwellState : public TarnwellAudioPath
{
public:
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** Whether the bytes hold this processor's own state: JUCE's wrapping of a document whose
        element is the state element, no larger than maximumStateSize. Anything else is refused
        by setStateInformation untouched; a host adapter can ask first. */
    bool isRestorableState (const void* data, int sizeInBytes) const;

    /** A state of ours is about a kilobyte. Far beyond that, a host's state is refused whole and
        never read: a long preset path or lock list would otherwise be kept and written back at
        every save. */
    static constexpr int maximumStateSize = 1024 * 1024;

    /** A preset file is accepted only when this text stands within its first 4096 bytes. It is
        the start of the document element, which every preset written by this product carries
        right after the XML declaration. Never to be changed: every preset carries it. */
    static constexpr const char* presetMarker = "<Tarnw";
    static constexpr int presetMarkerWindow = 4096;

    /** What savePreset answers when the preset could not be written or read back. */
    static constexpr const char* saveErrorText = "The preset was not saved";

    /** The element describing every parameter value: "Tarnwell_SETTINGS" with one attribute
        per parameter in host order, then "Version". */
    std::unique_ptr<juce::XmlElement> createStateXml();

    /** Applies an element to the parameters as host-visible changes, masked by the
        preset-change fade. From a preset file, "Bypass" and the locked parameters keep their
        values. A null element or one of another tag changes nothing but still dips the output. */
    void loadPresetFromXml (const juce::XmlElement* element, bool fromPresetFile);

    /** Makes the file the current preset file, then loads it when it carries the marker. */
    void loadPreset (const juce::File& file);

    /** Writes the current values as a preset file. An empty text on success, else saveErrorText. */
    juce::String savePreset (juce::File target);

    /** The presets folder's "Init.vlp", when there is one, sets the values and becomes every
        parameter's default; otherwise every parameter goes to its default. */
    void loadInitPreset();

    void copyPresetToClipboard();
    void pastePresetFromClipboard();

    /** The text that copy puts on the clipboard: a preset file's text. */
    juce::String createPresetText();
    /** What paste does with the clipboard's text: no marker check, nothing left out. */
    void loadPresetText (const juce::String& text);

    /** Whether the file carries the preset marker within its first bytes. */
    static bool carriesPresetMarker (const juce::File& file);

protected:
    TarnwellState() = default;

private:
    juce::String getStateTag() const;
    std::unique_ptr<juce::XmlElement> readRestorableState (const void* data, int sizeInBytes) const;

    JUCE_DECLARE_NON_COPYABLE (TarnwellState)
};
