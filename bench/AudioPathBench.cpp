// The processor's cost per second of 48 kHz stereo audio in 128-sample blocks, for each
// oversampling choice: the worst case (a band selected, the LFO at 10 Hz, the envelope on,
// artefacts at full level, soft clip on) and the same chain with the engine standing aside.
// The "xRealTime" counter says how many times faster than real time one core runs it.

#include "processor/Tarnwell.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 128;
constexpr int blocksPerSecond = 375;

void setNormalised (juce::AudioProcessorParameter* parameter, float value) { parameter->setValueNotifyingHost (value); }

void processOneSecond (benchmark::State& state, bool withEngine)
{
    const int choice = (int) state.range (0);
    Tarnwell processor;
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::stereo());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    processor.setBusesLayout (layout);

    setNormalised (processor.filterFrequency, 0.5f);   // "500 Hz"
    setNormalised (processor.lfoEnable, 1.0f);
    setNormalised (processor.lfoSpeed, 1.0f);          // 10 Hz
    setNormalised (processor.envelopeEnable, 1.0f);
    setNormalised (processor.envelopeAmount, 0.75f);
    setNormalised (processor.filterArtefacts, 1.0f);
    setNormalised (processor.softClip, 1.0f);
    setNormalised (processor.oversampling, (float) choice / 4.0f);
    processor.runEngine = withEngine;
    processor.prepareToPlay (sampleRate, blockSize);

    // Three seconds of noise and a low tone, played in a loop.
    juce::Random random (1);
    std::vector<float> left (3 * (size_t) sampleRate), right (left.size());

    for (size_t i = 0; i < left.size(); ++i)
    {
        const auto tone = 0.3f * (float) std::sin (juce::MathConstants<double>::twoPi * 110.0 * (double) i / sampleRate);
        left[i] = tone + 0.2f * (random.nextFloat() - 0.5f);
        right[i] = tone + 0.2f * (random.nextFloat() - 0.5f);
    }

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    size_t position = 0;

    for (auto _ : state)
    {
        for (int block = 0; block < blocksPerSecond; ++block)
        {
            buffer.copyFrom (0, 0, left.data() + position, blockSize);
            buffer.copyFrom (1, 0, right.data() + position, blockSize);
            position = (position + blockSize) % (left.size() - blockSize);
            processor.processBlock (buffer, midi);
        }

        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    state.counters["xRealTime"] = benchmark::Counter (1.0, benchmark::Counter::kIsIterationInvariantRate);
}

void WorstCase (benchmark::State& state) { processOneSecond (state, true); }
void PassThroughFloor (benchmark::State& state) { processOneSecond (state, false); }
} // namespace

BENCHMARK (WorstCase)->DenseRange (0, 4)->ArgName ("oversampling")->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (PassThroughFloor)->DenseRange (0, 4)->ArgName ("oversampling")->Unit (benchmark::kMillisecond)->UseRealTime();
