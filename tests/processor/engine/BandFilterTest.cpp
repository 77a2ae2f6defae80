#include "processor/engine/BandFilter.h"

#include "support/SignalHelpers.h"

#include <gtest/gtest.h>

namespace
{
BandFilter makeBand (float cutoff, float q, double rate = 48000.0)
{
    BandFilter band;
    band.cutoff = cutoff;
    band.q = q;
    band.prepare (rate);
    return band;
}

void processMono (BandFilter& band, std::vector<float>& samples, int blockSize)
{
    for (size_t start = 0; start < samples.size(); start += (size_t) blockSize)
    {
        float* channels[] = { samples.data() + start };
        const auto length = juce::jmin ((size_t) blockSize, samples.size() - start);
        band.process (juce::dsp::AudioBlock<float> (channels, 1, length));
    }
}

double gainAt (BandFilter band, double frequency, float amplitude = 0.1f)
{
    auto x = signals::sine (frequency, band.sampleRate, (int) band.sampleRate, amplitude);
    const auto inRms = signals::tailRms (x, (int) band.sampleRate / 2);
    processMono (band, x, 512);
    return signals::tailRms (x, (int) band.sampleRate / 2) / inRms;
}
} // namespace

TEST (BandFilter, CoefficientsFollowTheBandFrequency)
{
    auto band = makeBand (1000.0f, 4.0f);

    EXPECT_EQ (band.g, (float) std::tan (1000.0 * juce::MathConstants<double>::pi / 48000.0));
    EXPECT_EQ (band.r, 0.25f);
    EXPECT_EQ (band.h, 1.0f / ((band.g + 0.25f) * band.g + 1.0f));
    EXPECT_EQ (band.highPassCoefficient, band.g / (band.g + 1.0f));

    const auto gd = (float) std::tan ((juce::MathConstants<double>::pi / (double) 0.05f) / 48000.0);
    EXPECT_EQ (band.dynamicsCoefficient, gd / (gd + 1.0f));
}

TEST (BandFilter, IsAResonantHighPass)
{
    // Linear band (neither moving nor saturating): the textbook two-pole high-pass.
    const float q = 4.0f;
    const auto band = makeBand (1000.0f, q);

    EXPECT_NEAR (gainAt (band, 1000.0), q, 0.02 * q);                         // resonance peak of height q
    EXPECT_NEAR (gainAt (band, 12000.0), 1.0, 0.02);                          // passes the highs
    EXPECT_NEAR (signals::toDecibels (gainAt (band, 125.0)), -36.0 + 0.3, 1.0); // 12 dB per octave below
}

TEST (BandFilter, ExtraHighPassAddsAFirstOrderSlopeAtTheBandFrequency)
{
    auto plain = makeBand (1000.0f, 0.70710677f);
    auto extra = plain;
    extra.extraHighPass = true;

    // Half power at the band frequency; one more 6 dB per octave far below it.
    EXPECT_NEAR (gainAt (extra, 1000.0) / gainAt (plain, 1000.0), std::sqrt (0.5), 0.01);
    EXPECT_NEAR (signals::toDecibels (gainAt (extra, 100.0) / gainAt (plain, 100.0)), -20.0, 0.5);
    EXPECT_NEAR (gainAt (extra, 15000.0) / gainAt (plain, 15000.0), 1.0, 0.01);
}

TEST (BandFilter, ProcessingIsTheSameWholeSplitOrSampleBySample)
{
    const auto input = signals::noise (3, 3000, 0.8f);

    for (int variant = 0; variant < 4; ++variant)
    {
        auto reference = makeBand (500.0f, 5.0f);
        reference.saturate = (variant & 1) != 0;
        reference.dynamicCutoff = (variant & 2) != 0;
        reference.extraHighPass = true;
        reference.sensitivity = 100.0;
        auto split = reference;
        auto single = reference;

        auto whole = input;
        processMono (reference, whole, (int) whole.size());
        auto pieces = input;
        processMono (split, pieces, 37);
        auto samples = input;
        processMono (single, samples, 1);

        ASSERT_EQ (whole, pieces) << "variant " << variant;
        ASSERT_EQ (whole, samples) << "variant " << variant;
    }
}

TEST (BandFilter, CharacterZeroLeavesTheStatesAlone)
{
    auto linear = makeBand (300.0f, 6.0f);
    auto saturating = linear;
    saturating.saturate = true;
    saturating.character = 0.0f;

    auto a = signals::noise (11, 2000);
    auto b = a;
    processMono (linear, a, 64);
    processMono (saturating, b, 64);

    EXPECT_EQ (a, b);
}

TEST (BandFilter, CharacterOneReplacesTheStatesByTheirHyperbolicTangent)
{
    auto reference = makeBand (300.0f, 6.0f);
    reference.s1 = { 2.0f, -3.0f };
    reference.s2 = { 1.5f, 0.25f };
    auto band = reference;
    band.saturate = true;
    band.character = 1.0f;

    std::vector<float> x { 0.7f };
    processMono (reference, x, 1);
    std::vector<float> y { 0.7f };
    processMono (band, y, 1);

    EXPECT_EQ (x, y); // the output of a step is taken before the saturation
    EXPECT_FLOAT_EQ (band.s1[0], std::tanh (reference.s1[0]));
    EXPECT_FLOAT_EQ (band.s2[0], std::tanh (reference.s2[0]));
    EXPECT_EQ (band.s1[1], -3.0f); // the other channel was not touched
}

TEST (BandFilter, MovingCutoffRestsAtTheBandFrequencyOnSilence)
{
    auto band = makeBand (250.0f, 5.0f);
    band.dynamicCutoff = true;
    const auto restingG = band.g;

    std::vector<float> silence (4800, 0.0f);
    processMono (band, silence, 480);

    EXPECT_EQ (band.cutoffState[0], 250.0f);
    EXPECT_EQ (band.g, restingG);
}

TEST (BandFilter, MovingCutoffStaysWithinItsLimits)
{
    auto band = makeBand (70.0f, 5.0f);
    band.dynamicCutoff = true;
    band.sensitivity = 1000.0;
    band.dynamicsTime = 1.0e-4f;
    band.updateDynamicsCoefficient();

    auto loud = signals::sine (40.0, 48000.0, 48000, 4.0f);
    float highest = 0.0f, lowest = 1.0e9f;

    for (size_t start = 0; start < loud.size(); start += 16)
    {
        float* channels[] = { loud.data() + start };
        band.process (juce::dsp::AudioBlock<float> (channels, 1, 16));
        highest = juce::jmax (highest, band.cutoffState[0]);
        lowest = juce::jmin (lowest, band.cutoffState[0]);
    }

    EXPECT_GT (highest, 20000.0f);             // the loud removed signal drives it far up
    EXPECT_LE (highest, 0.4999f * 48000.0f * 1.0001f);
    EXPECT_GE (lowest, 10.0f * 0.9999f);
}

TEST (BandFilter, DynamicsTimeSetsHowFastTheCutoffMoves)
{
    auto cutoffAfter = [] (float seconds, int samples)
    {
        auto band = makeBand (100.0f, 5.0f);
        band.dynamicCutoff = true;
        band.sensitivity = 200.0;
        band.dynamicsTime = seconds;
        band.updateDynamicsCoefficient();
        auto x = signals::sine (30.0, 48000.0, samples, 1.0f);
        processMono (band, x, 64);
        return band.cutoffState[0];
    };

    // 10 ms of signal: the shortest time has followed the removed signal, the longest barely moved.
    EXPECT_GT (cutoffAfter (1.0e-4f, 480), 1000.0f);
    EXPECT_LT (cutoffAfter (2.0f, 480), 400.0f);
}

TEST (BandFilter, ResetStartsTheMovingCutoffAtTheBandFrequency)
{
    auto band = makeBand (150.0f, 5.0f);
    band.dynamicCutoff = true;
    band.sensitivity = 400.0;
    auto x = signals::noise (5, 1000);
    processMono (band, x, 100);
    ASSERT_NE (band.cutoffState[0], 150.0f);

    band.reset();

    EXPECT_EQ (band.cutoffState[0], 150.0f);
    EXPECT_EQ (band.cutoffState[1], 150.0f);
    EXPECT_EQ (band.s1[0], 0.0f);
    EXPECT_EQ (band.lastInput[0], 0.0f);
    EXPECT_EQ (band.lastOutput[0], 0.0f);
    EXPECT_TRUE (band.hasFiniteState());
}

namespace
{
/** The band's per-sample steps written out plainly for one channel, one sample at a time. */
struct PlainMovingBand
{
    float s1 = 0, s2 = 0, lastInput = 0, lastOutput = 0, cutoffState, highPass = 0;

    explicit PlainMovingBand (const BandFilter& band) : cutoffState (band.cutoff) {}

    float process (const BandFilter& band, float x)
    {
        constexpr double a = BandFilter::magnetismScale;
        const float d = std::abs (lastInput - lastOutput);
        const double l = ((double) d * band.sensitivity + a) * ((double) d * band.sensitivity + a);
        double target = (double) band.cutoff + 0.99 * ((double) band.cutoff * l / (a * a) - (double) band.cutoff);

        if (target < 10.0)
            target = 10.0;
        else if (target > 0.4999 * band.sampleRate)
            target = 0.4999 * band.sampleRate;

        const float u = ((float) target - cutoffState) * band.dynamicsCoefficient;
        const float v = cutoffState + u;
        cutoffState = v + u;

        const float g = (float) FastMath::tan ((double) v * 3.141592653589793 / band.sampleRate);
        const float r = 1.0f / band.q;
        const float gPlusR = g + r;
        const float h = 1.0f / (gPlusR * g + 1.0f);
        const float hp = (x - gPlusR * s1 - s2) * h;
        const float bp = g * hp + s1;
        s1 = bp + g * hp;
        const float lp = g * bp + s2;
        s2 = lp + g * bp;

        if (band.saturate)
        {
            s1 = s1 + (FastMath::tanh32 (s1) - s1) * band.character;
            s2 = s2 + (FastMath::tanh32 (s2) - s2) * band.character;
        }

        lastInput = x;
        lastOutput = hp;

        if (! band.extraHighPass)
            return hp;

        const float hv = (hp - highPass) * band.highPassCoefficient;
        const float low = hv + highPass;
        highPass = low + hv;
        return hp - low;
    }
};
} // namespace

TEST (BandFilter, BothChannelsSideBySideGiveThePlainPerChannelResult)
{
    auto band = makeBand (250.0f, 5.08f);
    band.dynamicCutoff = band.saturate = band.extraHighPass = true;
    band.sensitivity = 200.0;
    band.character = 0.7f;
    band.dynamicsTime = 0.003f;
    band.updateDynamicsCoefficient();
    band.reset();

    auto left = signals::noise (31, 4000, 0.9f);
    auto right = signals::sine (90.0, 48000.0, 4000, 1.5f);
    PlainMovingBand plainLeft (band), plainRight (band);
    std::vector<float> expectedLeft, expectedRight;

    for (size_t i = 0; i < left.size(); ++i)
    {
        expectedLeft.push_back (plainLeft.process (band, left[i]));
        expectedRight.push_back (plainRight.process (band, right[i]));
    }

    for (size_t start = 0; start < left.size(); start += 333)
    {
        float* channels[] = { left.data() + start, right.data() + start };
        band.process (juce::dsp::AudioBlock<float> (channels, 2, juce::jmin ((size_t) 333, left.size() - start)));
    }

    EXPECT_EQ (left, expectedLeft);
    EXPECT_EQ (right, expectedRight);
    EXPECT_EQ (band.cutoffState[1], plainRight.cutoffState);
}

TEST (BandFilter, QuickGainRoundsExactlyLikeThePlainTangent)
{
    // A sweep through the singles between 10 Hz and the cutoff limit at common rates, both lanes
    // at once with different cutoffs, and the values the quick road must leave to the plain one.
    const auto bitsOf = [] (float f) { std::uint32_t bits; std::memcpy (&bits, &f, sizeof (bits)); return bits; };
    const auto fromBits = [] (std::uint32_t bits) { float f; std::memcpy (&f, &bits, sizeof (f)); return f; };

    for (const double rate : { 44100.0, 48000.0, 96000.0, 192000.0, 768000.0 })
    {
        const auto band = makeBand (1000.0f, 5.0f, rate);
        const BandFilter::StereoKernel kernel (band);
        const auto limit = bitsOf ((float) (0.4999 * rate));

        for (std::uint32_t bits = bitsOf (10.0f); bits <= limit; bits += 113)
        {
            const auto cutoffs = lanepair::pair (fromBits (bits), fromBits (limit - (bits - bitsOf (10.0f))));
            const auto quick = kernel.warpedGain (cutoffs);
            const auto plain = kernel.plainWarpedGain (cutoffs);
            ASSERT_EQ (bitsOf (lanepair::lane0 (quick)), bitsOf (lanepair::lane0 (plain))) << fromBits (bits) << " at " << rate;
            ASSERT_EQ (bitsOf (lanepair::lane1 (quick)), bitsOf (lanepair::lane1 (plain))) << lanepair::lane1 (cutoffs) << " at " << rate;
        }

        const auto odd = lanepair::pair (std::nanf (""), std::numeric_limits<float>::infinity());
        EXPECT_TRUE (std::isnan (lanepair::lane0 (kernel.warpedGain (odd))));
        EXPECT_EQ (bitsOf (lanepair::lane1 (kernel.warpedGain (odd))), bitsOf (lanepair::lane1 (kernel.plainWarpedGain (odd))));
    }
}

TEST (BandFilter, QuickMovingTargetRoundsExactlyLikeThePlainExpression)
{
    // Sweeps the removed signal's size for several bands and sensitivities, and counts the plain
    // targets that lie so close to a rounding boundary between two singles that only the plain
    // expression can settle them: those must be among the cases, and every case must agree.
    constexpr double a = BandFilter::magnetismScale;
    const float cutoffs[] = { 1.0f, 70.0f, 1000.0f, 7500.0f };
    const double sensitivities[] = { 1.0, 31.622776, 1000.0 };
    const double rate = 768000.0;
    int nearBoundary = 0;
    juce::Random random (5);

    for (const auto cutoff : cutoffs)
    {
        for (const auto sensitivity : sensitivities)
        {
            auto band = makeBand (cutoff, 5.0f, rate);
            band.sensitivity = sensitivity;
            const BandFilter::StereoKernel kernel (band);
            float swept = 0.0f;

            for (int i = 0; i < 200000; ++i)
            {
                const float d = (i % 2 == 0) ? (swept = std::nextafter (swept, 1.0f)) * 1.0e3f : 2.0f * random.nextFloat();
                const double base = (double) d * sensitivity + a;
                const double l = base * base;

                const float quick = lanepair::lane0 (kernel.movingTarget (lanepair::splat ((double) d)));
                const float plain = lanepair::lane0 (kernel.plainMovingTarget (lanepair::splat ((double) d)));
                ASSERT_EQ (quick, plain) << "cutoff " << cutoff << ", sensitivity " << sensitivity << ", d " << d;

                const double target = (double) cutoff + 0.99 * ((double) cutoff * l / (a * a) - (double) cutoff);

                if (target > 10.0 && target < 0.4999 * rate)
                {
                    const float nearest = (float) target;
                    const float other = std::nextafter (nearest, (double) nearest < target ? 1.0e30f : 0.0f);
                    const double boundary = 0.5 * ((double) nearest + (double) other);
                    nearBoundary += std::abs (target - boundary) <= target * 0x1p-40 ? 1 : 0;
                }
            }
        }
    }

    EXPECT_GT (nearBoundary, 0);

    // Values the quick form leaves to the plain one.
    auto band = makeBand (1000.0f, 5.0f, rate);
    const BandFilter::StereoKernel kernel (band);

    for (const double d : { 0.0, 1.0e150, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN() })
    {
        const auto quick = kernel.movingTarget (lanepair::splat (d));
        const auto plain = kernel.plainMovingTarget (lanepair::splat (d));
        EXPECT_EQ (lanepair::lane0 (quick), lanepair::lane0 (plain)) << d;
        EXPECT_EQ (lanepair::lane1 (quick), lanepair::lane1 (plain)) << d;
    }
}
