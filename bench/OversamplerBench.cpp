// One second of 48 kHz stereo in 128-sample blocks, up and straight back down, through the
// processor's half-band oversampler and through JUCE's oversampler built from the same stages.

#include "processor/dsp/HalfBandOversampler.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
constexpr int blockSize = 128;
constexpr int blocksPerSecond = 375;

// 128 × 375 = 48,000 samples, one second at 48 kHz; the fixed seed gives the same input on every
// run.
std::vector<float> noise (juce::int64 seed)
{
    juce::Random random (seed);
    std::vector<float> samples (blockSize * blocksPerSecond);

    for (auto& x : samples)
        x = 0.5f * (random.nextFloat() - 0.5f);

    return samples;
}

template <typename Oversampler>
void runOneSecond (benchmark::State& state, Oversampler& oversampler)
{
    oversampler.initProcessing (blockSize);
    // Different seeds give the two channels different noise.
    const auto left = noise (1), right = noise (2);
    juce::AudioBuffer<float> buffer (2, blockSize);

    for (auto _ : state)
    {
        for (int block = 0; block < blocksPerSecond; ++block)
        {
            buffer.copyFrom (0, 0, left.data() + block * blockSize, blockSize);
            buffer.copyFrom (1, 0, right.data() + block * blockSize, blockSize);
            juce::dsp::AudioBlock<float> audio (buffer);
            // Up and back down on the same block; the upsampled data is only kept from being
            // optimised away, and the down pass writes back into the buffer.
            auto up = oversampler.processSamplesUp (audio);
            benchmark::DoNotOptimize (up.getChannelPointer (0));
            oversampler.processSamplesDown (audio);
        }

        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    // One per iteration divided by elapsed time; since an iteration is one second of audio, this
    // reads as times faster than real time.
    state.counters["xRealTime"] = benchmark::Counter (1.0, benchmark::Counter::kIsIterationInvariantRate);
}

void OversamplerOurs (benchmark::State& state)
{
    // The range argument is the stage count; the four filter settings match those given to each
    // JUCE stage below, so both run comparable filters.
    HalfBandOversampler oversampler ((int) state.range (0), 0.05f, -90.0f, 0.05f, -80.0f);
    runOneSecond (state, oversampler);
}

void OversamplerJuce (benchmark::State& state)
{
    juce::dsp::Oversampling<float> oversampler (2);

    // With an argument of 0 the object keeps no stages, matching zero stages on the other side.
    if (state.range (0) > 0)
    {
        oversampler.clearOversamplingStages();

        for (int stage = 0; stage < state.range (0); ++stage)
            oversampler.addOversamplingStage (juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, 0.05f, -90.0f, 0.05f, -80.0f);
    }

    // Rounds the reported latency to whole samples, which can add a fractional delay to each pass.
    oversampler.setUsingIntegerLatency (true);
    runOneSecond (state, oversampler);
}
} // namespace

BENCHMARK (OversamplerOurs)->DenseRange (0, 4)->ArgName ("stages")->Unit (benchmark::kMicrosecond)->UseRealTime();
BENCHMARK (OversamplerJuce)->DenseRange (0, 4)->ArgName ("stages")->Unit (benchmark::kMicrosecond)->UseRealTime();
