#include "processor/engine/LFOPreviewGenerator.h"

#include <cmath>

namespace
{
constexpr double twoPi = juce::MathConstants<double>::twoPi;
}

LFOPreviewGenerator::LFOPreviewGenerator()
{
    amount.setCurrentAndTargetValue (1.0f);
    random.setSeedRandomly();

    // The preview starts standing at 1 Hz; later changes glide over the same 2205 samples as the LFO.
    rateRamp.stepsToTarget = (int) std::floor (44100.0 * (double) 0.05f);
    jumpToFrequency (1.0);
}

void LFOPreviewGenerator::reset (double newPhase) noexcept
{
    amount.reset (sampleRate, 0.05);

    if (newPhase >= twoPi)
        newPhase -= twoPi;

    phase = newPhase < 0.0 ? 0.0 : newPhase;
}

float LFOPreviewGenerator::getNextSample() noexcept
{
    return stepOscillator();
}
