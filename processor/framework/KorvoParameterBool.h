#pragma once

#include "processor/framework/KorvoParameterFloat.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>

namespace korvo
{

/** A switch with an off and an on label. Stores exactly what it is given and keeps a 10 ms
    smoother of it for the audio path. */
class KorvoParameterBool : public juce::RangedAudioParameter
{
public:
    KorvoParameterBool (const juce::ParameterID& nameAndVersion,
                        bool defaultOn,
                        ParameterChangeCallback changeCallback,
                        const juce::StringArray& labels);

    ~KorvoParameterBool() override;

    float getValue() const override { return value.load(); }
    void setValue (float newValue) override;
    float getDefaultValue() const override { return defaultValue.load(); }
    int getNumSteps() const override { return 2; }
    bool isDiscrete() const override { return true; }
    bool isBoolean() const override { return true; }
    juce::String getText (float normalisedValue, int maximumLength) const override;
    float getValueForText (const juce::String& text) const override;
    const juce::NormalisableRange<float>& getNormalisableRange() const override { return range; }

    /** The stored value (normally 0 or 1), safe to read on any thread. */
    float get() const noexcept { return value.load(); }
    bool isOn() const noexcept { return value.load() >= 0.5f; }

    /** Loading the init preset replaces the default with the preset's value. */
    void setDefaultStoredValue (float stored) noexcept { defaultValue.store (stored); }

    /** Audio thread: takes a target posted by setValue into the smoother. */
    void syncSmoother() noexcept
    {
        float newTarget;

        if (pendingTarget.take (newTarget))
            smoother.setTarget (newTarget);
    }

    /** Owned by the audio thread (and the prepare step). */
    LinearSmoother smoother;

private:
    bool parse (const juce::String& text) const;

    juce::NormalisableRange<float> range { 0.0f, 1.0f, 1.0f };
    std::atomic<float> value { 0.0f };
    std::atomic<float> defaultValue { 0.0f };
    std::function<juce::String (bool, int)> labelFor;
    juce::StringArray onWords, offWords;
    ParameterChangeCallback onChange;
    SmootherTarget pendingTarget;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvoParameterBool)
};

} // namespace korvo
