/*
 * Builds, for each numbered kind, the NormalisableRange that maps a knob position 0..1 to the real
 * value, plus one function that shows a value as text and one that reads typed text back.
 * makeRange, valueToText and textToValue each switch on the same kind number, so a new kind needs
 * a case in all three. The range lambdas receive the range's start and end as s and e. Every
 * reader takes its number through leadingNumber. Kinds above 11 get a plain linear range and empty
 * text functions.
 */
#include "processor/framework/ParameterKinds.h"

#include <cmath>

namespace korvo::ParameterKinds
{
namespace
{
    using Range = juce::NormalisableRange<float>;

    float identity (float, float, float v) { return v; }

    // Kinds 3 and 4: equal steps of the knob are equal ratios of the value.
    float logFrom0to1 (float start, float end, float v)
    {
        // Needs start and end above zero. With start 20 and end 20000, v = 0.5 gives 20 *
        // sqrt(1000), about 632.5, the geometric middle.
        return std::exp (std::log (start) + (std::log (end) - std::log (start)) * v);
    }

    float logTo0to1 (float start, float end, float x)
    {
        // A value at or below zero goes to the bottom of the knob instead of into the log of zero
        // or of a negative number.
        if (x <= 0.0f)
            return 0.0f;

        return (std::log (x) - std::log (start)) / (std::log (end) - std::log (start));
    }

    // Kind 2: a square law up to unity gain at the centre, then a straight line to the top.
    float gainFrom0to1 (float s, float e, float v)
    {
        // When the range starts at or above unity there is no square-law part, and the log curve
        // is used, which needs s above zero.
        if (s >= 1.0f)
            return logFrom0to1 (s, e, v);

        // The whole range lies at or below unity, so it is all square law: with s = 0 and e = 1, v
        // = 0.5 gives 0.25, about -12 dB.
        if (e <= 1.0f)
        {
            const auto root = (e - s) * v + s;
            return root * root;
        }

        // The lower half runs the root from s to 1: with s = 0, v = 0.25 gives 0.25 and v = 0.5
        // gives exactly 1.
        if (v <= 0.5f)
        {
            const auto root = (1.0f - s) * 2.0f * v + s;
            return root * root;
        }

        // The upper half is linear: with e = 4, v = 0.75 gives 1 + 3 * 2 * 0.25 = 2.5.
        return 1.0f + (e - 1.0f) * 2.0f * (v - 0.5f);
    }

    // The inverse of gainFrom0to1, with the same three cases and its centre at x = 1.
    float gainTo0to1 (float s, float e, float x)
    {
        if (s >= 1.0f)
            return logTo0to1 (s, e, x);

        if (e <= 1.0f)
            return (std::sqrt (x) - s) / (e - s);

        // With s = 0, x = 0.25 gives 0.5 * 0.5 = 0.25, which maps back to the v above.
        if (x <= 1.0f)
            return (std::sqrt (x) - s) * 0.5f / (1.0f - s);

        // With e = 4, x = 2.5 gives 0.5 + 0.5 * 1.5 / 3 = 0.75.
        return 0.5f + 0.5f * (x - 1.0f) / (e - 1.0f);
    }

    // This ignores start and end and is fixed at -100..100: v = 0.25 gives -50, and (-50 + 100) *
    // 0.005 gives 0.25 back.
    float bipolarFrom0to1 (float, float, float v) { return 200.0f * v - 100.0f; }
    float bipolarTo0to1 (float, float, float x) { return (x + 100.0f) * 0.005f; }

    juce::String fixed (float x, int decimals) { return juce::String (x, decimals); }
    // Truncates toward zero: 12.7 shows as 12 and -0.4 as 0.
    juce::String whole (float x) { return juce::String (static_cast<int> (x)); }

    // Percent kinds hold 0..1, so 0.456 shows as "45%".
    juce::String percentText (float x, float, int) { return whole (x * 100.0f) + "%"; }

    // The centre, 0.5, shows as off: 0.75 shows as "+50%" and 0.25 as "-50%".
    juce::String bipolarPercentText (float x, float, int)
    {
        if (x > 0.5f)
            return "+" + whole ((x - 0.5f) * 2.0f * 100.0f) + "%";

        if (x < 0.5f)
            return "-" + whole ((1.0f - 2.0f * x) * 100.0f) + "%";

        return "off";
    }

    juce::String decibelText (float x)
    {
        // Zero and negative values show -100 dB, and jmax also floors very small values: 1e-6
        // would give -120 dB and shows -100.0 dB.
        auto decibels = x > 0.0f ? 20.0f * std::log10 (x) : -100.0f;
        decibels = juce::jmax (decibels, -100.0f);
        return fixed (decibels, 1) + " dB";
    }

    // Only exactly zero shows "-inf", which readDecibels reads back as 0.
    juce::String gainText (float x, float, int) { return x == 0.0f ? juce::String ("-inf") : decibelText (x); }
    juce::String logGainText (float x, float, int) { return decibelText (x); }

    juce::String hertzText (float x, float, int)
    {
        // 1500 shows as "1.5kHz". Below 0.1 Hz there are three decimals, below 20 Hz two, and from
        // 20 up to 999 whole hertz.
        if (x > 999.0f)
            return fixed (x / 1000.0f, 1) + "kHz";

        if (x < 0.1f)
            return fixed (x, 3) + "Hz";

        if (x < 20.0f)
            return fixed (x, 2) + "Hz";

        return whole (x) + "Hz";
    }

    // 2.5 shows as "+2.5", while 0 and negatives carry no added sign.
    juce::String signedText (float x, float, int) { return (x > 0.0f ? "+" : "") + fixed (x, 1); }
    juce::String plainText (float x, float, int) { return fixed (x, 1); }

    // 30 shows as "30R" and -30 as "30L". Fractions truncate, so -0.5 shows as "0L".
    juce::String panText (float x, float, int)
    {
        if (x > 0.0f)
            return whole (x) + "R";

        if (x < 0.0f)
            return whole (-x) + "L";

        return "Center";
    }

    // Only exactly 0, 0.5 and 1 get names; 0.25 shows as "25%".
    juce::String widthText (float x, float, int)
    {
        if (x == 0.0f)
            return "mono";

        if (x == 0.5f)
            return "off";

        if (x == 1.0f)
            return "wide";

        return whole (x * 100.0f) + "%";
    }

    // Anything within 0.001 of zero shows as off; typed "5" is stored as 5.0001 and shows as "+5".
    juce::String amountText (float x, float, int)
    {
        const auto value = static_cast<double> (x);

        if (value > 0.001)
            return "+" + whole (x);

        if (value < -0.001)
            return whole (x);

        return "off";
    }

    // "45%" reads as 0.45.
    float readPercent (const juce::String& text) { return static_cast<float> (leadingNumber (text) / 100.0); }
    // This is the inverse of bipolarPercentText: "+50%" reads as 0.75 and "-50%" as 0.25.
    float readBipolarPercent (const juce::String& text) { return static_cast<float> (0.5 + leadingNumber (text) / 200.0); }

    // The prefix test has to come first, because leadingNumber turns "-inf" into 0, which would
    // read as 0 dB, unity gain.
    float readDecibels (const juce::String& text)
    {
        // "-inf", the text of silence, is minus infinity decibels.
        if (text.trimStart().startsWithIgnoreCase ("-inf"))
            return 0.0f;

        const auto decibels = leadingNumber (text);
        // Text at or below -100 dB reads as silence; "-6" reads as 10^-0.3, about 0.501.
        return decibels > -100.0 ? static_cast<float> (std::pow (10.0, decibels * 0.05)) : 0.0f;
    }

    float readHertz (const juce::String& text)
    {
        const auto hertz = leadingNumber (text);
        // A k or K anywhere in the text scales by 1000, so "1.5kHz" reads as 1500.
        return static_cast<float> (text.containsAnyOf ("kK") ? hertz * 1000.0 : hertz);
    }

    float readNumber (const juce::String& text) { return static_cast<float> (leadingNumber (text)); }

    float readPan (const juce::String& text)
    {
        const auto pan = leadingNumber (text);
        // An l or L anywhere in the text makes the value negative: "30L" reads as -30 and "30R" as
        // 30.
        return static_cast<float> (text.containsAnyOf ("lL") ? -pan : pan);
    }

    // Typed amounts move a hair away from zero so that +0.0 still reads as a (tiny) amount.
    float readAmount (const juce::String& text)
    {
        // "5" reads as 5.0001 and "-5" as -5.0001; zero, including text with no number, stays
        // exactly 0.
        const auto amount = leadingNumber (text);

        if (amount > 0.0)
            return static_cast<float> (amount + 0.0001);

        if (amount < 0.0)
            return static_cast<float> (amount - 0.0001);

        return 0.0f;
    }
}

// Percent, bipolarPercent and width ignore min and max and are fixed at 0..1. Pan and amount are
// fixed at -100..100, and negativeAmount at -200..0.
juce::NormalisableRange<float> makeRange (unsigned kind, float min, float max)
{
    switch (kind)
    {
        case percent:
        case bipolarPercent:
        case width:
            return Range (0.0f, 1.0f, identity, identity);

        case gain:
            return Range (min, max, gainFrom0to1, gainTo0to1);

        case logGain:
        case logFrequency:
            return Range (min, max, logFrom0to1, logTo0to1);

        case steepFrequency:
            // A fourth-power law: with 20..20000, v = 0.5 gives 20 + 19980 * 0.0625 = 1268.75. The
            // inverse takes the fourth root.
            return Range (min, max,
                          [] (float s, float e, float v) { return s + (e - s) * v * v * v * v; },
                          [] (float s, float e, float x) { return std::pow ((x - s) / (e - s), 0.25f); });

        case signedValue:
            return Range (min, max,
                          [] (float s, float e, float v) { return s + (e - s) * v; },
                          [] (float s, float e, float x) { return (x - s) / (e - s); });

        case squaredValue:
            // The square packs the low end: v = 0.5 reaches only a quarter of the span.
            return Range (min, max,
                          [] (float s, float e, float v) { return s + (e - s) * v * v; },
                          [] (float s, float e, float x) { return std::sqrt ((x - s) / (e - s)); });

        case pan:
        case amount:
            return Range (-100.0f, 100.0f, bipolarFrom0to1, bipolarTo0to1);

        case negativeAmount:
            // A plain line over -200..0, so that every value of the range can be reached.
            return Range (-200.0f, 0.0f,
                          [] (float, float, float v) { return 200.0f * v - 200.0f; },
                          [] (float, float, float x) { return (x + 200.0f) * 0.005f; });

        default:
            return Range (min, max);
    }
}

ValueToTextFunction valueToText (unsigned kind)
{
    switch (kind)
    {
        case percent:         return percentText;
        case bipolarPercent:  return bipolarPercentText;
        case gain:            return gainText;
        case logGain:         return logGainText;
        case logFrequency:
        case steepFrequency:  return hertzText;
        case signedValue:     return signedText;
        case squaredValue:    return plainText;
        case pan:             return panText;
        case width:           return widthText;
        case amount:
        case negativeAmount:  return amountText;
        // An empty std::function throws std::bad_function_call when called, so callers must test
        // it first.
        default:              return {};
    }
}

double leadingNumber (const juce::String& text)
{
    const auto number = text.getDoubleValue();
    return std::isfinite (number) ? number : 0.0;
}

TextToValueFunction textToValue (unsigned kind)
{
    switch (kind)
    {
        case percent:
        // Width reads typed text as a percentage, matching the percent that widthText shows for
        // its unnamed values.
        case width:           return readPercent;
        case bipolarPercent:  return readBipolarPercent;
        case gain:
        case logGain:         return readDecibels;
        case logFrequency:
        case steepFrequency:  return readHertz;
        case signedValue:
        case squaredValue:    return readNumber;
        case pan:             return readPan;
        case amount:
        case negativeAmount:  return readAmount;
        default:              return {};
    }
}

} // namespace korvo::ParameterKinds
