#include "processor/engine/LFOGenerator.h"
#include "processor/engine/LFOPreviewGenerator.h"

#include <gtest/gtest.h>

namespace
{
constexpr double pi = juce::MathConstants<double>::pi;
constexpr double twoPi = juce::MathConstants<double>::twoPi;

/** An LFO whose output is the raw shape: amount 1, rate standing at 1 Hz, and the output
    smoother open. At 1 kHz its pole exp (-2 pi 20000 / 1000) is below 1e-54: 1 - u is exactly 1,
    and what u keeps of the last output vanishes in the rounding. */
LFOGenerator rawLfo (int shape, double rate = 1000.0)
{
    LFOGenerator lfo;
    lfo.prepare (rate);
    lfo.setShape (shape);
    lfo.setOutputSmoothing (false);
    lfo.jumpToFrequency (1.0);
    return lfo;
}
} // namespace

TEST (LFOGenerator, ShapesHaveTheirValuesAcrossTheCycle)
{
    struct Case { int shape; double phase; float expected; };
    const Case cases[] = {
        { LFOGenerator::sine, 0.0, 0.0f },           { LFOGenerator::sine, pi / 2, 1.0f },
        { LFOGenerator::triangle, 0.0, 0.0f },       { LFOGenerator::triangle, pi / 2, 1.0f },
        { LFOGenerator::triangle, pi, 0.0f },        { LFOGenerator::triangle, 1.5 * pi, -1.0f },
        { LFOGenerator::rampUp, 0.0, -1.0f },        { LFOGenerator::rampUp, pi, 0.0f },
        { LFOGenerator::rampDown, 0.0, 1.0f },       { LFOGenerator::rampDown, 1.5 * pi, -0.5f },
        { LFOGenerator::square, 0.1, 1.0f },         { LFOGenerator::square, pi, -1.0f },
        { LFOGenerator::sineUp, 0.0, -1.0f },        { LFOGenerator::sineUp, pi, 0.0f },
        { LFOGenerator::sineDown, 0.0, 1.0f },       { LFOGenerator::sineDown, pi, 0.0f },
        { LFOGenerator::expUp, 0.0, -1.0f },         { LFOGenerator::expUp, 1.0, 0.0f },
        { LFOGenerator::expDown, 0.0, 1.0f },        { LFOGenerator::expDown, 1.0, 0.0f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (LFOGenerator::shapeValue (c.shape, c.phase, 0.5f), c.expected, 1.0e-6f) << "shape " << c.shape << " at " << c.phase;

    // Exp Up: 1 - 2 (p + 1)^-p, near 1 at the end of the cycle.
    EXPECT_NEAR (LFOGenerator::shapeValue (LFOGenerator::expUp, 6.0, 0.5f), 1.0 - 2.0 * std::pow (7.0, -6.0), 1.0e-6);
}

TEST (LFOGenerator, FirstSampleAfterResetIsTheShapeAtThatPhase)
{
    auto lfo = rawLfo (LFOGenerator::sine);
    EXPECT_EQ (lfo.getNextSample(), 0.0f);

    // A phase above 2 pi is held at 2 pi: the ramp then reads its top before the wrap.
    auto ramp = rawLfo (LFOGenerator::rampUp);
    ramp.reset (7.0);
    EXPECT_EQ (ramp.getPhase(), twoPi);
    EXPECT_FLOAT_EQ (ramp.getNextSample(), 1.0f);
    EXPECT_LT (ramp.getPhase(), 0.01);

    ramp.reset (-1.0);
    EXPECT_EQ (ramp.getPhase(), 0.0);
}

TEST (LFOGenerator, SmoothedEdgesTakeTheSameTimeAtEveryRate)
{
    // A square edge from rest, through the output smoother: it covers 1 - 1/e of the step in
    // one time constant of its cutoff, 1.59 ms at 100 Hz, at the host's rate and sixteen times
    // it alike. Without smoothing (the sample-and-hold's 20 kHz) the edge is all but sharp.
    for (double rate : { 44100.0, 16.0 * 44100.0 })
    {
        for (bool smoothing : { true, false })
        {
            SCOPED_TRACE (testing::Message() << rate << " Hz, smoothing " << (smoothing ? "on" : "off"));
            LFOGenerator lfo;
            lfo.prepare (rate);
            lfo.setShape (LFOGenerator::square);
            lfo.setOutputSmoothing (smoothing);
            lfo.jumpToFrequency (1.0);

            int samples = 1;

            while (lfo.getNextSample() < 1.0f - std::exp (-1.0f))
                ++samples;

            const double cutoff = smoothing ? 100.0 : 20000.0;
            EXPECT_NEAR ((double) samples / rate, 1.0 / (twoPi * cutoff), 1.0 / rate);
        }
    }
}

TEST (LFOGenerator, ARateChangeGlidesOver2205SamplesAtAnyRate)
{
    for (double rate : { 44100.0, 96000.0, 705600.0 })
    {
        auto lfo = rawLfo (LFOGenerator::sine, rate);
        ASSERT_EQ (lfo.getFrequency(), 1.0);
        lfo.setFrequency (10.0);

        for (int i = 0; i < 2204; ++i)
            lfo.getNextSample();

        EXPECT_LT (lfo.getRateRamp().current, 10.0f);
        lfo.getNextSample();
        EXPECT_EQ (lfo.getRateRamp().current, 10.0f) << rate;
        EXPECT_DOUBLE_EQ (lfo.getIncrement(), 10.0 * twoPi / rate);
    }
}

TEST (LFOGenerator, FirstRateGlidesUpFromTheRestingValue)
{
    LFOGenerator lfo;
    EXPECT_EQ (lfo.getRateRamp().countdown, 441);
    EXPECT_EQ (lfo.getRateRamp().stepsToTarget, 2205);
    EXPECT_EQ (lfo.getRateRamp().target, 1.0f);
}

TEST (LFOGenerator, SyncPhaseFollowsTheHostTime)
{
    auto lfo = rawLfo (LFOGenerator::sine, 48000.0); // 1 Hz

    lfo.syncPhase (1.5, pi / 2);
    EXPECT_NEAR (lfo.getPhase(), 1.5 * pi, 1.0e-9);

    lfo.syncPhase (-0.25, 0.0); // before the song's start
    EXPECT_NEAR (lfo.getPhase(), 1.5 * pi, 1.0e-9);

    lfo.syncPhase (-1.0e30, 0.0);
    EXPECT_GE (lfo.getPhase(), 0.0);
    EXPECT_LE (lfo.getPhase(), twoPi);

    lfo.syncPhase (std::numeric_limits<double>::quiet_NaN(), 0.0);
    EXPECT_EQ (lfo.getPhase(), 0.0);
}

TEST (LFOGenerator, SampleAndHoldDrawsExactlyTwicePerCycle)
{
    auto lfo = rawLfo (LFOGenerator::sampleAndHold);
    lfo.setRandomSeed (77);
    lfo.jumpToFrequency (10.0); // 100 samples per cycle

    int changes = 0;
    float last = lfo.getNextSample();

    for (int i = 1; i < 1000; ++i)
    {
        const float v = lfo.getNextSample();
        changes += v != last ? 1 : 0;
        last = v;
        ASSERT_GE (v, -1.0f);
        ASSERT_LT (v, 1.0f);
    }

    EXPECT_EQ (changes, 19); // ten cycles, drawn at 0 and pi of each, the first draw at sample 0
}

TEST (LFOGenerator, AmountRampsOver50Milliseconds)
{
    auto lfo = rawLfo (LFOGenerator::square, 1000.0);
    lfo.setAmount (0.0f);
    const float first = lfo.getNextSample();
    EXPECT_NEAR (first, 1.0f - 1.0f / 50.0f, 1.0e-6f);

    for (int i = 1; i < 49; ++i)
        lfo.getNextSample();

    EXPECT_EQ (lfo.getNextSample(), 0.0f);
}

TEST (LFOGenerator, SmoothingRoundsOffASquareEdge)
{
    LFOGenerator lfo;
    lfo.prepare (44100.0);
    lfo.setShape (LFOGenerator::square);
    lfo.jumpToFrequency (1.0);

    // From rest the output rises towards 1 over a few milliseconds.
    const float first = lfo.getNextSample();
    EXPECT_NEAR (first, 1.0 - std::exp (-twoPi * 100.0 / 44100.0), 1.0e-6);

    float v = first;

    for (int i = 0; i < 441; ++i)
        v = lfo.getNextSample();

    EXPECT_GT (v, 0.99f);
}

TEST (LFOPreviewGenerator, DrawsTheSameShapesWithoutAmountOrSmoothing)
{
    for (int shape = 0; shape < 9; ++shape)
    {
        LFOPreviewGenerator preview;
        preview.setShape (shape);
        preview.jumpToFrequency (20.0); // 2205 samples per cycle at 44.1 kHz
        preview.setAmount (0.1f);

        for (int i = 0; i < 2205; i += 97)
        {
            const double phase = preview.getPhase();
            ASSERT_EQ (preview.getNextSample(), LFOGenerator::shapeValue (shape, phase, 0.5f)) << "shape " << shape;

            for (int skip = 0; skip < 96; ++skip)
                preview.getNextSample();
        }
    }
}

TEST (LFOPreviewGenerator, StandsAtOneHertzAndWrapsItsResetPhase)
{
    LFOPreviewGenerator preview;
    EXPECT_EQ (preview.getRateRamp().current, 1.0f);
    EXPECT_EQ (preview.getRateRamp().countdown, -1);
    EXPECT_EQ (preview.getRateRamp().stepsToTarget, 2205);

    preview.reset (twoPi + 1.0);
    EXPECT_NEAR (preview.getPhase(), 1.0, 1.0e-12);
    preview.reset (-3.0);
    EXPECT_EQ (preview.getPhase(), 0.0);

    preview.setFrequency (20.0);
    EXPECT_EQ (preview.getRateRamp().target, 20.0f);
    EXPECT_EQ (preview.getRateRamp().countdown, 2205);
}
