#pragma once

#include "processor/framework/LinearSmoother.h"
#include "processor/framework/ParameterKinds.h"
#include "processor/framework/SmootherTarget.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <utility>

namespace korvo
{

/** Called with the parameter's name and normalised value every time the value is set. */
using ParameterChangeCallback = std::function<void (const juce::String& name, float normalisedValue)>;

/** Makes a parameter's ID from its display name: "Filter Frequency" gives "FilterFrequency". */
juce::ParameterID makeParameterID (const juce::ParameterID& nameAndVersion);

/** A continuous parameter: built from a display kind or from an explicit range with text
    functions. Holds the real value atomically and a 10 ms smoother of it for the audio path. */
class KorvoParameterFloat : public juce::RangedAudioParameter
{
public:
    KorvoParameterFloat (const juce::ParameterID& nameAndVersion,
                         float defaultNormalised,
                         ParameterChangeCallback changeCallback,
                         unsigned displayKind,
                         std::pair<float, float> minMax);

    KorvoParameterFloat (const juce::ParameterID& nameAndVersion,
                         float defaultNormalised,
                         juce::NormalisableRange<float> range,
                         ValueToTextFunction valueToText,
                         TextToValueFunction textToValue,
                         ParameterChangeCallback changeCallback);

    ~KorvoParameterFloat() override;

    float getValue() const override;
    void setValue (float newNormalisedValue) override;
    float getDefaultValue() const override;
    int getNumSteps() const override;
    juce::String getText (float normalisedValue, int maximumLength) const override;
    float getValueForText (const juce::String& text) const override;
    bool isMetaParameter() const override;
    const juce::NormalisableRange<float>& getNormalisableRange() const override { return range; }

    /** The real value (in range units), safe to read on any thread. */
    float get() const noexcept { return value.load(); }

    /** The real default value; loading the init preset replaces it with the preset's value. */
    float getDefaultRealValue() const noexcept { return defaultValue.load(); }
    void setDefaultRealValue (float realValue) noexcept { defaultValue.store (realValue); }

    /** Audio thread: takes a target posted by setValue into the smoother. */
    void syncSmoother() noexcept
    {
        float newTarget;

        if (pendingTarget.take (newTarget))
            smoother.setTarget (newTarget);
    }

    /** Audio thread: multiplies two channels by the smoothed value, one smoother step per sample. */
    void applyGain (float* left, float* right, int numSamples) noexcept { smoother.applyGain (left, right, numSamples); }

    /** Owned by the audio thread (and the prepare step). */
    LinearSmoother smoother;

private:
    void finishConstruction (float defaultNormalised);

    juce::NormalisableRange<float> range;
    std::atomic<float> value { 0.0f };
    std::atomic<float> defaultValue { 0.0f };
    ValueToTextFunction valueToTextFunction;
    TextToValueFunction textToValueFunction;
    ParameterChangeCallback onChange;
    bool meta = false;
    SmootherTarget pendingTarget;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvoParameterFloat)
};

} // namespace korvo
