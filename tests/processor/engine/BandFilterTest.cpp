/*
 * Checks a two-channel resonant high-pass band: its response at the cutoff and an octave below at
 * several rates, and an optional first-order extra high-pass. It also checks that output does not
 * depend on block splits, that character controls how far the states saturate, and that the cutoff
 * moves with the size of the signal the band removes. Finally, the stereo kernel's quick paths
 * must round exactly like their plain forms. PlainMovingBand spells out one channel's per-sample
 * steps, so block processing can be compared with it bit for bit.
 */
#include "processor/engine/BandFilter.h"

#include "support/SignalHelpers.h"

#include <gtest/gtest.h>

namespace
{
// Builds a band set to cutoff and q and prepared at rate. It is returned by value, and tests copy
// it to get several bands that start in the same state.
BandFilter makeBand (float cutoff, float q, double rate = 48000.0)
{
    BandFilter band;
    band.setCutoff (cutoff);
    band.setQ (q);
    band.prepare (rate);
    return band;
}

// Processes one channel in place, in blocks of blockSize with a shorter last block.
void processMono (BandFilter& band, std::vector<float>& samples, int blockSize)
{
    for (size_t start = 0; start < samples.size(); start += (size_t) blockSize)
    {
        float* channels[] = { samples.data() + start };
        const auto length = juce::jmin ((size_t) blockSize, samples.size() - start);
        band.process (juce::dsp::AudioBlock<float> (channels, 1, length));
    }
}

// Takes the band by value, so measuring never changes the caller's band. Input and output of a
// one-second sine are both measured with tailRms over rate / 2 samples.
double gainAt (BandFilter band, double frequency, float amplitude = 0.1f)
{
    const auto rate = band.getSampleRate();
    auto x = signals::sine (frequency, rate, (int) rate, amplitude);
    const auto inRms = signals::tailRms (x, (int) rate / 2);
    processMono (band, x, 512);
    return signals::tailRms (x, (int) rate / 2) / inRms;
}
} // namespace

TEST (BandFilter, ResonatesAtItsCutoffAtAnyRate)
{
    // The resonance peak (of height q) sits at the cutoff, and an octave below it the slope has
    // fallen to what the two-pole high-pass tuned there gives, whatever rate the band runs at.
    struct Case { float cutoff, q; double rate; };

    for (const auto& c : { Case { 70.0f, 4.15f, 44100.0 }, Case { 1000.0f, 4.0f, 48000.0 }, Case { 7500.0f, 4.0f, 48000.0 },
                           Case { 7500.0f, 4.0f, 768000.0 }, Case { 99.5f, 20.0f, 192000.0 } })
    {
        SCOPED_TRACE (testing::Message() << c.cutoff << " Hz, q " << c.q << " at " << c.rate << " Hz");
        const auto band = makeBand (c.cutoff, c.q, c.rate);

        // w is the ratio of the bilinear-warped frequencies an octave below the cutoff and at it.
        // Put into the two-pole high-pass magnitude w² / √((1 − w²)² + w² / q²), it gives the
        // digital slope at that rate.
        const double w = std::tan (juce::MathConstants<double>::pi * c.cutoff / 2.0 / c.rate)
                       / std::tan (juce::MathConstants<double>::pi * c.cutoff / c.rate);
        const double octaveBelow = w * w / std::sqrt ((1.0 - w * w) * (1.0 - w * w) + w * w / ((double) c.q * c.q));

        // At the cutoff the input is scaled down by q, so the resonant output stays near 0.1. The
        // peak must then be q to within 2 percent.
        EXPECT_NEAR (gainAt (band, c.cutoff, 0.1f / c.q), c.q, 0.02 * c.q);
        EXPECT_NEAR (gainAt (band, c.cutoff / 2.0), octaveBelow, 0.02 * octaveBelow);
    }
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
    // With q = 1/√2 the plain band has no resonant bump, so the extra high-pass shows as a simple
    // ratio against it.
    auto plain = makeBand (1000.0f, 0.70710677f);
    auto extra = plain;
    extra.setExtraHighPass (true);

    // Half power at the band frequency; one more 6 dB per octave far below it.
    EXPECT_NEAR (gainAt (extra, 1000.0) / gainAt (plain, 1000.0), std::sqrt (0.5), 0.01);
    // At 100 Hz, a decade below 1 kHz, one more first-order slope takes off another 20 dB.
    EXPECT_NEAR (signals::toDecibels (gainAt (extra, 100.0) / gainAt (plain, 100.0)), -20.0, 0.5);
    // Far above the band frequency, the extra high-pass must leave the gain at 1.
    EXPECT_NEAR (gainAt (extra, 15000.0) / gainAt (plain, 15000.0), 1.0, 0.01);
}

TEST (BandFilter, ProcessingIsTheSameWholeSplitOrSampleBySample)
{
    const auto input = signals::noise (3, 3000, 0.8f);

    for (int variant = 0; variant < 4; ++variant)
    {
        // Bit 0 of variant turns saturation on and bit 1 the moving cutoff, so the four runs cover
        // every mix. The band is copied before any processing, so all three start from the same
        // state.
        auto reference = makeBand (500.0f, 5.0f);
        reference.setSaturate ((variant & 1) != 0);
        reference.setDynamicCutoff ((variant & 2) != 0);
        reference.setExtraHighPass (true);
        reference.setSensitivity (100.0);
        auto split = reference;
        auto single = reference;

        auto whole = input;
        processMono (reference, whole, (int) whole.size());
        auto pieces = input;
        processMono (split, pieces, 37);
        auto samples = input;
        processMono (single, samples, 1);

        // Blocks of 37 and single samples must match the whole-block run exactly, not just
        // closely.
        ASSERT_EQ (whole, pieces) << "variant " << variant;
        ASSERT_EQ (whole, samples) << "variant " << variant;
    }
}

TEST (BandFilter, CharacterZeroLeavesTheStatesAlone)
{
    auto linear = makeBand (300.0f, 6.0f);
    auto saturating = linear;
    saturating.setSaturate (true);
    // With character 0, s + (tanh(s) − s) · 0 leaves each state as it was, so the saturating band
    // must match the linear one exactly.
    saturating.setCharacter (0.0f);

    auto a = signals::noise (11, 2000);
    auto b = a;
    processMono (linear, a, 64);
    processMono (saturating, b, 64);

    EXPECT_EQ (a, b);
}

TEST (BandFilter, CharacterOneReplacesTheStatesByTheirHyperbolicTangent)
{
    auto reference = makeBand (300.0f, 6.0f);
    // Sets the states of both channels far from zero, where tanh differs a lot from its argument.
    auto left = reference.loadChannel (0), right = reference.loadChannel (1);
    left.s1 = 2.0f;
    left.s2 = 1.5f;
    right.s1 = -3.0f;
    right.s2 = 0.25f;
    reference.storeChannel (0, left);
    reference.storeChannel (1, right);
    auto band = reference;
    band.setSaturate (true);
    band.setCharacter (1.0f);

    std::vector<float> x { 0.7f };
    // One sample goes into channel 0 only; channel 1 is not part of the block.
    processMono (reference, x, 1);
    std::vector<float> y { 0.7f };
    processMono (band, y, 1);

    EXPECT_EQ (x, y); // the output of a step is taken before the saturation
    // With character 1, each state of channel 0 becomes tanh of what the linear step produced.
    EXPECT_FLOAT_EQ (band.loadChannel (0).s1, std::tanh (reference.loadChannel (0).s1));
    EXPECT_FLOAT_EQ (band.loadChannel (0).s2, std::tanh (reference.loadChannel (0).s2));
    EXPECT_EQ (band.loadChannel (1).s1, -3.0f); // the other channel was not touched
}

TEST (BandFilter, MovingCutoffRestsAtTheBandFrequencyOnSilence)
{
    auto band = makeBand (250.0f, 5.0f);
    band.setDynamicCutoff (true);
    // The g the band uses while its cutoff is at rest.
    const auto restingG = band.getCoefficients().g;

    std::vector<float> silence (4800, 0.0f);
    // On silence the removed signal is zero, so the target works out to the band cutoff itself.
    // The moving cutoff must settle there exactly.
    processMono (band, silence, 480);

    EXPECT_EQ (band.loadChannel (0).cutoff, 250.0f);
    EXPECT_EQ (band.getCoefficients().g, restingG);
}

TEST (BandFilter, MovingCutoffStaysWithinItsLimits)
{
    auto band = makeBand (70.0f, 5.0f);
    band.setDynamicCutoff (true);
    // High sensitivity and a very short time let a loud 40 Hz sine push the cutoff toward its
    // upper limit, since the 70 Hz high-pass removes most of that sine.
    band.setSensitivity (1000.0);
    band.setDynamicsTime (1.0e-4f);

    auto loud = signals::sine (40.0, 48000.0, 48000, 4.0f);
    float highest = 0.0f, lowest = 1.0e9f;

    // Blocks of 16 let the test read the cutoff many times during the second.
    for (size_t start = 0; start < loud.size(); start += 16)
    {
        float* channels[] = { loud.data() + start };
        band.process (juce::dsp::AudioBlock<float> (channels, 1, 16));
        highest = juce::jmax (highest, band.loadChannel (0).cutoff);
        lowest = juce::jmin (lowest, band.loadChannel (0).cutoff);
    }

    EXPECT_GT (highest, 20000.0f);             // the loud removed signal drives it far up
    // These bounds are the clamp in PlainMovingBand, 10 Hz below and 0.4999 of the rate above,
    // with a small margin for rounding.
    EXPECT_LE (highest, 0.4999f * 48000.0f * 1.0001f);
    EXPECT_GE (lowest, 10.0f * 0.9999f);
}

TEST (BandFilter, DynamicsTimeSetsHowFastTheCutoffMoves)
{
    // Returns the cutoff reached after the given number of samples of a 30 Hz sine, which a 100 Hz
    // high-pass mostly removes, under the given dynamics time.
    auto cutoffAfter = [] (float seconds, int samples)
    {
        auto band = makeBand (100.0f, 5.0f);
        band.setDynamicCutoff (true);
        band.setSensitivity (200.0);
        band.setDynamicsTime (seconds);
        auto x = signals::sine (30.0, 48000.0, samples, 1.0f);
        processMono (band, x, 64);
        return band.loadChannel (0).cutoff;
    };

    // 10 ms of signal: the shortest time has followed the removed signal, the longest barely moved.
    EXPECT_GT (cutoffAfter (1.0e-4f, 480), 1000.0f);
    EXPECT_LT (cutoffAfter (2.0f, 480), 400.0f);
}

TEST (BandFilter, ResetStartsTheMovingCutoffAtTheBandFrequency)
{
    auto band = makeBand (150.0f, 5.0f);
    band.setDynamicCutoff (true);
    band.setSensitivity (400.0);
    auto x = signals::noise (5, 1000);
    processMono (band, x, 100);
    ASSERT_NE (band.loadChannel (0).cutoff, 150.0f);

    // reset must clear the filter states and the last input and output. It must also put the
    // moving cutoff of both channels back at the band frequency.
    band.reset();

    EXPECT_EQ (band.loadChannel (0).cutoff, 150.0f);
    EXPECT_EQ (band.loadChannel (1).cutoff, 150.0f);
    EXPECT_EQ (band.loadChannel (0).s1, 0.0f);
    EXPECT_EQ (band.loadChannel (0).lastInput, 0.0f);
    EXPECT_EQ (band.loadChannel (0).lastOutput, 0.0f);
    EXPECT_TRUE (band.hasFiniteState());
}

namespace
{
/** The band's per-sample steps written out plainly for one channel, one sample at a time. */
struct PlainMovingBand
{
    // cutoffState is the smoothed cutoff, which starts at the band frequency. highPass is the
    // state of the extra high-pass.
    float s1 = 0, s2 = 0, lastInput = 0, lastOutput = 0, cutoffState, highPass = 0;

    explicit PlainMovingBand (const BandFilter& band) : cutoffState (band.getCutoff()) {}

    float process (const BandFilter& band, float x)
    {
        constexpr double a = BandFilter::magnetismScale;
        // The size of the removed signal comes from the previous sample, the last input minus the
        // last output, so the cutoff lags one sample behind.
        const float d = std::abs (lastInput - lastOutput);
        const double sensitivity = band.getSensitivity(), cutoff = band.getCutoff(), rate = band.getSampleRate();
        const double l = ((double) d * sensitivity + a) * ((double) d * sensitivity + a);
        // With l / a² the square of (d · sensitivity + a) / a, the target is cutoff + 0.99 ·
        // (cutoff · l / a² − cutoff). At d = 0 this is the cutoff itself; it grows with d and is
        // then clamped to [10, 0.4999 · rate].
        double target = cutoff + 0.99 * (cutoff * l / (a * a) - cutoff);

        if (target < 10.0)
            target = 10.0;
        else if (target > 0.4999 * rate)
            target = 0.4999 * rate;

        // A trapezoidal one-pole step toward the target: v is the cutoff this sample uses, and the
        // state moves on by two half steps of u.
        const float u = ((float) target - cutoffState) * band.getCoefficients().dynamics;
        const float v = cutoffState + u;
        cutoffState = v + u;

        // g is the tangent of v · π / rate, worked out in double and rounded to single.
        const float g = (float) FastMath::tan ((double) v * 3.141592653589793 / rate);
        const float r = 1.0f / band.getQ();
        const float gPlusR = g + r;
        const float h = 1.0f / (gPlusR * g + 1.0f);
        // One trapezoidal state-variable step: hp is the high-pass output, and s1 and s2 move on
        // from the band-pass and low-pass outputs.
        const float hp = (x - gPlusR * s1 - s2) * h;
        const float bp = g * hp + s1;
        s1 = bp + g * hp;
        const float lp = g * bp + s2;
        s2 = lp + g * bp;

        // The states saturate after hp has been taken, so saturation only shows from the next
        // sample.
        if (band.isSaturating())
        {
            s1 = s1 + (FastMath::tanh32 (s1) - s1) * band.getCharacter();
            s2 = s2 + (FastMath::tanh32 (s2) - s2) * band.getCharacter();
        }

        // These two values drive the next sample's target.
        lastInput = x;
        lastOutput = hp;

        if (! band.hasExtraHighPass())
            return hp;

        // The extra high-pass is a one-pole low-pass of hp subtracted from hp.
        const float hv = (hp - highPass) * band.getCoefficients().highPass;
        const float low = hv + highPass;
        highPass = low + hv;
        return hp - low;
    }
};
} // namespace

TEST (BandFilter, BothChannelsSideBySideGiveThePlainPerChannelResult)
{
    auto band = makeBand (250.0f, 5.08f);
    band.setDynamicCutoff (true);
    band.setSaturate (true);
    band.setExtraHighPass (true);
    band.setSensitivity (200.0);
    band.setCharacter (0.7f);
    band.setDynamicsTime (0.003f);
    // reset comes after all the settings, so the moving cutoff starts at the band frequency, as
    // PlainMovingBand's does.
    band.reset();

    auto left = signals::noise (31, 4000, 0.9f);
    auto right = signals::sine (90.0, 48000.0, 4000, 1.5f);
    // One plain model per channel, each with its own state.
    PlainMovingBand plainLeft (band), plainRight (band);
    std::vector<float> expectedLeft, expectedRight;

    for (size_t i = 0; i < left.size(); ++i)
    {
        expectedLeft.push_back (plainLeft.process (band, left[i]));
        expectedRight.push_back (plainRight.process (band, right[i]));
    }

    // Blocks of 333 carry both channels side by side. Since 4000 = 12 · 333 + 4, the last block
    // has 4 samples.
    for (size_t start = 0; start < left.size(); start += 333)
    {
        float* channels[] = { left.data() + start, right.data() + start };
        band.process (juce::dsp::AudioBlock<float> (channels, 2, juce::jmin ((size_t) 333, left.size() - start)));
    }

    EXPECT_EQ (left, expectedLeft);
    EXPECT_EQ (right, expectedRight);
    // Channel 1's moving cutoff must also end exactly where the plain model's does.
    EXPECT_EQ (band.loadChannel (1).cutoff, plainRight.cutoffState);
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
        // limit is the bit pattern of the upper cutoff clamp. Positive floats order like their bit
        // patterns, so stepping the bits walks the floats upward.
        const auto limit = bitsOf ((float) (0.4999 * rate));

        for (std::uint32_t bits = bitsOf (10.0f); bits <= limit; bits += 113)
        {
            // Lane 0 walks up from 10 Hz in steps of 113 bit patterns while lane 1 walks the same
            // range down from the limit, so the two lanes hold different cutoffs.
            const auto cutoffs = simd::pair (fromBits (bits), fromBits (limit - (bits - bitsOf (10.0f))));
            const auto quick = kernel.warpedGain (cutoffs);
            const auto plain = kernel.plainWarpedGain (cutoffs);
            ASSERT_EQ (bitsOf (simd::lane0 (quick)), bitsOf (simd::lane0 (plain))) << fromBits (bits) << " at " << rate;
            ASSERT_EQ (bitsOf (simd::lane1 (quick)), bitsOf (simd::lane1 (plain))) << simd::lane1 (cutoffs) << " at " << rate;
        }

        // NaN and infinity in the two lanes: the quick gain must give NaN for NaN and match the
        // plain gain bit for bit for infinity.
        const auto odd = simd::pair (std::nanf (""), std::numeric_limits<float>::infinity());
        EXPECT_TRUE (std::isnan (simd::lane0 (kernel.warpedGain (odd))));
        EXPECT_EQ (bitsOf (simd::lane1 (kernel.warpedGain (odd))), bitsOf (simd::lane1 (kernel.plainWarpedGain (odd))));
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
            band.setSensitivity (sensitivity);
            const BandFilter::StereoKernel kernel (band);
            float swept = 0.0f;

            for (int i = 0; i < 200000; ++i)
            {
                // Even steps walk d up from the smallest positive float one float at a time,
                // scaled by 1000, to cover tiny sizes. Odd steps take a random d in [0, 2).
                const float d = (i % 2 == 0) ? (swept = std::nextafter (swept, 1.0f)) * 1.0e3f : 2.0f * random.nextFloat();
                const double base = (double) d * sensitivity + a;
                const double l = base * base;

                const float quick = simd::lane0 (kernel.movingTarget (simd::splat ((double) d)));
                const float plain = simd::lane0 (kernel.plainMovingTarget (simd::splat ((double) d)));
                ASSERT_EQ (quick, plain) << "cutoff " << cutoff << ", sensitivity " << sensitivity << ", d " << d;

                // The same target as PlainMovingBand, in double, used only to count the
                // near-boundary cases.
                const double target = (double) cutoff + 0.99 * ((double) cutoff * l / (a * a) - (double) cutoff);

                // Only targets inside the clamp are rounded from the expression, so only those
                // count.
                if (target > 10.0 && target < 0.4999 * rate)
                {
                    const float nearest = (float) target;
                    // other is the neighbouring single on the far side of the target, so boundary
                    // is the midpoint where rounding switches between the two.
                    const float other = std::nextafter (nearest, (double) nearest < target ? 1.0e30f : 0.0f);
                    const double boundary = 0.5 * ((double) nearest + (double) other);
                    // A target within a relative 2^-40 of that midpoint counts. At least one such
                    // case must turn up, and it must still agree like all the others.
                    nearBoundary += std::abs (target - boundary) <= target * 0x1p-40 ? 1 : 0;
                }
            }
        }
    }

    EXPECT_GT (nearBoundary, 0);

    // Values the quick form leaves to the plain one.
    auto band = makeBand (1000.0f, 5.0f, rate);
    const BandFilter::StereoKernel kernel (band);

    // Zero, a huge d, infinity and NaN: in each lane, the quick target must equal the plain one.
    for (const double d : { 0.0, 1.0e150, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN() })
    {
        const auto quick = kernel.movingTarget (simd::splat (d));
        const auto plain = kernel.plainMovingTarget (simd::splat (d));
        EXPECT_EQ (simd::lane0 (quick), simd::lane0 (plain)) << d;
        EXPECT_EQ (simd::lane1 (quick), simd::lane1 (plain)) << d;
    }
}
