/*
 * Checks the FastMath routines against the standard library: tan, sin and exp in double precision
 * by relative or absolute error, and tanh and erf in single precision by how they round. The pair
 * forms take two floats packed by simd::pair into simd::Doubles and are read back with lane0 and
 * lane1; they must match the scalar single-precision result bit for bit, NaN aside. Inputs are
 * swept geometrically, drawn at random from fixed seeds so every run sees the same values, or
 * taken by stepping through float bit patterns so that each exponent range is visited.
 */
#include "processor/dsp/FastMath.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

TEST (FastMath, TangentIsAccurateOverTheWholeCutoffRange)
{
    // From 10 Hz at 768 kHz up to 0.4999 of any rate.
    for (double x = 1.0e-5; x < 0.49995 * juce::MathConstants<double>::pi; x *= 1.0007)
        ASSERT_NEAR (FastMath::tan (x) / std::tan (x), 1.0, 1.0e-14) << "x = " << x;

    EXPECT_EQ (FastMath::tan (0.0), 0.0);
}

TEST (FastMath, SineIsAccurateOverTheLfoPhase)
{
    int differentFloats = 0;

    // A step of 0.000173 gives about 36,000 points over a full turn and a little past it; the
    // 2e-16 bound is absolute, just under one ulp of 1.
    for (double x = 0.0; x <= juce::MathConstants<double>::twoPi + 0.01; x += 0.000173)
    {
        ASSERT_NEAR (FastMath::sin (x), std::sin (x), 2.0e-16) << "x = " << x;
        // Counting where the float roundings differ measures how often the tiny double error
        // crosses a float rounding boundary; fewer than 5 such points may occur.
        differentFloats += (float) FastMath::sin (x) != (float) std::sin (x) ? 1 : 0;
    }

    EXPECT_LT (differentFloats, 5);
    EXPECT_EQ (FastMath::sin (0.0), 0.0);
    EXPECT_NEAR (FastMath::sin (-1.0), std::sin (-1.0), 2.0e-16);
}

TEST (FastMath, ExponentialIsAccurate)
{
    // Over -40 to 40 the results span about 35 decades, so the error is judged as a ratio, within
    // about 4.5 ulp of 1.
    for (double x = -40.0; x < 40.0; x += 0.0137)
        ASSERT_NEAR (FastMath::exp (x) / std::exp (x), 1.0, 1.0e-15) << "x = " << x;
}

TEST (FastMath, SinglePrecisionTanhRoundsLikeTheExactValue)
{
    juce::Random random (42);
    int differences = 0;

    for (int i = 0; i < 200000; ++i)
    {
        // The base range of ±12 is scaled by 10^(-4r), so every decade down to four below gets a
        // similar share of the samples.
        const float x = (random.nextFloat() - 0.5f) * 24.0f * std::pow (10.0f, -4.0f * random.nextFloat());
        const float exact = (float) std::tanh ((double) x);
        const float ours = FastMath::tanh32 (x);

        // At most one unit in the last place, and that only where the exact value sits on a rounding boundary.
        ASSERT_LE (std::abs (ours - exact), std::nextafter (std::abs (exact), 2.0f) - std::abs (exact)) << "x = " << x;
        differences += ours != exact ? 1 : 0;
    }

    EXPECT_LT (differences, 20);
    EXPECT_EQ (FastMath::tanh32 (0.0f), 0.0f);
    // At ±30 the exact tanh rounds to ±1 in float, and the routine must give exactly that.
    EXPECT_EQ (FastMath::tanh32 (30.0f), 1.0f);
    EXPECT_EQ (FastMath::tanh32 (-30.0f), -1.0f);
    EXPECT_TRUE (std::isnan (FastMath::tanh32 (std::nanf (""))));
}

TEST (FastMath, PairTanhGivesTheScalarResultInEachLane)
{
    // Every branch of the function: the series near zero, the quotient, both saturated ends,
    // signed zeros, infinities and NaN, then a sweep across the range the band's states use.
    std::vector<float> values { 0.0f, -0.0f, 1.0e-30f, -1.0e-6f, 9.9e-5f, 1.0e-4f, -1.0e-4f, 0.5f, -0.75f, 3.0f,
                                9.999999f, 10.0f, 10.000001f, -10.0f, -10.000001f, 12.0f, -40.0f, 1.0e30f,
                                std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                                std::numeric_limits<float>::denorm_min(), std::nanf ("") };
    juce::Random random (17);
    // Comparing bit patterns tells -0 from +0, so the signed-zero cases are checked where == would
    // pass them.
    const auto bitsOf = [] (float f) { std::uint32_t bits; std::memcpy (&bits, &f, sizeof (bits)); return bits; };

    for (int i = 0; i < 100000; ++i)
        values.push_back ((random.nextFloat() - 0.5f) * 30.0f * std::pow (10.0f, -5.0f * random.nextFloat()));

    // Neighbours share a pair, so each value except the first and last is tested in both lanes and
    // beside both its neighbours.
    for (size_t i = 0; i + 1 < values.size(); ++i)
    {
        const auto pair = FastMath::tanh32Of<simd::Doubles> (simd::pair (values[i], values[i + 1]));
        const float expected[] = { FastMath::tanh32 (values[i]), FastMath::tanh32 (values[i + 1]) };
        const float lanes[] = { simd::lane0 (pair), simd::lane1 (pair) };

        for (int lane = 0; lane < 2; ++lane)
        {
            // NaN results are checked only for being NaN, since their bit patterns are not
            // compared.
            if (std::isnan (expected[lane]))
                ASSERT_TRUE (std::isnan (lanes[lane])) << values[i + (size_t) lane];
            else
                ASSERT_EQ (bitsOf (lanes[lane]), bitsOf (expected[lane])) << values[i + (size_t) lane];
        }
    }
}

TEST (FastMath, QuickTanhGivesTheSingleOfTheLongForm)
{
    // A sweep through the singles below 0.7 of both signs, plus the edges of both forms, checked
    // one value at a time and in pairs. The sweep must hold values whose tanh lies close enough to
    // a rounding boundary that only the long form can settle it.
    const auto bitsOf = [] (float f) { std::uint32_t bits; std::memcpy (&bits, &f, sizeof (bits)); return bits; };
    const auto fromBits = [] (std::uint32_t bits) { float f; std::memcpy (&f, &bits, sizeof (f)); return f; };
    std::vector<float> values { 0.0f, -0.0f, 1.0e-4f, std::nextafter (1.0e-4f, 0.0f), 0.625f, std::nextafter (0.625f, 0.0f),
                                -0.625f, 0.7f, 3.0f, std::numeric_limits<float>::infinity(),
                                std::numeric_limits<float>::denorm_min(), std::nanf ("") };

    // A bit step of 241 walks every binade from the denormals up to 0.7 with the same density,
    // about 4.4 million points for each sign.
    for (std::uint32_t bits = 0; bits < bitsOf (0.7f); bits += 241)
    {
        values.push_back (fromBits (bits));
        values.push_back (-fromBits (bits));
    }

    int nearBoundary = 0;

    for (size_t i = 0; i + 1 < values.size(); ++i)
    {
        const float x = values[i], next = values[i + 1];
        const float expected[] = { FastMath::tanh32 (x), FastMath::tanh32 (next) };
        const auto pair = FastMath::tanh32QuickOf<simd::Doubles> (simd::pair (x, next));
        const float lanes[] = { simd::lane0 (pair), simd::lane1 (pair) };

        // For a NaN in lane 0 the pair's lane 1 is skipped here, as the next pair tests that value
        // in lane 0.
        if (std::isnan (expected[0]))
        {
            ASSERT_TRUE (std::isnan (FastMath::tanh32QuickOf<double> (x)));
            ASSERT_TRUE (std::isnan (lanes[0]));
            continue;
        }

        // The scalar quick form, instantiated on double, must give the same bits as the long form
        // too.
        ASSERT_EQ (bitsOf (FastMath::tanh32QuickOf<double> (x)), bitsOf (expected[0])) << x;
        ASSERT_EQ (bitsOf (lanes[0]), bitsOf (expected[0])) << x;

        if (! std::isnan (expected[1]))
        {
            ASSERT_EQ (bitsOf (lanes[1]), bitsOf (expected[1])) << next;
        }

        const double exact = std::tanh ((double) x);
        // other is the float on the far side of the exact value from its rounded float, so the
        // midpoint of the two is the rounding boundary nearest tanh x.
        const float other = std::nextafter ((float) exact, (double) (float) exact < exact ? 2.0f : -2.0f);
        const double boundary = 0.5 * ((double) (float) exact + (double) other);
        // A value counts as near when tanh x lies within 2^-34 of its own size from that boundary,
        // well under one float ulp.
        nearBoundary += std::abs (exact - boundary) <= std::abs (exact) * 0x1p-34 ? 1 : 0;
    }

    EXPECT_GT (nearBoundary, 0);
}

TEST (FastMath, SinglePrecisionErfRoundsLikeTheExactValue)
{
    juce::Random random (43);
    int differences = 0;

    for (int i = 0; i < 200000; ++i)
    {
        // Inputs lie within ±8, scaled down over three decades toward zero.
        const float x = (random.nextFloat() - 0.5f) * 16.0f * std::pow (10.0f, -3.0f * random.nextFloat());
        const float exact = (float) std::erf ((double) x);
        const float ours = FastMath::erf32 (x);

        ASSERT_LE (std::abs (ours - exact), std::nextafter (std::abs (exact), 2.0f) - std::abs (exact)) << "x = " << x;
        differences += ours != exact ? 1 : 0;
    }

    EXPECT_LT (differences, 20);
    EXPECT_EQ (FastMath::erf32 (0.0f), 0.0f);
    // erf(10) rounds to exactly ±1 in float, and the routine must return that.
    EXPECT_EQ (FastMath::erf32 (10.0f), 1.0f);
    EXPECT_EQ (FastMath::erf32 (-10.0f), -1.0f);
    // A mid-range spot check against the known value erf(0.5) ≈ 0.5205.
    EXPECT_NEAR (FastMath::erf32 (0.5f), 0.5205f, 1.0e-4f);
    EXPECT_TRUE (std::isnan (FastMath::erf32 (std::nanf (""))));
}

TEST (FastMath, PairErfGivesTheScalarResultInEachLane)
{
    // A sweep through the singles of both signs up to beyond the saturated end, with neighbours in
    // different branches sharing a pair, and the edges: zeros, 1, 6, infinities and NaN.
    const auto bitsOf = [] (float f) { std::uint32_t bits; std::memcpy (&bits, &f, sizeof (bits)); return bits; };
    const auto fromBits = [] (std::uint32_t bits) { float f; std::memcpy (&f, &bits, sizeof (f)); return f; };
    std::vector<float> values { 0.0f, -0.0f, 1.0f, std::nextafter (1.0f, 0.0f), -1.0f, 6.0f, std::nextafter (6.0f, 0.0f),
                                -6.0f, std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                                std::numeric_limits<float>::denorm_min(), std::nanf ("") };

    // Each round pushes a small positive value, the negation of a pattern 7 steps higher, and a
    // value as far below 8.0 in bits as the first lies above zero, so adjacent entries mix tiny
    // and large magnitudes of both signs.
    for (std::uint32_t bits = 0; bits < bitsOf (8.0f); bits += 1021)
    {
        values.push_back (fromBits (bits));
        values.push_back (-fromBits (bits + 7));
        values.push_back (fromBits (bitsOf (8.0f) - bits));
    }

    for (size_t i = 0; i + 1 < values.size(); ++i)
    {
        const auto pair = FastMath::erf32Pair (simd::pair (values[i], values[i + 1]));
        const float lanes[] = { simd::lane0 (pair), simd::lane1 (pair) };

        for (size_t lane = 0; lane < 2; ++lane)
        {
            const float expected = FastMath::erf32 (values[i + lane]);

            if (std::isnan (expected))
                ASSERT_TRUE (std::isnan (lanes[lane]));
            else
                ASSERT_EQ (bitsOf (lanes[lane]), bitsOf (expected)) << values[i + lane];
        }
    }
}
