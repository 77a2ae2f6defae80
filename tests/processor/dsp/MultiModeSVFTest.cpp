/*
 * Checks a per-channel state-variable filter with selectable modes. It covers the coefficients
 * derived from cutoff and q, and that the allPass mode gives back its input for any tuning. It
 * also covers the gain each mode has at chosen frequencies, and that each channel keeps its own
 * state until reset clears it.
 */
#include "processor/dsp/MultiModeSVF.h"

#include "support/SignalHelpers.h"

#include <gtest/gtest.h>

namespace
{
// Runs the samples through one channel in order, so the state carries from each sample to the
// next.
std::vector<float> run (MultiModeSVF& filter, const std::vector<float>& input, int channel = 0)
{
    std::vector<float> out (input.size());

    for (size_t i = 0; i < input.size(); ++i)
        out[i] = filter.processSample (channel, input[i]);

    return out;
}

// Measures the gain of one mode at one frequency from one second of sine at 48 kHz. Input and
// output are both measured with tailRms over 24000 samples, and the result is their ratio.
double gainAt (int mode, float cutoff, float q, double frequency)
{
    MultiModeSVF filter;
    filter.setMode (mode);
    filter.prepare (48000.0);
    filter.setCutoffAndQ (cutoff, q);
    const auto in = signals::sine (frequency, 48000.0, 48000);
    return signals::tailRms (run (filter, in), 24000) / signals::tailRms (in, 24000);
}
} // namespace

TEST (MultiModeSVF, CoefficientsUseSinglePrecisionCutoffTimesPi)
{
    MultiModeSVF filter;
    filter.prepare (44100.0);
    filter.setCutoffAndQ (200.0f, 2.0f);

    // g is the tangent of (cutoff · π, formed in single precision first) divided by the rate. r is
    // 1/q, which is 0.5 for q = 2, and h = 1 / ((g + r) · g + 1).
    const auto k = filter.getCoefficients();
    EXPECT_EQ (k.g, (float) std::tan ((double) (200.0f * 3.1415927f) / 44100.0));
    EXPECT_EQ (k.r, 0.5f);
    EXPECT_EQ (k.gPlusR, k.g + 0.5f);
    EXPECT_EQ (k.h, 1.0f / (k.gPlusR * k.g + 1.0f));
}

TEST (MultiModeSVF, SumModeRebuildsTheInputForAnyTuning)
{
    const auto input = signals::noise (7, 4096);

    // Three tunings run from a low, broad cutoff to a high, sharp one. Every output sample must
    // equal its input to within 1e-5.
    for (auto [cutoff, q] : { std::pair { 50.0f, 0.5f }, { 1000.0f, 0.707f }, { 12000.0f, 8.0f } })
    {
        MultiModeSVF filter;
        filter.setMode (MultiModeSVF::allPass);
        filter.prepare (48000.0);
        filter.setCutoffAndQ (cutoff, q);
        const auto out = run (filter, input);

        for (size_t i = 0; i < input.size(); ++i)
            ASSERT_NEAR (out[i], input[i], 1.0e-5f) << "cutoff " << cutoff << " q " << q << " sample " << i;
    }
}

TEST (MultiModeSVF, ModesHaveTheirTextbookResponses)
{
    struct Case { int mode; double frequency; double expectedDb; double toleranceDb; };

    // Tuned to 1 kHz, q 2.
    const Case cases[] = {
        { MultiModeSVF::unityBandPass, 1000.0, 0.0, 0.1 },
        { MultiModeSVF::bandPass, 1000.0, signals::toDecibels (2.0), 0.1 },
        { MultiModeSVF::lowPass, 100.0, 0.0, 0.2 },
        { MultiModeSVF::lowPass, 8000.0, -36.0, 3.0 },
        { MultiModeSVF::highPass, 8000.0, 0.0, 0.2 },
        { MultiModeSVF::highPass, 125.0, -36.0, 3.0 },
        { MultiModeSVF::lowPass, 1000.0, signals::toDecibels (2.0), 0.1 },
    };

    // At 1 kHz with q 2, the unity band-pass peaks at 0 dB, while the band-pass and the low-pass
    // reach q there, about 6 dB. Low-pass and high-pass lose 36 dB three octaves away, 12 dB per
    // octave.
    for (const auto& c : cases)
        EXPECT_NEAR (signals::toDecibels (gainAt (c.mode, 1000.0f, 2.0f, c.frequency)), c.expectedDb, c.toleranceDb)
            << "mode " << c.mode << " at " << c.frequency << " Hz";

    // The notch must take out more than 40 dB at its own frequency.
    EXPECT_LT (signals::toDecibels (gainAt (MultiModeSVF::notch, 1000.0f, 2.0f, 1000.0)), -40.0);
}

TEST (MultiModeSVF, ChannelsKeepSeparateStates)
{
    MultiModeSVF filter;
    filter.prepare (48000.0);
    // One unit sample goes into channel 0 only; channel 1 must stay at zero.
    filter.processSample (0, 1.0f);

    EXPECT_NE (filter.loadChannel (0).s1, 0.0f);
    EXPECT_EQ (filter.loadChannel (1).s1, 0.0f);
    EXPECT_EQ (filter.loadChannel (1).s2, 0.0f);

    // reset must clear channel 0's states again.
    filter.reset();
    EXPECT_EQ (filter.loadChannel (0).s1, 0.0f);
    EXPECT_EQ (filter.loadChannel (0).s2, 0.0f);
}
