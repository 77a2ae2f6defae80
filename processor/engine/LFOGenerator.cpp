#include "processor/engine/LFOGenerator.h"

#include <cmath>

namespace
{
constexpr double twoPi = juce::MathConstants<double>::twoPi;
}

LFOGenerator::LFOGenerator()
{
    smoothingU = std::exp (-twoPi * cutoffRatio);
    smoothingOneMinusU = 1.0 - smoothingU;
    amount.setCurrentAndTargetValue (1.0f);
    random.setSeedRandomly();

    // The first rate glides up from the smoother's resting value; every later change takes 50 ms
    // worth of samples at 44.1 kHz, whatever rate the generator runs at.
    rateRamp.setTarget ((float) frequency);
    rateRamp.stepsToTarget = (int) std::floor (44100.0 * (double) 0.05f);
}

void LFOGenerator::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    updateSmoothing();
    increment = frequency * twoPi / sampleRate;
    reset (0.0);
}

void LFOGenerator::reset (double newPhase) noexcept
{
    amount.reset (sampleRate, 0.05);
    phase = newPhase > 0.0 ? juce::jmin (newPhase, twoPi) : 0.0;
}

void LFOGenerator::setAmount (float newAmount) noexcept
{
    amount.setTargetValue (newAmount);
}

void LFOGenerator::setOutputSmoothing (bool on) noexcept
{
    smoothOutput = on;
    updateSmoothing();
}

void LFOGenerator::updateSmoothing() noexcept
{
    cutoffRatio = (smoothOutput ? 100.0 : 20000.0) / sampleRate;
    smoothingU = std::exp (-twoPi * cutoffRatio);
    smoothingOneMinusU = 1.0 - smoothingU;
}

void LFOGenerator::syncPhase (double timeSeconds, double phaseOffset) noexcept
{
    double c = timeSeconds * sampleRate * increment + phaseOffset;

    if (! std::isfinite (c))
    {
        phase = 0.0;
        return;
    }

    // fmod first, so that a host time far before zero cannot keep us adding 2 pi for ages.
    c = std::fmod (c, twoPi);

    if (c < 0.0)
        c += twoPi;

    phase = c < 0.0 ? 0.0 : juce::jmin (c, twoPi);
}

float LFOGenerator::getNextSample() noexcept
{
    const float b = stepOscillator();

    const float a = amount.getNextValue();
    output = (double) (a * b) * smoothingOneMinusU + smoothingU * output;
    return (float) output;
}
