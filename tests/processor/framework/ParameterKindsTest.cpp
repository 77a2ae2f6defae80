/*
 * Tests the ParameterKinds table, both on its own and through KorvoParameterFloat. For each kind,
 * valueToText and textToValue supply the text functions, and makeRange supplies the mapping
 * between normalised and real values. makeKind builds a float parameter of one kind over a range,
 * and at gives the normalised position of a real value. Parameterised suites list the text each
 * kind shows, the text each reads back, and points on the gain curve. Plain tests check that
 * ranges keep or replace their ends and invert, and that kinds past the table fall back to plain
 * numbers.
 */
#include "processor/framework/KorvoParameterFloat.h"

#include <gtest/gtest.h>

using korvo::KorvoParameterFloat;
namespace kinds = korvo::ParameterKinds;

namespace
{
    KorvoParameterFloat makeKind (unsigned kind, std::pair<float, float> range = { 0.0f, 1.0f })
    {
        return KorvoParameterFloat ({ "Test Value", 1 }, 0.5f, {}, kind, range);
    }

    // The normalised value whose real value is x.
    float at (const KorvoParameterFloat& parameter, float x) { return parameter.getNormalisableRange().convertTo0to1 (x); }
}

// One row: a kind, the min and max handed to it, a real value, and the text that value must show.
struct KindTextCase
{
    unsigned kind;
    std::pair<float, float> range;
    float realValue;
    const char* text;
};

class ParameterKindText : public testing::TestWithParam<KindTextCase> {};

TEST_P (ParameterKindText, ShowsTheRealValue)
{
    const auto& c = GetParam();
    const auto expected = juce::String (juce::CharPointer_UTF8 (c.text));
    // No kind cuts its text to the maximum length, nor looks at the normalised value.
    EXPECT_EQ (kinds::valueToText (c.kind) (c.realValue, -1.0f, 2), expected);

    // Through the parameter, where the real value survives the round trip through 0..1.
    auto parameter = makeKind (c.kind, c.range);
    const auto normalised = at (parameter, c.realValue);
    // Some kinds replace or curve the range, so a real value may not come back exactly from 0..1.
    // Those rows are checked through the text function alone.
    if (parameter.getNormalisableRange().convertFrom0to1 (normalised) == c.realValue)
    {
        EXPECT_EQ (parameter.getText (normalised, 2), expected);
    }
}

// Percent cuts rather than rounds, so 0.999 shows 99%. Gain shows the decibels of the linear
// factor, 0.25 being -12.0 dB, with 0 as -inf. Frequency stays in Hz at 999 and 440.7 but shows
// 1.0kHz at 999.5. Amount shows off for sizes below 0.001, so 0.0009 is off while 0.001 is +0.
// Width names 0, 0.5 and 1 mono, off and wide.
INSTANTIATE_TEST_SUITE_P (AllKinds, ParameterKindText, testing::Values (
    KindTextCase { kinds::percent, { 0, 1 }, 0.5f, "50%" },
    KindTextCase { kinds::percent, { 0, 1 }, 0.999f, "99%" },
    KindTextCase { kinds::percent, { 0, 1 }, 1.0f, "100%" },
    KindTextCase { kinds::bipolarPercent, { 0, 1 }, 0.5f, "off" },
    KindTextCase { kinds::bipolarPercent, { 0, 1 }, 0.75f, "+50%" },
    KindTextCase { kinds::bipolarPercent, { 0, 1 }, 0.25f, "-50%" },
    KindTextCase { kinds::gain, { 0, 4 }, 0.0f, "-inf" },
    KindTextCase { kinds::gain, { 0, 4 }, 1.0f, "0.0 dB" },
    KindTextCase { kinds::gain, { 0, 4 }, 0.25f, "-12.0 dB" },
    KindTextCase { kinds::gain, { 0, 4 }, 2.5f, "8.0 dB" },
    KindTextCase { kinds::gain, { 0, 4 }, 4.0f, "12.0 dB" },
    KindTextCase { kinds::gain, { 0, 4 }, 0.000004f, "-100.0 dB" },
    KindTextCase { kinds::logGain, { 0.5f, 2.0f }, 1.0f, "0.0 dB" },
    KindTextCase { kinds::logFrequency, { 20, 20000 }, 999.0f, "999Hz" },
    KindTextCase { kinds::logFrequency, { 20, 20000 }, 999.5f, "1.0kHz" },
    KindTextCase { kinds::logFrequency, { 20, 20000 }, 1500.0f, "1.5kHz" },
    KindTextCase { kinds::logFrequency, { 20, 20000 }, 440.7f, "440Hz" },
    KindTextCase { kinds::steepFrequency, { 0.01f, 100 }, 0.05f, "0.050Hz" },
    KindTextCase { kinds::steepFrequency, { 0.01f, 100 }, 12.5f, "12.50Hz" },
    KindTextCase { kinds::signedValue, { -10, 10 }, 1.5f, "+1.5" },
    KindTextCase { kinds::signedValue, { -10, 10 }, 0.0f, "0.0" },
    KindTextCase { kinds::signedValue, { -10, 10 }, -2.0f, "-2.0" },
    KindTextCase { kinds::squaredValue, { 0, 10 }, 2.5f, "2.5" },
    KindTextCase { kinds::pan, { 0, 1 }, 0.5f, "0R" },
    KindTextCase { kinds::pan, { 0, 1 }, -37.9f, "37L" },
    KindTextCase { kinds::pan, { 0, 1 }, 0.0f, "Center" },
    KindTextCase { kinds::width, { 0, 1 }, 0.0f, "mono" },
    KindTextCase { kinds::width, { 0, 1 }, 0.5f, "off" },
    KindTextCase { kinds::width, { 0, 1 }, 1.0f, "wide" },
    KindTextCase { kinds::width, { 0, 1 }, 0.25f, "25%" },
    KindTextCase { kinds::amount, { 0, 1 }, 0.0f, "off" },
    KindTextCase { kinds::amount, { 0, 1 }, 50.0f, "+50" },
    KindTextCase { kinds::amount, { 0, 1 }, -100.0f, "-100" },
    KindTextCase { kinds::amount, { 0, 1 }, 0.5f, "+0" },
    KindTextCase { kinds::amount, { 0, 1 }, -0.5f, "0" },
    KindTextCase { kinds::amount, { 0, 1 }, 0.0009f, "off" },
    KindTextCase { kinds::amount, { 0, 1 }, -0.0009f, "off" },
    KindTextCase { kinds::amount, { 0, 1 }, 0.001f, "+0" }));

// One row: text a user types and the real value it must read as, within 0.001.
struct KindReadCase
{
    unsigned kind;
    std::pair<float, float> range;
    const char* text;
    float realValue;
};

class ParameterKindReading : public testing::TestWithParam<KindReadCase> {};

TEST_P (ParameterKindReading, ReadsTypedText)
{
    const auto& c = GetParam();
    auto parameter = makeKind (c.kind, c.range);
    const auto& range = parameter.getNormalisableRange();
    // The result must be normalised, within 0..1, whatever the text is.
    const auto normalised = parameter.getValueForText (c.text);
    EXPECT_GE (normalised, 0.0f);
    EXPECT_LE (normalised, 1.0f);
    EXPECT_NEAR (range.convertFrom0to1 (normalised), c.realValue, 1.0e-3f);
}

// Numbers past the range clamp, so 250 percent gives 1 and 40 dB gives 4. 6 dB is a factor of
// about 1.9953. Text without a finite number gives 0 for percent, unity for gain, the bottom of
// the range for frequency and the centre for pan and amount.
INSTANTIATE_TEST_SUITE_P (AllKinds, ParameterKindReading, testing::Values (
    KindReadCase { kinds::percent, { 0, 1 }, "50%", 0.5f },
    KindReadCase { kinds::percent, { 0, 1 }, "50", 0.5f },
    KindReadCase { kinds::percent, { 0, 1 }, "  50 %", 0.5f },
    KindReadCase { kinds::percent, { 0, 1 }, "loud", 0.0f },
    KindReadCase { kinds::percent, { 0, 1 }, "250", 1.0f },
    KindReadCase { kinds::bipolarPercent, { 0, 1 }, "-50%", 0.25f },
    KindReadCase { kinds::bipolarPercent, { 0, 1 }, "off", 0.5f },
    KindReadCase { kinds::gain, { 0, 4 }, "-inf", 0.0f },
    KindReadCase { kinds::gain, { 0, 4 }, "-100 dB", 0.0f },
    KindReadCase { kinds::gain, { 0, 4 }, "0 dB", 1.0f },
    KindReadCase { kinds::gain, { 0, 4 }, "6", 1.9953f },
    KindReadCase { kinds::gain, { 0, 4 }, "no number", 1.0f },
    KindReadCase { kinds::gain, { 0, 4 }, "40 dB", 4.0f },
    KindReadCase { kinds::logFrequency, { 20, 20000 }, "1.5k", 1500.0f },
    KindReadCase { kinds::logFrequency, { 20, 20000 }, "1.5 kHz", 1500.0f },
    KindReadCase { kinds::logFrequency, { 20, 20000 }, "1.5KHZ", 1500.0f },
    KindReadCase { kinds::logFrequency, { 20, 20000 }, "440 Hz", 440.0f },
    KindReadCase { kinds::pan, { 0, 1 }, "30L", -30.0f },
    KindReadCase { kinds::pan, { 0, 1 }, "30R", 30.0f },
    KindReadCase { kinds::pan, { 0, 1 }, "Center", 0.0f },
    KindReadCase { kinds::amount, { 0, 1 }, "+37", 37.0001f },
    KindReadCase { kinds::amount, { 0, 1 }, "-37", -37.0001f },
    KindReadCase { kinds::amount, { 0, 1 }, "off", 0.0f },
    KindReadCase { kinds::amount, { 0, 1 }, "1e9", 100.0f },
    // A number that is no finite value reads as no number at all.
    KindReadCase { kinds::percent, { 0, 1 }, "nan", 0.0f },
    KindReadCase { kinds::percent, { 0, 1 }, "inf", 0.0f },
    KindReadCase { kinds::percent, { 0, 1 }, "1e309", 0.0f },
    KindReadCase { kinds::bipolarPercent, { 0, 1 }, "-inf", 0.5f },
    KindReadCase { kinds::gain, { 0, 4 }, "nan", 1.0f },
    KindReadCase { kinds::gain, { 0, 4 }, "inf", 1.0f },
    KindReadCase { kinds::logFrequency, { 20, 20000 }, "NaN kHz", 20.0f },
    KindReadCase { kinds::pan, { 0, 1 }, "-nan L", 0.0f },
    KindReadCase { kinds::amount, { 0, 1 }, "-1e309", 0.0f }));

// One point of the gain kind over 0..4: a normalised position and the linear gain there.
struct GainCurveCase
{
    float normalised;
    float gain;
};

class GainCurve : public testing::TestWithParam<GainCurveCase> {};

TEST_P (GainCurve, MapsBothWays)
{
    const auto range = kinds::makeRange (kinds::gain, 0.0f, 4.0f);
    EXPECT_FLOAT_EQ (range.convertFrom0to1 (GetParam().normalised), GetParam().gain);
    EXPECT_FLOAT_EQ (range.convertTo0to1 (GetParam().gain), GetParam().normalised);
}

// Unity gain sits at half the knob, but the halves differ: 0.25 gives 0.25 while 0.75 gives 2.5.
INSTANTIATE_TEST_SUITE_P (UnityAtCentre, GainCurve, testing::Values (
    GainCurveCase { 0.0f, 0.0f }, GainCurveCase { 0.25f, 0.25f }, GainCurveCase { 0.5f, 1.0f },
    GainCurveCase { 0.75f, 2.5f }, GainCurveCase { 1.0f, 4.0f }));

TEST (ParameterKinds, RangesKeepTheirEndsAndInvertTheirMappings)
{
    struct Case { unsigned kind; float min, max, expectedStart, expectedEnd; };

    // Percent replaces the given ends with 0..1, and pan and amount replace them with -100..100.
    // The other kinds, and 42, which is beyond the table, keep the ends they are given.
    for (auto c : { Case { kinds::percent, 5, 9, 0, 1 }, Case { kinds::gain, 0, 4, 0, 4 },
                    Case { kinds::logGain, 0.25f, 4, 0.25f, 4 }, Case { kinds::logFrequency, 20, 20000, 20, 20000 },
                    Case { kinds::steepFrequency, 0, 100, 0, 100 }, Case { kinds::signedValue, -5, 5, -5, 5 },
                    Case { kinds::squaredValue, 0, 9, 0, 9 }, Case { kinds::pan, 0, 1, -100, 100 },
                    Case { kinds::amount, 0, 1, -100, 100 }, Case { 42, 3, 7, 3, 7 } })
    {
        SCOPED_TRACE (c.kind);
        const auto range = kinds::makeRange (c.kind, c.min, c.max);
        EXPECT_FLOAT_EQ (range.start, c.expectedStart);
        EXPECT_FLOAT_EQ (range.end, c.expectedEnd);

        // Each mapping must invert within 1e-5 at both ends, the middle and two points between.
        for (auto v : { 0.0f, 0.2f, 0.5f, 0.9f, 1.0f })
            EXPECT_NEAR (range.convertTo0to1 (range.convertFrom0to1 (v)), v, 1.0e-5f);
    }
}

TEST (ParameterKinds, KindsBeyondTheTableHaveNoTextFunctions)
{
    // Kind 12 has no entry, so both lookups give an empty function.
    EXPECT_FALSE (kinds::valueToText (12));
    EXPECT_FALSE (kinds::textToValue (12));

    // Such a parameter still shows and reads its plain number.
    auto parameter = makeKind (12, { 0.0f, 10.0f });
    // 0.25 of 0..10 shows as 2.50, and 5 reads back as 0.5.
    EXPECT_EQ (parameter.getText (0.25f, 0), "2.50");
    EXPECT_FLOAT_EQ (parameter.getValueForText ("5"), 0.5f);
}
