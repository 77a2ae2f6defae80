// The oversampler must give exactly JUCE's samples: every test runs it side by side with a
// juce::dsp::Oversampling<float> built the plain way and compares bit patterns.

#include "processor/dsp/HalfBandOversampler.h"
#include "processor/dsp/Oversamplers.h"
#include "processor/framework/AssertionHook.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace
{
struct Design
{
    float transitionUp, stopbandUp, transitionDown, stopbandDown;
};

constexpr Design productDesign { 0.05f, -90.0f, 0.05f, -80.0f };

std::unique_ptr<juce::dsp::Oversampling<float>> makeReference (int stages, Design design)
{
    auto reference = std::make_unique<juce::dsp::Oversampling<float>> (2);

    if (stages > 0)
    {
        reference->clearOversamplingStages();

        for (int stage = 0; stage < stages; ++stage)
            reference->addOversamplingStage (juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR,
                                             design.transitionUp, design.stopbandUp,
                                             design.transitionDown, design.stopbandDown);
    }

    reference->setUsingIntegerLatency (true);
    return reference;
}

std::uint32_t bitsOf (float x)
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    return bits;
}

/** Same bit pattern; any two NaNs count as the same, since which payload survives when two meet
    depends on the order in which a compiler hands the operands over. */
bool same (float a, float b)
{
    return bitsOf (a) == bitsOf (b) || (std::isnan (a) && std::isnan (b));
}

/** Index of the first sample where the blocks differ, or -1. */
template <typename A, typename B>
int firstDifference (const juce::dsp::AudioBlock<A>& ours, const juce::dsp::AudioBlock<B>& theirs, size_t channel)
{
    for (size_t i = 0; i < ours.getNumSamples(); ++i)
        if (! same (ours.getSample ((int) channel, (int) i), theirs.getSample ((int) channel, (int) i)))
            return (int) i;

    return -1;
}

/** JUCE's delay line complains when a block has fewer channels than it was prepared for, and then
    processes the channels the block has. That one complaint is the reference's own and is let
    through; any other assertion still fails the test. */
class ReferenceChannelCountComplaint final
{
public:
    ReferenceChannelCountComplaint() : previous (korvo::AssertionHook::setHandler (complain)) {}
    ~ReferenceChannelCountComplaint() { korvo::AssertionHook::setHandler (previous); }

private:
    static void complain (const char* file, int line)
    {
        if (! juce::String (file).endsWith ("juce_DelayLine.h"))
            ADD_FAILURE() << "JUCE assertion failed in " << file << ":" << line;
    }

    korvo::AssertionHook::Handler previous;
};

enum class Signal { noise, silence, tiny, denormal, nonFinite };

struct Block
{
    int numSamples;
    int numChannels;
    Signal signal = Signal::noise;
};

void fill (juce::AudioBuffer<float>& buffer, const Block& block, juce::Random& random)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        for (int i = 0; i < block.numSamples; ++i)
        {
            const float noise = random.nextFloat() * 2.0f - 1.0f;
            float x = 0.0f;

            switch (block.signal)
            {
                case Signal::noise:     x = noise; break;
                case Signal::silence:   x = 0.0f; break;
                case Signal::tiny:      x = 3.0e-9f * noise; break; // around the states' flush level
                case Signal::denormal:  x = 1.0e-39f * noise; break;
                case Signal::nonFinite:
                    x = i == block.numSamples / 3 ? std::numeric_limits<float>::infinity()
                      : i == block.numSamples / 2 ? std::numeric_limits<float>::quiet_NaN()
                      : noise;
                    break;
            }

            buffer.setSample (channel, i, x);
        }
    }
}

/** What the engine or the clipper does between the two halves: a bounded, curved change. */
template <typename Block>
void shape (Block& block)
{
    for (size_t channel = 0; channel < block.getNumChannels(); ++channel)
    {
        auto* x = block.getChannelPointer (channel);

        for (size_t i = 0; i < block.getNumSamples(); ++i)
        {
            const auto c = juce::jlimit (-1.0f, 1.0f, 1.3f * x[i]);
            x[i] = 1.5f * c - 0.5f * c * c * c;
        }
    }
}

/** Runs both oversamplers through the blocks, resetting both before block resetBefore, and stops
    at the first difference in the oversampled block, the returned block or the latency. */
void expectSameAsJuce (HalfBandOversampler& ours, int stages, Design design, int maximumBlock,
                       const std::vector<Block>& blocks, int resetBefore = -1)
{
    auto reference = makeReference (stages, design);
    ASSERT_EQ (bitsOf (ours.getLatencyInSamples()), bitsOf (reference->getLatencyInSamples())) << "before initialisation";

    ours.initProcessing ((size_t) maximumBlock);
    reference->initProcessing ((size_t) maximumBlock);
    ASSERT_EQ (bitsOf (ours.getLatencyInSamples()), bitsOf (reference->getLatencyInSamples()));
    ASSERT_EQ (ours.getOversamplingFactor(), reference->getOversamplingFactor());

    juce::Random random (1000 + stages);
    juce::AudioBuffer<float> oursBuffer (2, maximumBlock), theirBuffer (2, maximumBlock);

    for (size_t index = 0; index < blocks.size(); ++index)
    {
        const auto& block = blocks[index];
        SCOPED_TRACE (testing::Message() << stages << " stages, block " << index << " of " << block.numSamples
                                         << " samples, " << block.numChannels << " channel(s)");

        if ((int) index == resetBefore)
        {
            ours.reset();
            reference->reset();
        }

        fill (oursBuffer, block, random);
        theirBuffer.makeCopyOf (oursBuffer);

        auto oursBlock = juce::dsp::AudioBlock<float> (oursBuffer).getSubsetChannelBlock (0, (size_t) block.numChannels)
                                                                 .getSubBlock (0, (size_t) block.numSamples);
        auto theirBlock = juce::dsp::AudioBlock<float> (theirBuffer).getSubsetChannelBlock (0, (size_t) block.numChannels)
                                                                   .getSubBlock (0, (size_t) block.numSamples);

        auto oursUp = ours.processSamplesUp (oursBlock);
        auto theirUp = reference->processSamplesUp (theirBlock);
        ASSERT_EQ (oursUp.getNumChannels(), theirUp.getNumChannels());
        ASSERT_EQ (oursUp.getNumSamples(), theirUp.getNumSamples());

        // Both channels: after a one-channel block the other one holds what JUCE leaves there too.
        for (size_t channel = 0; channel < theirUp.getNumChannels(); ++channel)
            ASSERT_EQ (firstDifference (oursUp, theirUp, channel), -1) << "oversampled channel " << channel;

        shape (oursUp);
        shape (theirUp);

        ours.processSamplesDown (oursBlock);

        if (block.numChannels < 2)
        {
            ReferenceChannelCountComplaint expected;
            reference->processSamplesDown (theirBlock);
        }
        else
        {
            reference->processSamplesDown (theirBlock);
        }

        for (size_t channel = 0; channel < (size_t) block.numChannels; ++channel)
            ASSERT_EQ (firstDifference (oursBlock, theirBlock, channel), -1) << "output channel " << channel;
    }
}

std::vector<Block> stereoBlocks (int maximumBlock)
{
    return { { 1, 2 }, { 7, 2 }, { maximumBlock, 2 }, { 33, 2 }, { maximumBlock, 2 },
             { 1, 2 }, { 1, 2 }, { 95, 2 }, { 64, 2, Signal::silence }, { maximumBlock, 2, Signal::silence },
             { 50, 2, Signal::tiny }, { 17, 2, Signal::denormal }, { 3, 2 }, { maximumBlock, 2 }, { 11, 2 } };
}
} // namespace

TEST (HalfBandOversampler, GivesJuceSamplesAtEveryOversamplingChoice)
{
    constexpr int maximumBlock = 96;
    juce::OwnedArray<HalfBandOversampler> oversamplers;
    Oversamplers::build (oversamplers);
    ASSERT_EQ (oversamplers.size(), 5);

    for (int index = 0; index < oversamplers.size(); ++index)
    {
        auto blocks = stereoBlocks (maximumBlock);
        const auto resetBefore = (int) blocks.size();
        const auto again = stereoBlocks (maximumBlock);
        blocks.insert (blocks.end(), again.begin(), again.end());
        expectSameAsJuce (*oversamplers[index], index, productDesign, maximumBlock, blocks, resetBefore);
    }
}

TEST (HalfBandOversampler, GivesJuceSamplesForOneChannelBlocksAndAfterThem)
{
    // JUCE runs only the first stage (and last on the way down) on the block's channels; its later
    // stages run both channels of what they find, and the next two-channel blocks show it.
    constexpr int maximumBlock = 64;
    const std::vector<Block> blocks { { 40, 2 }, { maximumBlock, 2 }, { 13, 1 }, { maximumBlock, 1 }, { 1, 1 },
                                      { 29, 2 }, { maximumBlock, 1 }, { 64, 2 }, { 5, 2 }, { 31, 1 }, { 64, 2 } };

    for (int stages = 0; stages <= HalfBandOversampler::maximumStages; ++stages)
    {
        HalfBandOversampler ours (stages, productDesign.transitionUp, productDesign.stopbandUp,
                                  productDesign.transitionDown, productDesign.stopbandDown);
        // The reset comes before a one-channel block, which reads what the reset left in the other channel.
        expectSameAsJuce (ours, stages, productDesign, maximumBlock, blocks, 6);
    }
}

TEST (HalfBandOversampler, RecoversFromInfinityAndNaNWhereJuceDoes)
{
    // A broken sample fills the states with NaN; JUCE flushes them to zero at the end of the block.
    constexpr int maximumBlock = 32;
    const std::vector<Block> blocks { { 20, 2 }, { maximumBlock, 2, Signal::nonFinite }, { maximumBlock, 2 },
                                      { 9, 1, Signal::nonFinite }, { 12, 2 }, { maximumBlock, 2 } };

    for (int stages = 1; stages <= HalfBandOversampler::maximumStages; ++stages)
    {
        HalfBandOversampler ours (stages, productDesign.transitionUp, productDesign.stopbandUp,
                                  productDesign.transitionDown, productDesign.stopbandDown);
        expectSameAsJuce (ours, stages, productDesign, maximumBlock, blocks);
    }
}

TEST (HalfBandOversampler, GivesJuceSamplesForShorterAndLongerCascades)
{
    // One section on the way up with two (the delayed path one short) down; seven up (too long to
    // unroll) with eight down, the delayed path again one short.
    const Design designs[] = { { 0.2f, -40.0f, 0.2f, -60.0f }, { 0.01f, -120.0f, 0.02f, -150.0f } };
    constexpr int maximumBlock = 48;
    const std::vector<Block> blocks { { 1, 2 }, { maximumBlock, 2 }, { 23, 1 }, { 30, 2 }, { maximumBlock, 2, Signal::tiny },
                                      { 7, 2, Signal::nonFinite }, { maximumBlock, 2 }, { maximumBlock, 2 } };

    for (const auto& design : designs)
    {
        for (int stages : { 1, 3 })
        {
            SCOPED_TRACE (testing::Message() << "transition " << design.transitionUp << " up, " << design.transitionDown << " down");
            HalfBandOversampler ours (stages, design.transitionUp, design.stopbandUp, design.transitionDown, design.stopbandDown);
            expectSameAsJuce (ours, stages, design, maximumBlock, blocks, 5);
        }
    }
}

TEST (HalfBandOversampler, ProcessesNothingBeforeItsInitialisation)
{
    HalfBandOversampler ours (2, productDesign.transitionUp, productDesign.stopbandUp,
                              productDesign.transitionDown, productDesign.stopbandDown);
    juce::AudioBuffer<float> buffer (2, 8);
    buffer.clear();
    buffer.setSample (0, 3, 0.5f);
    juce::dsp::AudioBlock<float> block (buffer);

    const auto up = ours.processSamplesUp (block);
    EXPECT_EQ (up.getNumSamples(), 0u);
    ours.processSamplesDown (block);
    EXPECT_EQ (buffer.getSample (0, 3), 0.5f);
}
