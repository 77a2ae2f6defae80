// The two built modules side by side: the same audio gives the same samples through both, and a
// state saved by either loads in the other.

#include "HostedPlugin.h"
#include "RestartFromPluginThreadAllowed.h"
#include "support/ParameterTable.h"
#include "support/clap/ClapHostedPlugin.h"
#include "support/clap/ClapLibrary.h"

#include <gtest/gtest.h>

using tarnwell::clap::ClapHostedPlugin;
using tarnwell::clap::ClapLibrary;
using tarnwell::host::componentStateOf;
using tarnwell::host::findParameter;
using tarnwell::host::loadTarnwell;
using tarnwell::host::stateOf;
using tarnwell::host::withComponentState;
using tarnwell::test::parameterTable;
using ClapAndVst3 = tarnwell::host::PluginHostTest;

namespace
{
/** The CLAP parameter's value as the normalised value the VST3 speaks. */
float normalisedOf (const ClapHostedPlugin& clap, uint32_t index)
{
    // This divides the value by its maximum. For example, a stepped parameter at 2 of maximum 4
    // gives 0.5.
    const auto info = clap.parameterInfo (index);
    return (float) (clap.value (info.id) / info.max_value);
}

// This searches parameterTable by name. If no name matches, it records a failure and returns 0, so
// the test carries on with parameter 0.
uint32_t indexOf (const char* name)
{
    for (uint32_t i = 0; i < (uint32_t) tarnwell::test::numParameters; ++i)
        if (juce::String (parameterTable[i].name) == name)
            return i;

    ADD_FAILURE() << "no parameter " << name;
    return 0;
}

/** Sets a parameter in both formats to the same value: a stepped one on one of its indices. */
void setBoth (juce::AudioPluginInstance& vst3, ClapHostedPlugin& clap, uint32_t index, double fraction)
{
    // plainFor turns the fraction into a plain value. The CLAP takes that value as it is, and the
    // VST3 takes it divided by the maximum.
    const auto info = clap.parameterInfo (index);
    const auto plain = clap.plainFor (info.name, fraction);
    clap.set (info.name, plain);
    findParameter (vst3, info.name)->setValueNotifyingHost ((float) (plain / info.max_value));
}

// Block sizes cycle through sizes, and the last block is cut to what is left. For example, 100
// samples with sizes {64} play as 64 and then 36.
tarnwell::clap::Channels playVst3 (juce::AudioPluginInstance& plugin, const tarnwell::clap::Channels& input, int numOutputs,
                                   const std::vector<uint32_t>& sizes)
{
    const auto length = input[0].size();
    tarnwell::clap::Channels output ((size_t) numOutputs, std::vector<float> (length));
    // JUCE processes the buffer in place, so it needs as many channels as the larger of input and
    // output. With 1 in and 2 out that is 2, and the second channel enters cleared.
    const auto channels = juce::jmax ((int) input.size(), numOutputs);
    juce::MidiBuffer midi;
    size_t block = 0;

    for (size_t start = 0; start < length; ++block)
    {
        const auto n = (int) std::min<size_t> (sizes[block % sizes.size()], length - start);
        juce::AudioBuffer<float> buffer (channels, n);
        buffer.clear();

        for (size_t ch = 0; ch < input.size(); ++ch)
            buffer.copyFrom ((int) ch, 0, input[ch].data() + start, n);

        plugin.processBlock (buffer, midi);

        for (int ch = 0; ch < numOutputs; ++ch)
            std::copy_n (buffer.getReadPointer (ch), n, output[(size_t) ch].data() + start);

        start += (size_t) n;
    }

    return output;
}
} // namespace

TEST_F (ClapAndVst3, TheSameAudioGivesTheSameSamplesThroughBothModules)
{
    const tarnwell::host::RestartFromPluginThreadAllowed restartsFromThePluginThread;
    ClapLibrary module (TARNWELL_CLAP_PATH);
    ASSERT_EQ (module.error(), "");

    struct Case { double rate; int inputs, outputs; };

    // The two cases are stereo at 48 kHz and mono in with stereo out at 44.1 kHz.
    for (const auto& c : { Case { 48000.0, 2, 2 }, Case { 44100.0, 1, 2 } })
    {
        SCOPED_TRACE (testing::Message() << c.rate << " Hz, " << c.inputs << " in, " << c.outputs << " out");
        constexpr int largest = 512;
        auto vst3 = loadTarnwell (c.rate, largest);
        ClapHostedPlugin clap (*module.factory());
        ASSERT_NE (vst3, nullptr);
        ASSERT_NE (clap.plugin(), nullptr);

        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (c.inputs));
        layout.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (c.outputs));
        ASSERT_TRUE (vst3->setBusesLayout (layout));
        ASSERT_TRUE (clap.selectLayout ((uint32_t) c.inputs, (uint32_t) c.outputs));

        // A filter moved by the LFO and the envelope; the switching sounds stay silent, as their
        // choice is random.
        const std::pair<const char*, double> settings[] = {
            { "Filter Frequency", 0.5 }, { "Filter Artefacts", 0.0 }, { "LFO Enable", 1.0 }, { "LFO Speed", 0.85 },
            { "Envelope Enable", 1.0 }, { "Envelope Amount", 0.9 }, { "Mix", 0.7 }, { "Oversampling", 0.25 } };

        for (auto& [name, fraction] : settings)
            setBoth (*vst3, clap, indexOf (name), fraction);

        // The generator is seeded with the input count, so each case repeats its block sizes and
        // noise on every run. Both modules get the same sizes list.
        juce::Random random (c.inputs);
        std::vector<uint32_t> sizes;

        // nextInt (512) gives 0 to 511, so each block size runs from 1 to 512.
        for (int i = 0; i < 50; ++i)
            sizes.push_back ((uint32_t) (1 + random.nextInt (largest)));

        tarnwell::clap::Channels input;

        for (int ch = 0; ch < c.inputs; ++ch)
        {
            // Each channel holds half a second of audio: 24000 samples at 48 kHz, or 22050 samples
            // at 44.1 kHz.
            input.emplace_back ((size_t) c.rate / 2);

            for (auto& x : input.back())
                x = 0.5f * (random.nextFloat() * 2.0f - 1.0f);
        }

        vst3->prepareToPlay (c.rate, largest);
        ASSERT_TRUE (clap.activate (c.rate, largest));

        const auto throughVst3 = playVst3 (*vst3, input, c.outputs, sizes);
        const auto throughClap = clap.play (input, c.outputs, sizes);
        vst3->releaseResources();

        ASSERT_EQ (throughClap.size(), throughVst3.size());
        // The peak of the last output channel must exceed 0.01.
        EXPECT_GT (juce::FloatVectorOperations::findMaximum (throughClap.back().data(), (int) throughClap.back().size()), 0.01f)
            << "the comparison is not one of silences";

        for (size_t ch = 0; ch < throughClap.size(); ++ch)
        {
            // The samples must be exactly equal. The index of the first difference is reported.
            const auto mismatch = std::mismatch (throughClap[ch].begin(), throughClap[ch].end(), throughVst3[ch].begin());
            EXPECT_EQ (mismatch.first, throughClap[ch].end())
                << "channel " << ch << " differs from sample " << (mismatch.first - throughClap[ch].begin());
        }
    }
}

TEST_F (ClapAndVst3, AStateSavedByEitherModuleLoadsInTheOther)
{
    ClapLibrary module (TARNWELL_CLAP_PATH);
    ASSERT_EQ (module.error(), "");

    auto vst3 = loadTarnwell();
    ClapHostedPlugin clap (*module.factory());
    ASSERT_NE (vst3, nullptr);
    ASSERT_NE (clap.plugin(), nullptr);

    const auto sameValues = [&]
    {
        // Only the first 24 parameters are compared.
        for (uint32_t i = 0; i < 24; ++i)
        {
            const auto info = clap.parameterInfo (i);
            auto* parameter = findParameter (*vst3, info.name);

            // Stepped parameters are compared by their display text, and all the others by their
            // normalised value.
            if ((info.flags & CLAP_PARAM_IS_STEPPED) != 0)
                EXPECT_EQ (clap.text (info.id, clap.value (info.id)), parameter->getCurrentValueAsText().toStdString()) << info.name;
            else
                EXPECT_EQ (normalisedOf (clap, i), parameter->getValue()) << info.name;
        }
    };

    // From the VST3 to the CLAP: the component state as a VST3 host keeps it, JUCE's own
    // trailer after the processor's blob included.
    juce::Random random (404);

    // Each parameter gets a random normalised value between 0 and 1.
    for (uint32_t i = 0; i < 24; ++i)
        findParameter (*vst3, parameterTable[i].name)->setValueNotifyingHost (random.nextFloat());

    // componentStateOf takes the component part out of the VST3 host's saved state.
    const auto fromVst3 = componentStateOf (stateOf (*vst3));
    ASSERT_GT (fromVst3.getSize(), 0u);
    ASSERT_TRUE (clap.loadState ({ static_cast<const char*> (fromVst3.getData()),
                                   static_cast<const char*> (fromVst3.getData()) + fromVst3.getSize() }));
    sameValues();

    // And back: the CLAP's blob as the component state of a VST3 host's session.
    for (uint32_t i = 0; i < 24; ++i)
    {
        const auto info = clap.parameterInfo (i);
        // A stepped parameter gets a random index from 0 to its maximum inclusive. Any other
        // parameter gets a random double in [0, 1).
        clap.set (info.name, (info.flags & CLAP_PARAM_IS_STEPPED) != 0 ? random.nextInt ((int) info.max_value + 1) : random.nextDouble());
    }

    const auto fromClap = clap.saveState();
    ASSERT_TRUE (fromClap.has_value());
    // The CLAP blob replaces the component part of a VST3 state saved just now.
    const auto hostState = withComponentState (stateOf (*vst3), juce::MemoryBlock (fromClap->data(), fromClap->size()));
    vst3->setStateInformation (hostState.getData(), (int) hostState.getSize());
    sameValues();
}
