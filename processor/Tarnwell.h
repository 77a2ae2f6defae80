#pragma once

#include "processor/framework/KorvoParameterBool.h"
#include "processor/framework/KorvoParameterChoice.h"
#include "processor/framework/KorvoParameterFloat.h"
#include "processor/framework/KorvoProcessor.h"
#include "processor/dsp/LatencyDelay.h"
#include "processor/engine/SoftClipper.h"
#include "processor/engine/SteppedFilterBank.h"

#include <atomic>
#include <memory>

namespace korvo { class KorvoLookAndFeel; }
class SharedData;

/** The plug-in's audio processor: owns the 24 parameters and everything the sound is made of. */
class Tarnwell : public KorvoProcessor
{
public:
    Tarnwell();
    ~Tarnwell() override;

    void prepareToPlay (double newSampleRate, int maximumBlockSize) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    void reset() override;

    bool hasEditor() const override;
    juce::AudioProcessorEditor* createEditor() override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** Whether the bytes hold this processor's own state: JUCE's wrapping of a document whose
        element is the state element. Lets a host adapter refuse anything else untouched. */
    bool isRestorableState (const void* data, int sizeInBytes) const;

    //==============================================================================
    // State, presets and clipboard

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

    /** Every parameter calls this whenever its value is set: raises the flags that the audio
        thread takes at the start of its next block. Lock-free; the value is not used. */
    void parameterChanged (const juce::String& name, float value) noexcept;

    /** The chain on two channels of at most the prepared block size: dry copy and delay, preset
        fade, input gain, the oversampled engine, mix, output gain, soft clipper, bypass crossfade. */
    void processStereo (juce::AudioBuffer<float>& buffer, int numSamples) noexcept;

    /** Copies every parameter into the engine, the LFO, the envelope follower and the bypass. */
    void updateParameters() noexcept;

    korvo::KorvoParameterChoice* filterFrequency = nullptr;
    korvo::KorvoParameterFloat* filterImpedance = nullptr;
    korvo::KorvoParameterFloat* filterCharacter = nullptr;
    korvo::KorvoParameterFloat* filterArtefacts = nullptr;
    korvo::KorvoParameterFloat* filterMagnetism = nullptr;
    korvo::KorvoParameterFloat* filterDynamics = nullptr;
    korvo::KorvoParameterBool* mode = nullptr;
    korvo::KorvoParameterBool* extraHP = nullptr;
    korvo::KorvoParameterFloat* input = nullptr;
    korvo::KorvoParameterFloat* output = nullptr;
    korvo::KorvoParameterFloat* mix = nullptr;
    korvo::KorvoParameterBool* softClip = nullptr;
    korvo::KorvoParameterBool* envelopeEnable = nullptr;
    korvo::KorvoParameterFloat* envelopeAttack = nullptr;
    korvo::KorvoParameterFloat* envelopeRelease = nullptr;
    korvo::KorvoParameterFloat* envelopeAmount = nullptr;
    korvo::KorvoParameterBool* lfoEnable = nullptr;
    korvo::KorvoParameterBool* lfoSync = nullptr;
    korvo::KorvoParameterChoice* lfoWave = nullptr;
    korvo::KorvoParameterFloat* lfoPhase = nullptr;
    korvo::KorvoParameterFloat* lfoSpeed = nullptr;
    korvo::KorvoParameterFloat* lfoAmount = nullptr;
    korvo::KorvoParameterChoice* oversampling = nullptr;
    korvo::KorvoParameterBool* bypass = nullptr;

    SteppedFilterBank engine;
    SoftClipper softClipper;
    const juce::StringArray bandShortNamesOriginal { "off", "70", "100", "150", "250", "500", "1K", "2K", "3K", "5K", "7.5K" };
    const juce::StringArray bandShortNamesMeasured { "off", "99.5", "141", "192", "314", "527", "1K", "1.7K", "2.2K", "3.3K", "4.1K" };
    int frequencyIndex = 0;
    juce::OwnedArray<HalfBandOversampler> oversamplers;
    LatencyDelay dryDelay;
    int oversamplingIndex = 0;
    std::atomic<bool> rePrepare { false };

    /** Made by the constructor, applied by the editor; outlives every editor. */
    std::unique_ptr<korvo::KorvoLookAndFeel> lookAndFeel;
    /** This instance's share of the process-wide image bank; released first on destruction. */
    std::shared_ptr<SharedData> sharedData;

    /** Stands the engine aside (the oversampled block passes unchanged): only benchmarks clear
        it, to measure the floor of the chain around the engine. */
    bool runEngine = true;

    /** The float and bool parameters, whose smoothers the audio thread advances. */
    juce::Array<korvo::KorvoParameterFloat*> smoothedFloats;
    juce::Array<korvo::KorvoParameterBool*> smoothedBools;

private:
    void readStartupSettings();
    juce::String getStateTag() const;
    void addParameters();
    void decodeSwitchingSounds();
    bool isLfoSynced() const noexcept;
    void followHostTimeline() noexcept;
    void route (juce::AudioBuffer<float>& buffer, int start, int numSamples) noexcept;
    void recoverFromNonFiniteOutput (juce::AudioBuffer<float>& buffer, int numSamples) noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Tarnwell)
};
