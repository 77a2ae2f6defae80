/*
 * Tests the bypass crossfade. A BypassFader holds four FadeRamps (wet and dry, each fading in and
 * out), and KorvoProcessor::setBypassed starts them. A bare subclass supplies empty overrides so
 * the framework base can be built. gainsOf reads a ramp's gain curve by applying it to a
 * two-channel buffer of ones. At 48 kHz and 25 ms the step is 1/1200, so a full fade takes 1200
 * samples.
 */
#include "processor/framework/KorvoProcessor.h"

#include <gtest/gtest.h>

namespace
{
    // The framework base is only ever a base: a bare product around it for the tests.
    struct BareProcessor : KorvoProcessor
    {
        // Each override does nothing, because only the bypass state held by KorvoProcessor itself
        // is under test.
        void prepareToPlay (double, int) override {}
        void releaseResources() override {}
        void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
        bool hasEditor() const override { return false; }
        juce::AudioProcessorEditor* createEditor() override { return nullptr; }
        void getStateInformation (juce::MemoryBlock&) override {}
        void setStateInformation (const void*, int) override {}
    };

    // Returns the gain the ramp applies at each of the next numSamples samples and moves the ramp
    // on by that many. Since the input is all ones, each output sample is the gain itself.
    std::vector<float> gainsOf (FadeRamp& ramp, int numSamples)
    {
        juce::AudioBuffer<float> ones (2, numSamples);
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (ones.getWritePointer (ch), 1.0f, numSamples);

        ramp.apply (ones, numSamples);

        std::vector<float> gains;
        for (int i = 0; i < numSamples; ++i)
        {
            // Both channels must get the same gain at each sample. A mismatch fails the calling
            // test, but the left channel's values are still returned.
            EXPECT_EQ (ones.getSample (0, i), ones.getSample (1, i));
            gains.push_back (ones.getSample (0, i));
        }
        return gains;
    }
}

TEST (BypassFader, APreparedFaderIsFinishedAndChangesNothing)
{
    BypassFader fader;
    // 48000 Hz times 25 ms is 1200 samples, hence the step of 1/1200 checked below.
    fader.prepare (48000.0, 25.0);

    for (auto* ramp : { &fader.wetIn, &fader.dryIn, &fader.wetOut, &fader.dryOut })
    {
        EXPECT_FLOAT_EQ (ramp->step, 1.0f / 1200.0f);
        EXPECT_TRUE (ramp->isFinished());
    }

    // A finished fade-in passes the signal at unity, and a finished fade-out silences it.
    const auto passed = gainsOf (fader.wetIn, 4);
    EXPECT_EQ (passed, std::vector<float> (4, 1.0f));
    const auto silenced = gainsOf (fader.dryOut, 4);
    EXPECT_EQ (silenced, std::vector<float> (4, 0.0f)) << "a fade-out below its floor multiplies by the floor";
}

TEST (BypassFader, AFadeInStartsAtZeroAndStepsOnePerSample)
{
    BypassFader fader;
    fader.prepare (48000.0, 25.0);
    // startFrom(0) rewinds the fade-in. The first sample gets gain 0, the second 1/1200 and sample
    // 600 about 0.5, so 1201 samples reach the end.
    fader.wetIn.startFrom (0.0f);

    const auto gains = gainsOf (fader.wetIn, 1201);
    EXPECT_EQ (gains[0], 0.0f);
    EXPECT_FLOAT_EQ (gains[1], 1.0f / 1200.0f);
    EXPECT_NEAR (gains[600], 0.5f, 1.0e-4f);
    EXPECT_TRUE (fader.wetIn.isFinished());
}

TEST (KorvoProcessor, EngagingAndReleasingStartTheMatchingRampsWhereTheOthersStand)
{
    BareProcessor processor;
    processor.bypassFader.prepare (48000.0, 25.0);
    auto& fader = processor.bypassFader;

    // From rest, the ramps start at their beginnings.
    processor.setBypassed (true);
    // Engaging sets bypassEngaged at once, but not fullyBypassed, while the ramps still stand at
    // their starts.
    EXPECT_TRUE (processor.bypassEngaged);
    EXPECT_FALSE (processor.fullyBypassed);
    EXPECT_EQ (fader.wetOut.value, 1.0f);
    EXPECT_EQ (fader.dryIn.value, 0.0f);

    // Engaging twice does not restart the crossfade.
    const auto wetBefore = gainsOf (fader.wetOut, 100);
    const auto dryBefore = gainsOf (fader.dryIn, 100);
    // After 100 of the 1200 samples, wetOut stands at about 1 - 100/1200, and a second engage must
    // leave it there.
    const auto halfway = fader.wetOut.value;
    processor.setBypassed (true);
    EXPECT_EQ (fader.wetOut.value, halfway);

    // Released mid-fade, both gains turn round where they stand: no jump, the same rate back.
    processor.setBypassed (false);
    EXPECT_FALSE (processor.bypassEngaged);
    EXPECT_FALSE (processor.bypassRequest);
    // The wet fade-in and dry fade-out take over from where the opposite ramps stood, so their
    // first gain lies within one step of the last gain before the release. After 101 samples, one
    // more than the fade went forward, both are finished.
    const auto wetAfter = gainsOf (fader.wetIn, 101);
    const auto dryAfter = gainsOf (fader.dryOut, 101);
    const auto step = 1.0f / 1200.0f;
    EXPECT_NEAR (wetAfter.front(), wetBefore.back(), 1.01f * step);
    EXPECT_NEAR (dryAfter.front(), dryBefore.back(), 1.01f * step);
    EXPECT_NEAR (wetAfter[50] - wetAfter[49], step, 1.0e-5f);
    EXPECT_TRUE (fader.wetIn.isFinished()) << "back at full after as long as it went";
    EXPECT_TRUE (fader.dryOut.isFinished());
    EXPECT_NEAR (wetAfter.back(), 1.0f, 1.0e-5f);
    EXPECT_NEAR (dryAfter.back(), 0.0f, 1.0e-5f);

    // Reversed again before any sample, the crossfade is where it was.
    processor.setBypassed (true);
    // Each turn starts from where the other ramp stands, and no sample has moved them, so the
    // finished ramps stay finished.
    processor.setBypassed (false);
    EXPECT_TRUE (fader.wetIn.isFinished());
    EXPECT_TRUE (fader.dryOut.isFinished());
}
