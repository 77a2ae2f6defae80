#pragma once

#include "processor/engine/EngineSettings.h"
#include "processor/framework/KorvoParameterBool.h"
#include "processor/framework/KorvoParameterChoice.h"
#include "processor/framework/KorvoParameterFloat.h"
#include "processor/framework/KorvoProcessor.h"

#include <atomic>

/** The product's 24 parameters in host order, their texts, and what each of them asks of the
    engine: the one place that knows how a parameter's value becomes a text, a rate, a time or a
    level. The audio path and the state build on it. */
class TarnwellParameters : public KorvoProcessor
{
public:
    /** Every parameter calls this whenever its value is set: raises the flags that the audio
        thread takes at the start of its next block. Lock-free; the value is not used. */
    void parameterChanged (const juce::String& name, float value) noexcept;

    /** Writes what the parameters ask of the engine into the settings. The LFO rate is written
        only while the LFO runs freely: synced, it keeps the rate the host's tempo gave it. */
    void readEngineSettings (EngineSettings& settings) const noexcept;

    /** A synced LFO's rate in Hz: "LFO Speed" names a division of the bar, whose length the
        host's tempo and time signature give. */
    double syncedLfoRate (double bpm, int numerator, int denominator) const noexcept;

    /** "LFO Phase" in radians, the offset of a synced LFO's phase from the host's time. */
    double lfoPhaseOffset() const noexcept;

    bool isLfoSynced() const noexcept;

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

    /** The window's frequency labels: entry i belongs to "Filter Frequency" choice i (band i - 1). */
    const juce::StringArray bandShortNamesOriginal { "off", "70", "100", "150", "250", "500", "1K", "2K", "3K", "5K", "7.5K" };
    const juce::StringArray bandShortNamesMeasured { "off", "99.5", "141", "192", "314", "527", "1K", "1.7K", "2.2K", "3.3K", "4.1K" };

    /** Raised by the change callback for "Oversampling"; the audio thread prepares again. */
    std::atomic<bool> rePrepare { false };

    /** The float and bool parameters, whose smoothers the audio thread advances. */
    juce::Array<korvo::KorvoParameterFloat*> smoothedFloats;
    juce::Array<korvo::KorvoParameterBool*> smoothedBools;

protected:
    TarnwellParameters() = default;

    /** Makes the 24 parameters in host order and hands them to the processor. */
    void addParameters();

private:
    JUCE_DECLARE_NON_COPYABLE (TarnwellParameters)
};
