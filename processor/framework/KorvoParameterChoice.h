/*
 * Declares the choice parameter. Its host-facing overrides work in 0..1, and its index accessors
 * serve the processor and the preset code. The index and the default index are held in atomics, so
 * any thread can read them while the host sets the value.
 */
#pragma once

#include "processor/framework/KorvoParameterFloat.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>

namespace korvo
{

/** One of a list of texts. Holds the selected index; has no smoother. */
class KorvoParameterChoice : public juce::RangedAudioParameter
{
public:
    KorvoParameterChoice (const juce::ParameterID& nameAndVersion,
                          float defaultNormalised,
                          ParameterChangeCallback changeCallback,
                          const juce::StringArray& choices);

    ~KorvoParameterChoice() override;

    float getValue() const override;
    void setValue (float newNormalisedValue) override;
    float getDefaultValue() const override;
    int getNumSteps() const override;
    bool isDiscrete() const override { return true; }
    juce::String getText (float normalisedValue, int maximumLength) const override;
    float getValueForText (const juce::String& text) const override;
    bool isAutomatable() const override { return automatable; }
    const juce::NormalisableRange<float>& getNormalisableRange() const override { return range; }

    /** The selected index, safe to read on any thread. */
    int getIndex() const noexcept { return static_cast<int> (value.load()); }

    const juce::StringArray& getChoices() const noexcept { return choices; }

    /** The default index; loading the init preset replaces it with the preset's choice. */
    float getDefaultIndex() const noexcept { return defaultValue.load(); }
    // Stores the index unsnapped; getDefaultValue snaps it when the host asks.
    void setDefaultIndex (float index) noexcept { defaultValue.store (index); }

private:
    // Clamps a normalised value to 0..1 and maps it to a whole index, held as a float.
    float indexFor (float normalisedValue) const;

    juce::StringArray choices;
    // Runs from 0 to the last index with an interval of 1; every conversion in the parameter goes
    // through it.
    juce::NormalisableRange<float> range;
    std::atomic<float> value { 0.0f };
    std::atomic<float> defaultValue { 0.0f };
    // Both text functions capture this and read choices, so they are valid only while this object
    // lives.
    std::function<juce::String (int, int)> indexToText;
    std::function<int (const juce::String&)> textToIndex;
    ParameterChangeCallback onChange;
    bool automatable = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvoParameterChoice)
};

} // namespace korvo
