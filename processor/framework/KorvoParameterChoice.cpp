/*
 * A parameter that picks one text from a list. It stores the selected index as a float and
 * converts it to and from the host's 0..1 scale through a range running from 0 to the last index.
 * Every conversion clamps and rounds half to even, so each normalised value lands on exactly one
 * index. setValue reports through the change callback and feeds no smoother.
 */
#include "processor/framework/KorvoParameterChoice.h"

#include "processor/dsp/Rounding.h"

namespace korvo
{

namespace
{
    juce::NormalisableRange<float> makeChoiceRange (int numChoices)
    {
        // jmax keeps the end at 1 or more, so a one-choice list never divides by zero in the 0..1
        // conversion.
        const auto last = static_cast<float> (juce::jmax (1, numChoices - 1));

        // The mapping is linear. With 4 choices the end is 3, so normalised 0.5 gives 1.5, which
        // rounds half-even to index 2; with 2 choices, 0.5 gives 0.5, which rounds to index 0.
        juce::NormalisableRange<float> range { 0.0f, last,
                                               [] (float s, float e, float v) { return juce::jlimit (s, e, v * e); },
                                               [] (float, float e, float x) { return juce::jlimit (0.0f, 1.0f, x / e); },
                                               [] (float s, float e, float x) { return roundHalfEven (juce::jlimit (s, e, x)); } };
        // One step per choice, for hosts and controls that read the range's interval.
        range.interval = 1.0f;
        return range;
    }
}

KorvoParameterChoice::KorvoParameterChoice (const juce::ParameterID& nameAndVersion,
                                            float defaultNormalised,
                                            ParameterChangeCallback changeCallback,
                                            const juce::StringArray& choiceTexts)
    : juce::RangedAudioParameter (makeParameterID (nameAndVersion), nameAndVersion.getParamID()),
      choices (choiceTexts),
      range (makeChoiceRange (choiceTexts.size())),
      onChange (std::move (changeCallback))
{
    jassert (choices.size() >= 2);

    const auto index = indexFor (defaultNormalised);
    value.store (index);
    defaultValue.store (index);

    // An index outside the list gives an empty text rather than reading past the end.
    indexToText = [this] (int i, int) { return juce::isPositiveAndBelow (i, choices.size()) ? choices[i] : juce::String(); };
    // The match ignores case. An unknown text gives -1, which the snap in getValueForText clamps
    // to index 0.
    textToIndex = [this] (const juce::String& text) { return choices.indexOf (text, false); };
}

KorvoParameterChoice::~KorvoParameterChoice() = default;

float KorvoParameterChoice::indexFor (float normalisedValue) const
{
    return range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, normalisedValue)));
}

float KorvoParameterChoice::getValue() const
{
    return range.convertTo0to1 (range.snapToLegalValue (value.load()));
}

void KorvoParameterChoice::setValue (float newNormalisedValue)
{
    // A host that sends NaN keeps the choice where it was.
    if (std::isnan (newNormalisedValue))
        newNormalisedValue = getValue();

    value.exchange (indexFor (newNormalisedValue));

    if (onChange)
        onChange (getName (50), getValue());
}

float KorvoParameterChoice::getDefaultValue() const
{
    // setDefaultIndex stores whatever it is given, so the default is snapped to a whole index here
    // before it is converted.
    return range.convertTo0to1 (range.snapToLegalValue (defaultValue.load()));
}

int KorvoParameterChoice::getNumSteps() const
{
    // One step per choice: 3 choices give 3 steps.
    return choices.size();
}

juce::String KorvoParameterChoice::getText (float normalisedValue, int maximumLength) const
{
    return indexToText (static_cast<int> (indexFor (normalisedValue)), maximumLength);
}

float KorvoParameterChoice::getValueForText (const juce::String& text) const
{
    return range.convertTo0to1 (range.snapToLegalValue (static_cast<float> (textToIndex (text))));
}

} // namespace korvo
