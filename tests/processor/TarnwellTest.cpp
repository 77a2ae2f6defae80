/*
 * Checks the Tarnwell processor from the host's side: what it reports about itself, which bus
 * layouts it accepts, how parameter notifications raise its two atomic flags, and what
 * prepareToPlay leaves in the smoothers. Each test builds its own processor, so no flag or value
 * carries over between tests.
 */
#include "processor/Tarnwell.h"

#include <gtest/gtest.h>

namespace
{
    using Layout = juce::AudioProcessor::BusesLayout;

    Layout layout (int inputs, int outputs)
    {
        Layout result;

        // A count of zero adds no bus at all, which is how the cases with no input or no output
        // reach the layout check.
        if (inputs > 0)
            result.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (inputs));

        if (outputs > 0)
            result.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (outputs));

        return result;
    }
}

TEST (Tarnwell, AnswersTheHost)
{
    Tarnwell processor;
    EXPECT_EQ (processor.getName(), "Tarnwell");
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "");
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_EQ (processor.getTotalNumInputChannels(), 2);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
}

TEST (Tarnwell, AcceptsMonoToMonoMonoToStereoAndStereoToStereoOnly)
{
    Tarnwell processor;
    struct Case { int inputs, outputs; bool accepted; };

    // Accepted are mono or stereo in to mono or stereo out, except stereo folded to mono; a
    // missing bus or any six-channel set is refused.
    for (auto c : { Case { 1, 1, true }, Case { 1, 2, true }, Case { 2, 2, true }, Case { 2, 1, false },
                    Case { 0, 2, false }, Case { 1, 0, false }, Case { 0, 0, false }, Case { 6, 6, false },
                    Case { 2, 6, false } })
    {
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout (c.inputs, c.outputs)), c.accepted)
            << c.inputs << " in, " << c.outputs << " out";
    }

    // The default is 2 in, 2 out, so totals of 1 and 2 show that an accepted layout is actually
    // applied.
    EXPECT_TRUE (processor.setBusesLayout (layout (1, 2)));
    EXPECT_EQ (processor.getTotalNumInputChannels(), 1);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
}

TEST (Tarnwell, ConstructionLeavesBothFlagsRaised)
{
    // Without an init preset every parameter, "Oversampling" among them, is set to its default.
    Tarnwell processor;
    EXPECT_TRUE (processor.parametersChanged.load());
    EXPECT_TRUE (processor.rePrepare.load());
}

TEST (Tarnwell, OnlyOversamplingAsksForAFreshPrepare)
{
    Tarnwell processor;

    for (auto* parameter : processor.getParameters())
    {
        // Both flags are lowered before each parameter, so a raised flag can only come from that
        // parameter's own notification, which here re-sets the value it already has.
        processor.parametersChanged = false;
        processor.rePrepare = false;
        parameter->setValueNotifyingHost (parameter->getValue());

        EXPECT_TRUE (processor.parametersChanged.load()) << parameter->getName (100);
        // Parameters are compared by pointer, so rePrepare may rise only for the very object held
        // in processor.oversampling.
        EXPECT_EQ (processor.rePrepare.load(), parameter == processor.oversampling) << parameter->getName (100);
    }

    processor.rePrepare = false;
    processor.parameterChanged ("oversampling", 1.0f);
    EXPECT_FALSE (processor.rePrepare.load()) << "the name comparison is case-sensitive";
}

TEST (Tarnwell, PrepareRestartsEverySmootherAtItsTarget)
{
    Tarnwell processor;
    processor.mix->setValueNotifyingHost (0.25f);
    processor.prepareToPlay (48000.0, 512);

    // 480 steps at 48 kHz is a 10 ms ramp, and the first value out is already 0.25 because prepare
    // restarts the smoother at its target; the preset fade gets 7200 steps, 150 ms.
    EXPECT_EQ (processor.mix->smoother.stepsToTarget, 480);
    EXPECT_EQ (processor.mix->smoother.nextValue(), 0.25f);
    EXPECT_EQ (processor.softClip->smoother.nextValue(), 1.0f) << "a switch rests at the value construction gave it";
    EXPECT_EQ (processor.presetFade.stepsToTarget, 7200);
    EXPECT_EQ (processor.presetFade.current, 1.0f);
}

