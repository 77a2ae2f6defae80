#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace korvo
{

/** Converts a float parameter's real value (and its normalised value and a maximum length,
    which the display kinds ignore) to text. */
using ValueToTextFunction = std::function<juce::String (float realValue, float normalisedValue, int maximumLength)>;

/** Reads a typed text back to a real value. */
using TextToValueFunction = std::function<float (const juce::String& text)>;

/** The numbered display kinds of the float parameters. A kind fixes the range with its mapping
    between the normalised and the real value, and the two text conversions. */
namespace ParameterKinds
{
    enum Kind : unsigned
    {
        percent = 0,
        bipolarPercent = 1,
        gain = 2,
        logGain = 3,
        logFrequency = 4,
        steepFrequency = 5,
        signedValue = 6,
        squaredValue = 7,
        pan = 8,
        width = 9,
        amount = 10,
        negativeAmount = 11,
        numKinds = 12
    };

    /** The range of a kind; min and max matter only for kinds 2 to 7 and above 11. */
    juce::NormalisableRange<float> makeRange (unsigned kind, float min, float max);

    /** The kind's value-to-text function; empty above kind 11. */
    ValueToTextFunction valueToText (unsigned kind);

    /** The kind's text-to-value function; empty above kind 11. */
    TextToValueFunction textToValue (unsigned kind);

    /** The number a typed text starts with, as every reading of a text takes it: 0 when it
        starts with none, and also when its number is no finite value ("nan", "inf", or beyond
        what a double holds), so that no reading can turn such a text into a value out of range. */
    double leadingNumber (const juce::String& text);
}

} // namespace korvo
