// The audio thread neither allocates nor locks while parameters move, and its output holds no
// denormals. The watch (support/AudioThreadWatch) counts what a marked thread allocates and locks.

#include "support/AudioThreadWatch.h"
#include "support/ProcessorHarness.h"
#include "support/SignalHelpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using tarnwell::test::AudioThreadWatch;

namespace
{
void* volatile sink = nullptr;
} // namespace

TEST (AudioThreadDiscipline, TheWatchSeesAllocationsAndLocks)
{
    if (! AudioThreadWatch::active)
        GTEST_SKIP() << "a sanitizer owns the allocator in this build";

    const int allocationsBefore = AudioThreadWatch::allocations(), locksBefore = AudioThreadWatch::locks();
    {
        const AudioThreadWatch::Scope scope;
        // Kept where the optimiser cannot drop them.
        sink = new int (3);
        delete static_cast<int*> (sink);
        juce::HeapBlock<float> block (16);
        sink = block.get();
        juce::CriticalSection section;
        const juce::ScopedLock lock (section);
    }

    EXPECT_EQ (AudioThreadWatch::allocations() - allocationsBefore, 2);
    EXPECT_EQ (AudioThreadWatch::locks() - locksBefore, 1);
}

TEST (AudioThreadDiscipline, ProcessingNeitherAllocatesNorLocksWhileParametersMove)
{
    if (! AudioThreadWatch::active)
        GTEST_SKIP() << "a sanitizer owns the allocator in this build";

    for (int choice : { 0, 2 })
    {
        SCOPED_TRACE (testing::Message() << "oversampling choice " << choice);
        harness::Host host (2, 2, 48000.0, 256);
        auto& processor = *host.processor;
        host.setChoice (processor.filterFrequency, 5, 11);
        host.setChoice (processor.oversampling, choice, 5);
        harness::Host::set (processor.lfoEnable, 1.0f);
        harness::Host::set (processor.lfoSpeed, 1.0f);
        harness::Host::set (processor.envelopeEnable, 1.0f);
        harness::Host::set (processor.filterArtefacts, 1.0f);
        host.playHead.hasPosition = true;
        host.playHead.info.setIsPlaying (true);
        host.playHead.info.setBpm (128.0);
        host.prepare();

        const auto source = signals::noise (17, 48000, 0.8f);
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        std::atomic<bool> running { true };
        const int allocationsBefore = AudioThreadWatch::allocations(), locksBefore = AudioThreadWatch::locks();

        // Another thread moves every parameter while the audio thread runs; "Oversampling" makes
        // the audio thread prepare again for the new choice, bypassed by the host or not.
        std::thread automation ([&]
        {
            juce::Random random (5);

            while (running)
                for (auto* parameter : processor.getParameters())
                    parameter->setValueNotifyingHost (random.nextFloat());
        });

        std::thread audio ([&]
        {
            const AudioThreadWatch::Scope scope;
            juce::Random random (6);
            int position = 0;

            for (int block = 0; block < 600; ++block)
            {
                const int n = 1 + random.nextInt (256);

                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < n; ++i)
                        buffer.setSample (ch, i, source[(size_t) ((position + i) % 48000)]);

                position += n;
                host.playHead.info.setTimeInSeconds (position / 48000.0);

                // A host's own automation arrives on the audio thread between blocks.
                processor.filterFrequency->setValue (random.nextFloat());
                processor.lfoWave->setValue (random.nextFloat());
                processor.softClip->setValue (random.nextFloat());

                if (block % 50 == 0)
                    processor.oversampling->setValue (random.nextFloat());

                juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), 2, 0, n);

                // Now and then the host bypasses the plug-in for a stretch of blocks.
                if ((block / 40) % 3 == 1)
                    processor.processBlockBypassed (piece, midi);
                else
                    processor.processBlock (piece, midi);
            }
        });

        audio.join();
        running = false;
        automation.join();

        EXPECT_EQ (AudioThreadWatch::allocations() - allocationsBefore, 0);
        EXPECT_EQ (AudioThreadWatch::locks() - locksBefore, 0);
    }
}

TEST (AudioThreadDiscipline, AnOversamplingChangeNeitherAllocatesNorLocks)
{
    if (! AudioThreadWatch::active)
        GTEST_SKIP() << "a sanitizer owns the allocator in this build";

    harness::Host host (2, 2, 48000.0, 512);
    auto& processor = *host.processor;
    host.setChoice (processor.filterFrequency, 5, 11);
    harness::Host::set (processor.lfoEnable, 1.0f);
    host.prepare();

    const auto source = signals::noise (21, 512, 0.5f);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;

    // Each choice the first time it is taken, then a few taken again; the automation that asks
    // for them arrives on the audio thread, as a host's does.
    for (int choice : { 1, 2, 3, 4, 0, 4, 2, 0 })
    {
        SCOPED_TRACE (testing::Message() << "oversampling choice " << choice);

        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, source.data(), 512);

        const int allocationsBefore = AudioThreadWatch::allocations(), locksBefore = AudioThreadWatch::locks();
        {
            const AudioThreadWatch::Scope scope;
            processor.oversampling->setValue ((float) choice / 4.0f);
            processor.processBlock (buffer, midi);
        }

        EXPECT_EQ (AudioThreadWatch::allocations() - allocationsBefore, 0);
        EXPECT_EQ (AudioThreadWatch::locks() - locksBefore, 0);
        EXPECT_EQ (processor.oversamplingIndex, choice);
        EXPECT_EQ (processor.engine.getSampleRate(), 48000.0 * (1 << choice));
    }
}

TEST (AudioThreadDiscipline, OutputHoldsNoDenormals)
{
    harness::Host host (2, 2, 44100.0, 512);
    host.setChoice (host.processor->filterFrequency, 1, 11);
    harness::Host::set (host.processor->filterArtefacts, 1.0f);
    harness::Host::set (host.processor->lfoEnable, 1.0f);
    host.setChoice (host.processor->oversampling, 1, 5);
    host.prepare();

    // A burst and then a long silence in which every resonance decays towards nothing.
    auto x = signals::noise (3, 44100 * 3, 1.0f);
    std::fill (x.begin() + 4410, x.end(), 0.0f);
    const auto y = host.process ({ x, x });

    for (const auto& channel : y)
        for (float v : channel)
            ASSERT_NE (std::fpclassify (v), FP_SUBNORMAL);
}
