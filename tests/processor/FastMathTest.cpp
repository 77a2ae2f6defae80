/*
 * Compares FastMath's double precision tan, sin and exp, and its single precision tanh32 and
 * erf32, against the standard library over swept or random inputs. The double functions must stay
 * within a tight relative or absolute error. The float ones may differ from the correctly rounded
 * value by at most one unit in the last place, and only for a few inputs out of 200000. Exact
 * results at zero, saturation and NaN are checked separately.
 */
#include "processor/FastMath.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

// x grows by 0.07% per step, so small and large arguments get equal density on a log scale.
TEST (FastMath, TangentIsAccurateOverTheWholeCutoffRange)
{
    // From 10 Hz at 768 kHz up to 0.4999 of any rate.
    for (double x = 1.0e-5; x < 0.49995 * juce::MathConstants<double>::pi; x *= 1.0007)
        ASSERT_NEAR (FastMath::tan (x) / std::tan (x), 1.0, 1.0e-14) << "x = " << x;

    // tan(0) must be exactly zero; the ratio test above cannot include zero.
    EXPECT_EQ (FastMath::tan (0.0), 0.0);
}

TEST (FastMath, SineIsAccurateOverTheLfoPhase)
{
    int differentFloats = 0;

    // Runs slightly past 2π, about 36400 points in steps of 0.000173.
    for (double x = 0.0; x <= juce::MathConstants<double>::twoPi + 0.01; x += 0.000173)
    {
        ASSERT_NEAR (FastMath::sin (x), std::sin (x), 2.0e-16) << "x = " << x;
        // Counts the points where rounding both results to float gives different values.
        differentFloats += (float) FastMath::sin (x) != (float) std::sin (x) ? 1 : 0;
    }

    EXPECT_LT (differentFloats, 5);
    EXPECT_EQ (FastMath::sin (0.0), 0.0);
    EXPECT_NEAR (FastMath::sin (-1.0), std::sin (-1.0), 2.0e-16);
}

TEST (FastMath, ExponentialIsAccurate)
{
    for (double x = -40.0; x < 40.0; x += 0.0137)
        ASSERT_NEAR (FastMath::exp (x) / std::exp (x), 1.0, 1.0e-15) << "x = " << x;
}

TEST (FastMath, SinglePrecisionTanhRoundsLikeTheExactValue)
{
    juce::Random random (42);
    int differences = 0;

    for (int i = 0; i < 200000; ++i)
    {
        // The scale factor 10^(-4r) runs from 1 down to 1e-4, spreading inputs from ±12 to near
        // zero over four decades.
        const float x = (random.nextFloat() - 0.5f) * 24.0f * std::pow (10.0f, -4.0f * random.nextFloat());
        const float exact = (float) std::tanh ((double) x);
        const float ours = FastMath::tanh32 (x);

        // At most one unit in the last place, and that only where the exact value sits on a rounding boundary.
        ASSERT_LE (std::abs (ours - exact), std::nextafter (std::abs (exact), 2.0f) - std::abs (exact)) << "x = " << x;
        differences += ours != exact ? 1 : 0;
    }

    EXPECT_LT (differences, 20);
    EXPECT_EQ (FastMath::tanh32 (0.0f), 0.0f);
    EXPECT_EQ (FastMath::tanh32 (30.0f), 1.0f);
    EXPECT_EQ (FastMath::tanh32 (-30.0f), -1.0f);
    // A NaN input must come out as NaN rather than as a saturated ±1.
    EXPECT_TRUE (std::isnan (FastMath::tanh32 (std::nanf (""))));
}

TEST (FastMath, SinglePrecisionErfRoundsLikeTheExactValue)
{
    juce::Random random (43);
    int differences = 0;

    for (int i = 0; i < 200000; ++i)
    {
        const float x = (random.nextFloat() - 0.5f) * 16.0f * std::pow (10.0f, -3.0f * random.nextFloat());
        const float exact = (float) std::erf ((double) x);
        const float ours = FastMath::erf32 (x);

        ASSERT_LE (std::abs (ours - exact), std::nextafter (std::abs (exact), 2.0f) - std::abs (exact)) << "x = " << x;
        differences += ours != exact ? 1 : 0;
    }

    EXPECT_LT (differences, 20);
    EXPECT_EQ (FastMath::erf32 (0.0f), 0.0f);
    EXPECT_EQ (FastMath::erf32 (10.0f), 1.0f);
    EXPECT_EQ (FastMath::erf32 (-10.0f), -1.0f);
    EXPECT_NEAR (FastMath::erf32 (0.5f), 0.5205f, 1.0e-4f);
    EXPECT_TRUE (std::isnan (FastMath::erf32 (std::nanf (""))));
}
