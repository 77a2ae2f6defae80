/*
 * Tests LinearSmoother, the ramp each parameter owns, and the float, choice and bool parameters
 * built on it. CallbackLog records each name and value passed to a parameter's change callback, so
 * tests can count when it fires. The smoother tests show that the ramp length is the floored
 * sample count of the ramp time, and that setTarget restarts the ramp only for a new target. The
 * parameter tests cover clamping, text in both directions, NaN from a host, and the rule that only
 * syncSmoother moves a parameter's smoother.
 */
#include "processor/framework/KorvoParameterBool.h"
#include "processor/framework/KorvoParameterChoice.h"
#include "processor/framework/KorvoParameterFloat.h"

#include <gtest/gtest.h>

#include <vector>

using namespace korvo;

namespace
{
    // Keeps calls in order. The returned lambda captures this, so the log must outlive any
    // parameter that holds the callback.
    struct CallbackLog
    {
        std::vector<std::pair<juce::String, float>> calls;

        ParameterChangeCallback callback()
        {
            return [this] (const juce::String& name, float value) { calls.emplace_back (name, value); };
        }
    };

    // Eleven entries make ten steps, so normalised 0.54 times 10 is 5.4, which snaps to index 5.
    const juce::StringArray elevenChoices { "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k" };
}

TEST (LinearSmoother, RampLengthIsTheFlooredSampleCount)
{
    // Each ramp is 0.01 s: at 22050 Hz that is 220.5 samples, floored to 220, while 441 and 480
    // are exact.
    for (auto [rate, steps] : { std::pair { 22050.0, 220 }, std::pair { 44100.0, 441 }, std::pair { 48000.0, 480 } })
    {
        LinearSmoother smoother;
        smoother.reset (rate, 0.01);
        smoother.setTarget (1.0f);

        int calls = 0;
        // The last call returns exactly the target, so the calls before it plus that one make the
        // ramp length.
        while (smoother.nextValue() != 1.0f)
            ++calls;

        EXPECT_EQ (calls + 1, steps) << rate;
        EXPECT_EQ (smoother.stepsToTarget, steps);
    }
}

TEST (LinearSmoother, SameTargetLetsTheRampRunOnAndANewOneRestartsIt)
{
    LinearSmoother smoother;
    smoother.reset (44100.0, 0.01);
    smoother.jumpTo (0.0f);
    smoother.setTarget (1.0f);

    for (int i = 0; i < 100; ++i)
        smoother.nextValue();

    // Setting the same target again keeps the countdown, so 100 of 441 steps taken leaves 341.
    smoother.setTarget (1.0f);
    EXPECT_EQ (smoother.countdown, 441 - 100);

    const auto from = smoother.current;
    // A new target restarts all 441 steps from the current value, so the step is the distance
    // divided by 441.
    smoother.setTarget (0.0f);
    EXPECT_EQ (smoother.countdown, 441);
    EXPECT_FLOAT_EQ (smoother.step, (0.0f - from) / 441.0f);

    // reset snaps the current value to the target, so the next value is already 0.
    smoother.reset (44100.0, 0.01);
    EXPECT_EQ (smoother.nextValue(), 0.0f);
    EXPECT_EQ (smoother.current, smoother.target);
}

TEST (LinearSmoother, ApplyGainUsesOneValuePerSampleOnBothChannels)
{
    LinearSmoother smoother;
    // 100 Hz times 0.04 s gives four samples, so the gain rises 0.25 per sample and holds at 1
    // after the fourth.
    smoother.reset (100.0, 0.04); // four-sample ramp
    smoother.jumpTo (0.0f);
    smoother.setTarget (1.0f);

    float left[6] = { 1, 1, 1, 1, 1, 1 };
    float right[6] = { 2, 2, 2, 2, 2, 2 };
    smoother.applyGain (left, right, 6);

    const float expected[6] = { 0.25f, 0.5f, 0.75f, 1.0f, 1.0f, 1.0f };
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_FLOAT_EQ (left[i], expected[i]);
        EXPECT_FLOAT_EQ (right[i], 2.0f * expected[i]);
    }
}

TEST (KorvoParameterFloat, StartsAtItsDefaultWithARampFromTheConstructionValue)
{
    // The ID drops the space from the name, and the percent kind shows 0.5 as 50%.
    KorvoParameterFloat parameter ({ "Filter Impedance", 1 }, 0.5f, {}, ParameterKinds::percent, { 0.0f, 1.0f });
    EXPECT_EQ (parameter.getParameterID(), "FilterImpedance");
    EXPECT_EQ (parameter.getName (100), "Filter Impedance");
    EXPECT_EQ (parameter.getValue(), 0.5f);
    EXPECT_EQ (parameter.getText (0.5f, 1024), "50%");

    // After syncSmoother targets the current value, the ramp from the construction value reaches
    // 0.5 only at the 441st call.
    parameter.syncSmoother();
    EXPECT_EQ (parameter.smoother.target, 0.5f);

    for (int call = 1; call <= 441; ++call)
    {
        const auto value = parameter.smoother.nextValue();
        EXPECT_EQ (value == 0.5f, call == 441) << call;
    }
}

TEST (KorvoParameterFloat, ConstructionCallsTheCallbackTwiceWithTheDefault)
{
    CallbackLog log;
    // Construction reports the default twice, and each setValue reports once more even when
    // nothing changes: two plus two makes four.
    KorvoParameterFloat parameter ({ "Input", 1 }, 0.25f, log.callback(), ParameterKinds::gain, { 0.0f, 4.0f });

    ASSERT_EQ (log.calls.size(), 2u);
    for (auto& [name, value] : log.calls)
    {
        EXPECT_EQ (name, "Input");
        EXPECT_FLOAT_EQ (value, 0.25f);
    }

    // Every set calls it again, changed or not.
    parameter.setValue (0.25f);
    parameter.setValue (0.25f);
    EXPECT_EQ (log.calls.size(), 4u);
}

TEST (KorvoParameterFloat, SettingValuesClampsAndTextNeverLeavesTheRange)
{
    KorvoParameterFloat parameter ({ "Input", 1 }, 0.5f, {}, ParameterKinds::gain, { 0.0f, 4.0f });

    // Normalised values outside 0..1 clamp to the ends of the real range, 0 and 4 here.
    parameter.setValue (1.5f);
    EXPECT_EQ (parameter.get(), 4.0f);
    parameter.setValue (-3.0f);
    EXPECT_EQ (parameter.get(), 0.0f);

    // Whatever the text is, including out-of-range numbers, no number, NaN or infinity, the
    // normalised result stays within 0..1.
    for (auto* text : { "1000 dB", "-1000 dB", "1e30", "nonsense", "", "nan", "inf", "1e309" })
    {
        const auto value = parameter.getValueForText (text);
        EXPECT_GE (value, 0.0f) << text;
        EXPECT_LE (value, 1.0f) << text;
    }

    // Also a caller's own reading that gives no number at all stays in the range: the value
    // is then what a text without a number reads as.
    KorvoParameterFloat own ({ "Plain", 1 }, 0.0f, juce::NormalisableRange<float> (2.0f, 10.0f), {},
                             [] (const juce::String& text) { return text.isEmpty() ? 4.0f : std::numeric_limits<float>::quiet_NaN(); }, {});
    // The caller's reader gives NaN for any non-empty text, so the parameter reads the empty text
    // instead and gets 4. That is (4 - 2) / (10 - 2) = 0.25 of the range.
    EXPECT_FLOAT_EQ (own.getValueForText ("anything"), 0.25f);
}

TEST (KorvoParameterFloat, NaNFromAHostKeepsTheValue)
{
    KorvoParameterFloat parameter ({ "Mix", 1 }, 1.0f, {}, ParameterKinds::percent, { 0.0f, 1.0f });
    parameter.setValue (0.3f);
    // A NaN from the host is ignored, so the value stays at 0.3.
    parameter.setValue (std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ (parameter.get(), 0.3f);
}

TEST (KorvoParameterFloat, RetargetsTheSmootherOnTheAudioThreadOnly)
{
    KorvoParameterFloat parameter ({ "Mix", 1 }, 1.0f, {}, ParameterKinds::percent, { 0.0f, 1.0f });
    parameter.syncSmoother();
    parameter.smoother.reset (44100.0, 0.01);

    // setValue leaves the smoother's target at the old 1. Only the following syncSmoother
    // retargets it, with the full 441-step countdown.
    parameter.setValue (0.0f);
    EXPECT_EQ (parameter.smoother.target, 1.0f) << "the setter must not touch the smoother";

    parameter.syncSmoother();
    EXPECT_EQ (parameter.smoother.target, 0.0f);
    EXPECT_EQ (parameter.smoother.countdown, 441);
}

TEST (KorvoParameterFloat, ByRangeWithoutTextFunctionsShowsTheIntervalsDecimals)
{
    struct Case { float interval; float real; const char* text; };

    // Without text functions, the decimals follow the interval: none for 1, two for 0.01 and 0.25,
    // one for 0.5, and seven when the range has no interval.
    for (auto c : { Case { 0.0f, 0.25f, "0.2500000" }, Case { 1.0f, 3.0f, "3" }, Case { 0.01f, 0.25f, "0.25" },
                    Case { 0.25f, 0.5f, "0.50" }, Case { 0.5f, 1.5f, "1.5" } })
    {
        KorvoParameterFloat parameter ({ "Plain", 1 }, 0.0f, juce::NormalisableRange<float> (0.0f, 10.0f, c.interval), {}, {}, {});
        EXPECT_EQ (parameter.getText (parameter.getNormalisableRange().convertTo0to1 (c.real), 0), c.text) << c.interval;
    }

    KorvoParameterFloat cut ({ "Plain", 1 }, 0.0f, juce::NormalisableRange<float> (0.0f, 10.0f), {}, {}, {});
    // With a maximum length of 3 the text is 5.0, and reading 2.5 in 0..10 gives 0.25.
    EXPECT_EQ (cut.getText (0.5f, 3), "5.0");
    EXPECT_FLOAT_EQ (cut.getValueForText ("2.5"), 0.25f);
}

TEST (KorvoParameterChoice, SnapsHalvesToEvenAndNeverCallsBackWhileBuilt)
{
    CallbackLog log;
    // Unlike the float parameter, a choice parameter does not call back while it is being built.
    KorvoParameterChoice parameter ({ "Filter Frequency", 1 }, 0.0f, log.callback(), elevenChoices);
    EXPECT_TRUE (log.calls.empty());

    // 0.54 snaps to index 5 of ten steps, and the stored value becomes 0.5, which is also what the
    // callback receives.
    parameter.setValue (0.54f);
    EXPECT_EQ (parameter.getIndex(), 5);
    EXPECT_FLOAT_EQ (parameter.getValue(), 0.5f);
    ASSERT_EQ (log.calls.size(), 1u);
    EXPECT_FLOAT_EQ (log.calls[0].second, 0.5f);

    // 0.25 of four steps is 1, 0.125 of four is 0.5 which goes to the even 0, 0.375 of four is 1.5 to 2.
    KorvoParameterChoice five ({ "Oversampling", 2 }, 0.0f, {}, { "OFF", "2X", "4X", "8X", "16X" });
    for (auto [normalised, index] : { std::pair { 0.125f, 0 }, std::pair { 0.375f, 2 }, std::pair { 0.625f, 2 },
                                      std::pair { 0.875f, 4 }, std::pair { 2.0f, 4 }, std::pair { -1.0f, 0 } })
    {
        // Values beyond 0..1 clamp to the first or last choice, and getText of the same normalised
        // value names the choice at the snapped index.
        five.setValue (normalised);
        EXPECT_EQ (five.getIndex(), index) << normalised;
        EXPECT_EQ (five.getText (normalised, 0), five.getChoices()[index]) << normalised;
    }
}

TEST (KorvoParameterChoice, ReadsItsChoicesAndTakesTheFirstForAnythingElse)
{
    KorvoParameterChoice parameter ({ "Oversampling", 2 }, 0.0f, {}, { "OFF", "2X", "4X", "8X", "16X" });
    // Matching is exact and case-sensitive. 8X is index 3 of four steps, which is 0.75, while 8x
    // and unknown text both fall to the first choice.
    EXPECT_FLOAT_EQ (parameter.getValueForText ("8X"), 0.75f);
    EXPECT_FLOAT_EQ (parameter.getValueForText ("8x"), 0.0f);
    EXPECT_FLOAT_EQ (parameter.getValueForText ("32X"), 0.0f);
    EXPECT_EQ (parameter.getNumSteps(), 5);
    EXPECT_EQ (parameter.getNormalisableRange().interval, 1.0f) << "one step per choice";
    EXPECT_TRUE (parameter.isDiscrete());
    EXPECT_EQ (parameter.getAllValueStrings(), juce::StringArray ({ "OFF", "2X", "4X", "8X", "16X" }));
}

TEST (KorvoParameterBool, StoresWhatItIsGivenAndReadsWordsAndNumbers)
{
    CallbackLog log;
    // A bool parameter also skips the callback while it is being built.
    KorvoParameterBool parameter ({ "Mode", 1 }, false, log.callback(), { "Original", "Measured" });
    EXPECT_TRUE (log.calls.empty());
    EXPECT_EQ (parameter.smoother.current, 0.01f);

    // The raw 0.3 is stored without snapping. It shows as the first label, while 0.5 shows as the
    // second.
    parameter.setValue (0.3f);
    EXPECT_FLOAT_EQ (parameter.getValue(), 0.3f);
    EXPECT_EQ (parameter.getText (parameter.getValue(), 0), "Original");
    EXPECT_EQ (parameter.getText (0.5f, 0), "Measured");
    EXPECT_EQ (log.calls.size(), 1u);

    // syncSmoother passes the unsnapped 0.3 on to the smoother too.
    parameter.syncSmoother();
    EXPECT_FLOAT_EQ (parameter.smoother.target, 0.3f);

    struct Case { const char* text; float value; };
    // Labels match in either case, and yes and disabled read as words. The numbers 2 and -3 read
    // true while 0.9 reads false, and unknown or empty text reads false.
    for (auto c : { Case { "Measured", 1 }, Case { "original", 0 }, Case { "YES", 1 }, Case { "Disabled", 0 },
                    Case { "2", 1 }, Case { " -3", 1 }, Case { "0.9", 0 }, Case { "maybe", 0 }, Case { "", 0 } })
        EXPECT_EQ (parameter.getValueForText (c.text), c.value) << c.text;

    EXPECT_TRUE (parameter.isBoolean());
    EXPECT_EQ (parameter.getNumSteps(), 2);
}
