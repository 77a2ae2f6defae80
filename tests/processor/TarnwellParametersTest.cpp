/*
 * Checks the plug-in's 24 parameters as a host sees them: their order, identifiers, version hints,
 * defaults, step counts and flags. It also checks that the processor's named member pointers reach
 * the same objects, and how each parameter formats a normalised value as text and reads typed text
 * back. Two table-driven suites build one fresh processor per case and set LFO Sync first, because
 * the LFO Speed text depends on it. A final sweep feeds odd and hostile texts to every parameter,
 * unsynced and synced, and requires each result to stay within 0 to 1.
 */
#include "processor/Tarnwell.h"

#include <gtest/gtest.h>

namespace
{
    // One expected parameter: display name, parameter ID, version hint, normalised default, the
    // text shown at that default, and the step count a host reads.
    struct ParameterRow
    {
        const char* name;
        const char* id;
        int version;
        float defaultValue;
        const char* defaultText;
        int numSteps;
    };

    // The largest int, used in the table as the step count a continuous parameter must report; the
    // interval check maps it to a range interval of 0 and every other count to 1.
    constexpr int continuous = 0x7fffffff;

    // Host order, which the host list and the saved state keep.
    const ParameterRow hostOrder[] = {
        { "Filter Frequency", "FilterFrequency", 1, 0.0f, "off", 11 },
        { "Filter Impedance", "FilterImpedance", 1, 0.5f, "50%", continuous },
        { "Filter Character", "FilterCharacter", 1, 0.5f, "50%", continuous },
        { "Filter Artefacts", "FilterArtefacts", 1, 0.15f, "15%", continuous },
        { "Filter Magnetism", "FilterMagnetism", 1, 0.5f, "50%", continuous },
        { "Filter Dynamics", "FilterDynamics", 1, 0.5f, "50%", continuous },
        { "Mode", "Mode", 1, 0.0f, "Original", 2 },
        { "Extra HP", "ExtraHP", 1, 1.0f, "on", 2 },
        { "LFO Speed", "LFOSpeed", 1, 0.5f, "0.316 Hz", continuous },
        { "LFO Amount", "LFOAmount", 1, 0.5f, "50%", continuous },
        { "LFO Sync", "LFOSync", 1, 0.0f, "off", 2 },
        { "LFO Wave", "LFOWave", 1, 0.0f, "SINE", 10 },
        { "LFO Phase", "LFOPhase", 1, 0.0f, "0\xc2\xb0", continuous },
        { "LFO Enable", "LFOEnable", 1, 0.0f, "off", 2 },
        { "Envelope Attack", "EnvelopeAttack", 1, 0.0f, "0.0ms", continuous },
        { "Envelope Release", "EnvelopeRelease", 1, 0.5f, "500ms", continuous },
        { "Envelope Amount", "EnvelopeAmount", 1, 0.5f, "off", continuous },
        { "Envelope Enable", "EnvelopeEnable", 1, 0.0f, "off", 2 },
        { "Input", "Input", 1, 0.5f, "0.0 dB", continuous },
        { "Output", "Output", 1, 0.5f, "0.0 dB", continuous },
        { "Mix", "Mix", 1, 1.0f, "100%", continuous },
        { "Soft Clip", "SoftClip", 1, 1.0f, "on", 2 },
        { "Bypass", "Bypass", 1, 1.0f, "on", 2 },
        { "Oversampling", "Oversampling", 2, 0.0f, "OFF", 5 },
    };

    // The index follows the processor's parameter list, so index i must match row i of the table;
    // dynamic_cast gives null for a parameter that is not ranged, which the caller asserts
    // against.
    juce::RangedAudioParameter* parameterAt (Tarnwell& processor, int index)
    {
        return dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[index]);
    }

    // Linear search by display name, read with up to 100 characters; returns null when no name
    // matches or when the match is not a ranged parameter.
    juce::RangedAudioParameter* parameterNamed (Tarnwell& processor, const juce::String& name)
    {
        for (auto* parameter : processor.getParameters())
            if (parameter->getName (100) == name)
                return dynamic_cast<juce::RangedAudioParameter*> (parameter);

        return nullptr;
    }
}

TEST (TarnwellParameters, TwentyFourInHostOrderWithTheirIdsVersionsAndDefaults)
{
    Tarnwell processor;
    // The count is asserted first so the loop cannot index past the parameter list.
    ASSERT_EQ (processor.getParameters().size(), 24);

    for (int i = 0; i < 24; ++i)
    {
        const auto& row = hostOrder[i];
        // Labels each failure with the row's name, since all 24 rows share one loop.
        SCOPED_TRACE (row.name);
        auto* parameter = parameterAt (processor, i);
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->getName (100), row.name);
        EXPECT_EQ (parameter->getParameterID(), row.id);
        EXPECT_EQ (parameter->getVersionHint(), row.version);
        EXPECT_FLOAT_EQ (parameter->getDefaultValue(), row.defaultValue);
        // A fresh processor must already hold each default as its current value, so the text check
        // that follows sees the default text.
        EXPECT_FLOAT_EQ (parameter->getValue(), row.defaultValue);
        // Expected texts are decoded as UTF-8 so that non-ASCII rows compare character for
        // character.
        EXPECT_EQ (parameter->getCurrentValueAsText(), juce::String (juce::CharPointer_UTF8 (row.defaultText)));
        EXPECT_EQ (parameter->getNumSteps(), row.numSteps);
        // Stepped parameters must use a whole-number interval of 1, continuous ones an interval of
        // 0.
        EXPECT_EQ (parameter->getNormalisableRange().interval, row.numSteps == continuous ? 0.0f : 1.0f);
        EXPECT_TRUE (parameter->isAutomatable());
        EXPECT_FALSE (parameter->isMetaParameter());
    }
}

TEST (TarnwellParameters, MembersPointAtTheirParameters)
{
    Tarnwell p;
    const std::pair<juce::AudioProcessorParameter*, const char*> members[] = {
        { p.filterFrequency, "Filter Frequency" }, { p.filterImpedance, "Filter Impedance" },
        { p.filterCharacter, "Filter Character" }, { p.filterArtefacts, "Filter Artefacts" },
        { p.filterMagnetism, "Filter Magnetism" }, { p.filterDynamics, "Filter Dynamics" }, { p.mode, "Mode" },
        { p.extraHP, "Extra HP" }, { p.input, "Input" }, { p.output, "Output" }, { p.mix, "Mix" },
        { p.softClip, "Soft Clip" }, { p.envelopeEnable, "Envelope Enable" }, { p.envelopeAttack, "Envelope Attack" },
        { p.envelopeRelease, "Envelope Release" }, { p.envelopeAmount, "Envelope Amount" }, { p.lfoEnable, "LFO Enable" },
        { p.lfoSync, "LFO Sync" }, { p.lfoWave, "LFO Wave" }, { p.lfoPhase, "LFO Phase" }, { p.lfoSpeed, "LFO Speed" },
        { p.lfoAmount, "LFO Amount" }, { p.oversampling, "Oversampling" }, { p.bypass, "Bypass" } };

    // Compares pointers, so each member must be the very object found under its name, not merely
    // one with equal values.
    for (auto& [member, name] : members)
        EXPECT_EQ (member, parameterNamed (p, name)) << name;
}

// One formatting case: the normalised value given to getText, the text expected back, and whether
// LFO Sync is switched on first.
struct TextCase
{
    const char* parameter;
    float normalised;
    const char* text;
    bool lfoSynced;
};

class TarnwellParameterText : public testing::TestWithParam<TextCase> {};

TEST_P (TarnwellParameterText, ShowsTheValue)
{
    const auto& c = GetParam();
    Tarnwell processor;
    // The sync switch is set before formatting because LFO Speed shows hertz when off and note
    // lengths when on.
    processor.lfoSync->setValueNotifyingHost (c.lfoSynced ? 1.0f : 0.0f);
    EXPECT_EQ (parameterNamed (processor, c.parameter)->getText (c.normalised, 1024), juce::String (juce::CharPointer_UTF8 (c.text)));
}

INSTANTIATE_TEST_SUITE_P (Texts, TarnwellParameterText, testing::Values (
    TextCase { "LFO Speed", 0.0f, "0.010 Hz", false },
    TextCase { "LFO Speed", 0.5f, "0.316 Hz", false },
    TextCase { "LFO Speed", 1.0f, "10.00 Hz", false },
    TextCase { "LFO Speed", 0.1f, "16 BARS", true },
    TextCase { "LFO Speed", 0.14f, "4 BARS", true },
    TextCase { "LFO Speed", 0.5f, "1/2T", true },
    TextCase { "LFO Speed", 0.28f, "1 BAR", true },
    TextCase { "LFO Speed", 1.0f, "1/64", true },
    TextCase { "LFO Phase", 0.25f, "90\xc2\xb0", false },
    TextCase { "LFO Phase", 0.999f, "359\xc2\xb0", false },
    TextCase { "Envelope Attack", 0.03f, "7.5ms", false },
    TextCase { "Envelope Attack", 0.0396f, "9.9ms", false },
    TextCase { "Envelope Attack", 0.04f, "10ms", false },
    TextCase { "Envelope Attack", 0.5f, "125ms", false },
    TextCase { "Envelope Release", 1.0f, "1000ms", false },
    TextCase { "Input", 0.0f, "-inf", false },
    TextCase { "Input", 0.25f, "-12.0 dB", false },
    TextCase { "Input", 0.75f, "8.0 dB", false },
    TextCase { "Output", 1.0f, "12.0 dB", false },
    TextCase { "Envelope Amount", 0.75f, "+50", false },
    TextCase { "Envelope Amount", 0.0f, "-100", false },
    TextCase { "Mode", 1.0f, "Measured", false },
    TextCase { "Filter Frequency", 0.1f, "70 Hz", false },
    TextCase { "Filter Frequency", 1.0f, "7.5 kHz", false },
    TextCase { "LFO Wave", 1.0f, "S&H", false }));

// One reading case: the typed text, the normalised value getValueForText must return, and whether
// LFO Sync is switched on first.
struct ReadCase
{
    const char* parameter;
    const char* text;
    float normalised;
    bool lfoSynced;
};

class TarnwellParameterReading : public testing::TestWithParam<ReadCase> {};

TEST_P (TarnwellParameterReading, ReadsTypedText)
{
    const auto& c = GetParam();
    Tarnwell processor;
    processor.lfoSync->setValueNotifyingHost (c.lfoSynced ? 1.0f : 0.0f);
    EXPECT_FLOAT_EQ (parameterNamed (processor, c.parameter)->getValueForText (c.text), c.normalised);
}

// With sync off, LFO Speed reads hertz on the same scale it shows: 1 Hz is 0.01 × 1000^(2/3), so
// 2/3, and out-of-range texts such as -5 and 50 Hz are held at 0 and 1. A choice text that names
// no choice, such as 600 Hz for Filter Frequency, reads as 0, while 500 Hz is choice 5 of 0 to 10,
// so 0.5.
INSTANTIATE_TEST_SUITE_P (Texts, TarnwellParameterReading, testing::Values (
    ReadCase { "LFO Speed", "1 bar", 0.28f, true },
    ReadCase { "LFO Speed", "1 BAR", 0.28f, true },
    ReadCase { "LFO Speed", "1", 0.28f, true },
    ReadCase { "LFO Speed", "3", 0.2f, true },
    ReadCase { "LFO Speed", "1/4t", 0.6f, true },
    ReadCase { "LFO Speed", "fast", 0.64f, true },
    ReadCase { "LFO Speed", "1", 2.0f / 3.0f, false },
    ReadCase { "LFO Speed", "0.01", 0.0f, false },
    ReadCase { "LFO Speed", "-5", 0.0f, false },
    ReadCase { "LFO Speed", "50 Hz", 1.0f, false },
    ReadCase { "LFO Phase", "90", 0.25f, false },
    ReadCase { "Envelope Attack", "125ms", 0.5f, false },
    ReadCase { "Envelope Release", "250", 0.25f, false },
    ReadCase { "Mix", "25%", 0.25f, false },
    ReadCase { "Envelope Amount", "+50", 0.7500005f, false },
    ReadCase { "Extra HP", "off", 0.0f, false },
    ReadCase { "Filter Frequency", "500 Hz", 0.5f, false },
    ReadCase { "Filter Frequency", "600 Hz", 0.0f, false }));

TEST (TarnwellParameters, EveryParameterReadsOddTextsAsAValueInItsRange)
{
    // Each odd text, and whether the number parsed from it is NaN or infinite; 1e309 and -1e309
    // overflow a double.
    struct OddText { juce::String text; bool numberIsNotFinite; };
    const OddText oddTexts[] = {
        { "", false },
        { "nan", true }, { "NaN", true }, { "-nan", true },
        { "inf", true }, { "-inf", true }, { "1e309", true }, { "-1e309", true },
        { juce::String::repeatedString ("9", 5000), false }, // read only as far as a double's digits go
        { juce::String::repeatedString ("long text ", 1000), false },
        { juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x9e")), false },                // the infinity sign
        { juce::String (juce::CharPointer_UTF8 ("\xef\xbc\x95\xef\xbc\x90%")), false }, // a full-width 50%
        { juce::String (juce::CharPointer_UTF8 ("\xd0\xbc\xd1\x81 \xe9\x9f\xb3")), false },
    };

    // Both sync states are swept because LFO Speed reads different units in each.
    for (bool synced : { false, true })
    {
        Tarnwell processor;
        processor.lfoSync->setValueNotifyingHost (synced ? 1.0f : 0.0f);

        for (auto* parameter : processor.getParameters())
        {
            SCOPED_TRACE (testing::Message() << parameter->getName (100) << (synced ? ", LFO synced" : ""));
            // The reading of a text with no number at all, which texts with a non-finite number
            // must match.
            const auto withoutNumber = parameter->getValueForText ("no number");

            for (const auto& odd : oddTexts)
            {
                const auto value = parameter->getValueForText (odd.text);
                // Every parameter, discrete or continuous, must map each odd text into 0 to 1; the
                // printed text is cut to 20 characters because some are thousands long.
                ASSERT_TRUE (value >= 0.0f && value <= 1.0f) << odd.text.substring (0, 20) << " gives " << value;

                // A continuous parameter reads a text whose number is no finite value as one
                // without a number, unless it shows that text itself ("-inf" of a gain is silence).
                if (parameter->isDiscrete())
                    continue;

                // getText at 0 gives the parameter's own lowest text; when an odd text equals it,
                // reading it must give 0 rather than the no-number value.
                if (parameter->getText (0.0f, 1024) == odd.text)
                {
                    EXPECT_EQ (value, 0.0f) << odd.text;
                }
                else if (odd.numberIsNotFinite)
                {
                    EXPECT_EQ (value, withoutNumber) << odd.text.substring (0, 20);
                }
            }
        }
    }
}
