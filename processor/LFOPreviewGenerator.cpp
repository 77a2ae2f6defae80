/*
 * Produces the LFO box's preview waveform one sample at a time. The rate glides through rateRamp,
 * and the phase advances by increment radians per sample and wraps into [0, 2π). Fixed shapes come
 * from LFOGenerator::shapeValue, and the sample-and-hold draws a new value at both edges of its
 * pulse.
 */
#include "processor/LFOPreviewGenerator.h"

#include "processor/LFOGenerator.h"

#include <cmath>

namespace
{
constexpr double twoPi = juce::MathConstants<double>::twoPi;
}

LFOPreviewGenerator::LFOPreviewGenerator()
{
    amount.setCurrentAndTargetValue (1.0f);
    random.setSeedRandomly();
    increment = frequency * twoPi / sampleRate;

    // The preview starts standing at 1 Hz; later changes glide over the same 2205 samples as the LFO.
    rateRamp.stepsToTarget = (int) std::floor (44100.0 * (double) 0.05f);
    rateRamp.jumpTo (1.0f);
}

void LFOPreviewGenerator::setFrequency (double hz) noexcept
{
    if (hz == frequency)
        return;

    frequency = hz;
    rateRamp.setTarget ((float) hz);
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
    if (rateRamp.countdown > 0)
    {
        rateRamp.nextValue();
        increment = (double) rateRamp.current * twoPi / sampleRate;
    }

    float b;

    if (shape == LFOGenerator::sampleAndHold)
    {
        const float s = phase < twoPi * (double) pulseWidth ? 1.0f : -1.0f;

        // sampleHoldSign starts at -1, so the first sample below the pulse-width point already
        // draws a value rather than returning 0.
        if (s != (float) sampleHoldSign)
        {
            sampleHoldSign = (int) s;
            sampleHoldValue = (random.nextFloat() - 0.5f) * 2.0f;
        }

        b = sampleHoldValue;
    }
    else
    {
        b = LFOGenerator::shapeValue (shape, phase, pulseWidth);
    }

    phase += increment;

    if (phase >= twoPi)
    {
        phase -= twoPi;

        // An increment above 2π can leave more than one cycle after a single subtraction; fmod
        // folds the rest.
        if (phase >= twoPi)
            phase = std::fmod (phase, twoPi);
    }

    return b;
}
