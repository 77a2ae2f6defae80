#include "processor/Tarnwell.h"

#include <benchmark/benchmark.h>

// What a block of host automation costs on the audio thread: every parameter set once, then
// the smoothers taken over and run through one 128-sample block.
static void automateAllParameters (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    Tarnwell processor;
    processor.prepareToPlay (48000.0, 128);
    float value = 0.0f;

    for (auto _ : state)
    {
        value = value > 0.9f ? 0.0f : value + 0.01f;

        for (auto* parameter : processor.getParameters())
            parameter->setValue (value);

        for (auto* parameter : processor.smoothedFloats)
        {
            parameter->syncSmoother();
            for (int i = 0; i < 128; ++i)
                benchmark::DoNotOptimize (parameter->smoother.nextValue());
        }
    }
}
BENCHMARK (automateAllParameters);
