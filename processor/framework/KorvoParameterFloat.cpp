/*
 * Builds the continuous parameter and the ID helper. The real value, in range units, is stored
 * atomically. Host calls convert through the range, clamping normalised input to 0..1 and snapping
 * it to a legal value. setValue posts each real value to the audio-thread smoother through
 * pendingTarget and reports the normalised value to the change callback. When the explicit-range
 * constructor gets no text functions, it derives a decimal formatter from the range interval and
 * uses a leading-number parser.
 */
#include "processor/framework/KorvoParameterFloat.h"

#include <cmath>

namespace korvo
{

juce::ParameterID makeParameterID (const juce::ParameterID& nameAndVersion)
{
    // Only spaces are removed; every other character and the version hint pass through unchanged.
    return { nameAndVersion.getParamID().removeCharacters (" "), nameAndVersion.getVersionHint() };
}

namespace
{
    float clamp01 (float x) { return juce::jlimit (0.0f, 1.0f, x); }

    // Decimal places that show a value of this step size without noise digits.
    int decimalPlacesForInterval (float interval)
    {
        // An interval of 0 means a continuous range, so it gets seven places, the most the digit
        // count below can show.
        if (interval == 0.0f)
            return 7;

        const auto magnitude = std::abs (interval);

        // Whole-number steps such as 1 or 5 need no decimals.
        if (std::abs (magnitude - std::round (magnitude)) < std::numeric_limits<float>::epsilon() * magnitude)
            return 0;

        // Counts places from the step written to seven decimals: 0.25 gives 2500000, five trailing
        // zeros come off, and 2 places remain.
        auto digits = static_cast<long long> (std::llround (static_cast<double> (magnitude) * 1.0e7));
        auto places = 7;

        // digits != 0 ends the loop for steps so small that they round to 0; those keep 7 places.
        while (places > 0 && digits != 0 && digits % 10 == 0)
        {
            digits /= 10;
            --places;
        }

        return places;
    }
}

KorvoParameterFloat::KorvoParameterFloat (const juce::ParameterID& nameAndVersion,
                                          float defaultNormalised,
                                          ParameterChangeCallback changeCallback,
                                          unsigned displayKind,
                                          std::pair<float, float> minMax)
    : juce::RangedAudioParameter (makeParameterID (nameAndVersion), nameAndVersion.getParamID()),
      range (ParameterKinds::makeRange (displayKind, minMax.first, minMax.second)),
      valueToTextFunction (ParameterKinds::valueToText (displayKind)),
      textToValueFunction (ParameterKinds::textToValue (displayKind)),
      onChange (std::move (changeCallback))
{
    finishConstruction (defaultNormalised);
}

KorvoParameterFloat::KorvoParameterFloat (const juce::ParameterID& nameAndVersion,
                                          float defaultNormalised,
                                          juce::NormalisableRange<float> givenRange,
                                          ValueToTextFunction valueToText,
                                          TextToValueFunction textToValue,
                                          ParameterChangeCallback changeCallback)
    : juce::RangedAudioParameter (makeParameterID (nameAndVersion), nameAndVersion.getParamID()),
      range (std::move (givenRange)),
      valueToTextFunction (std::move (valueToText)),
      textToValueFunction (std::move (textToValue)),
      onChange (std::move (changeCallback))
{
    if (! valueToTextFunction)
    {
        const auto places = decimalPlacesForInterval (range.interval);
        valueToTextFunction = [places] (float realValue, float, int maximumLength)
        {
            // A maximumLength of 0 or less means no limit; otherwise the text is cut to that
            // length, not rounded.
            const auto text = juce::String (realValue, places);
            return maximumLength > 0 ? text.substring (0, maximumLength) : text;
        };
    }

    if (! textToValueFunction)
        textToValueFunction = [] (const juce::String& text) { return static_cast<float> (ParameterKinds::leadingNumber (text)); };

    finishConstruction (defaultNormalised);
}

KorvoParameterFloat::~KorvoParameterFloat() = default;

void KorvoParameterFloat::finishConstruction (float defaultNormalised)
{
    // Clamped, mapped and snapped the same way as in setValue, so the value and the default start
    // out equal and legal.
    const auto realDefault = range.snapToLegalValue (range.convertFrom0to1 (clamp01 (defaultNormalised)));
    value.store (realDefault);
    defaultValue.store (realDefault);

    // Hosts and the audio thread both see the parameter as changed from the start.
    if (onChange)
        onChange (getName (50), range.convertTo0to1 (range.snapToLegalValue (value.load())));

    // setValue posts the default to pendingTarget, so the first syncSmoother on the audio thread
    // takes it in. As a result, the change callback fires twice during construction.
    setValue (defaultNormalised);
}

float KorvoParameterFloat::getValue() const
{
    return range.convertTo0to1 (range.snapToLegalValue (value.load()));
}

void KorvoParameterFloat::setValue (float newNormalisedValue)
{
    // A host that sends NaN keeps the value where it was rather than poisoning the audio path.
    if (std::isnan (newNormalisedValue))
        newNormalisedValue = getValue();

    // For example, in a linear 0..100 range with interval 1, 0.504 maps to 50.4 and snaps to 50.
    const auto realValue = range.snapToLegalValue (range.convertFrom0to1 (clamp01 (newNormalisedValue)));
    value.exchange (realValue);
    pendingTarget.post (realValue);

    if (onChange)
        onChange (getName (50), getValue());
}

float KorvoParameterFloat::getDefaultValue() const
{
    return range.convertTo0to1 (range.snapToLegalValue (defaultValue.load()));
}

int KorvoParameterFloat::getNumSteps() const
{
    // Reports JUCE's default step count, so hosts treat the parameter as continuous.
    return juce::AudioProcessor::getDefaultNumParameterSteps();
}

juce::String KorvoParameterFloat::getText (float normalisedValue, int maximumLength) const
{
    // With no formatter, shows the unsnapped real value with two decimals.
    if (! valueToTextFunction)
        return juce::String (range.convertFrom0to1 (clamp01 (normalisedValue)), 2);

    const auto realValue = range.snapToLegalValue (range.convertFrom0to1 (clamp01 (normalisedValue)));
    // The formatter also receives the normalised value exactly as passed in, unclamped.
    return valueToTextFunction (realValue, normalisedValue, maximumLength);
}

float KorvoParameterFloat::getValueForText (const juce::String& text) const
{
    auto read = [this] (const juce::String& t)
    {
        // Falls back to the leading-number reading when no parser was given.
        return textToValueFunction ? textToValueFunction (t) : static_cast<float> (ParameterKinds::leadingNumber (t));
    };

    auto realValue = read (text);

    // A host must get a value within 0..1: a reading that found no value at all counts as a
    // text without a number, and failing that as the start of the range.
    if (std::isnan (realValue))
        realValue = read ({});

    if (std::isnan (realValue))
        realValue = range.start;

    return range.convertTo0to1 (range.snapToLegalValue (realValue));
}

bool KorvoParameterFloat::isMetaParameter() const
{
    return meta;
}

} // namespace korvo
