#include "processor/framework/KorvoProcessor.h"

#include <gtest/gtest.h>

namespace
{
    // The framework base is only ever a base: a bare product around it for the tests.
    struct BareProcessor : KorvoProcessor
    {
        void prepareToPlay (double, int) override {}
        void releaseResources() override {}
        void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
        bool hasEditor() const override { return false; }
        juce::AudioProcessorEditor* createEditor() override { return nullptr; }
        void getStateInformation (juce::MemoryBlock&) override {}
        void setStateInformation (const void*, int) override {}
    };

    std::vector<float> gainsOf (FadeRamp& ramp, int numSamples)
    {
        juce::AudioBuffer<float> ones (2, numSamples);
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (ones.getWritePointer (ch), 1.0f, numSamples);

        ramp.apply (ones, numSamples);

        std::vector<float> gains;
        for (int i = 0; i < numSamples; ++i)
        {
            EXPECT_EQ (ones.getSample (0, i), ones.getSample (1, i));
            gains.push_back (ones.getSample (0, i));
        }
        return gains;
    }
}

TEST (BypassFader, APreparedFaderIsFinishedAndChangesNothing)
{
    BypassFader fader;
    fader.prepare (48000.0, 25.0);

    for (auto* ramp : { &fader.wetIn, &fader.dryIn, &fader.wetOut, &fader.dryOut })
    {
        EXPECT_FLOAT_EQ (ramp->step, 1.0f / 1200.0f);
        EXPECT_TRUE (ramp->isFinished());
    }

    const auto passed = gainsOf (fader.wetIn, 4);
    EXPECT_EQ (passed, std::vector<float> (4, 1.0f));
    const auto silenced = gainsOf (fader.dryOut, 4);
    EXPECT_EQ (silenced, std::vector<float> (4, 0.0f)) << "a fade-out below its floor multiplies by the floor";
}

TEST (BypassFader, AFadeInStartsAtZeroAndStepsOnePerSample)
{
    BypassFader fader;
    fader.prepare (48000.0, 25.0);
    fader.wetIn.rearm();

    const auto gains = gainsOf (fader.wetIn, 1201);
    EXPECT_EQ (gains[0], 0.0f);
    EXPECT_FLOAT_EQ (gains[1], 1.0f / 1200.0f);
    EXPECT_NEAR (gains[600], 0.5f, 1.0e-4f);
    EXPECT_TRUE (fader.wetIn.isFinished());
}

TEST (KorvoProcessor, EngagingAndReleasingRearmsTheMatchingRamps)
{
    BareProcessor processor;
    processor.bypassFader.prepare (48000.0, 25.0);

    processor.setBypassed (true);
    EXPECT_TRUE (processor.bypassEngaged);
    EXPECT_FALSE (processor.fullyBypassed);
    EXPECT_EQ (processor.bypassFader.wetOut.value, 1.0f);
    EXPECT_EQ (processor.bypassFader.dryIn.value, 0.0f);

    // Engaging twice does not restart the crossfade.
    gainsOf (processor.bypassFader.wetOut, 100);
    const auto halfway = processor.bypassFader.wetOut.value;
    processor.setBypassed (true);
    EXPECT_EQ (processor.bypassFader.wetOut.value, halfway);

    // Releasing mid-fade starts the other ramps from their beginnings.
    processor.setBypassed (false);
    EXPECT_FALSE (processor.bypassEngaged);
    EXPECT_FALSE (processor.bypassRequest);
    EXPECT_EQ (processor.bypassFader.wetIn.value, 0.0f);
    EXPECT_EQ (processor.bypassFader.dryOut.value, 1.0f);
}
