#include "processor/engine/LFOGenerator.h"

#include "processor/dsp/FastMath.h"

#include <cmath>

namespace
{
constexpr double twoPi = juce::MathConstants<double>::twoPi;
constexpr double pi = juce::MathConstants<double>::pi;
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

float LFOGenerator::shapeValue (int shapeIndex, double p, float width) noexcept
{
    switch (shapeIndex)
    {
        case sine:
            return (float) FastMath::sin (p);

        case triangle:
        {
            double c = p + pi * 0.5;

            if (c >= twoPi)
                c -= twoPi;

            const auto v = (float) (c / pi);
            return c < pi ? 2.0f * v - 1.0f : 3.0f - 2.0f * v;
        }

        case rampUp:
            return (float) (p / pi) - 1.0f;

        case rampDown:
            return 1.0f - (float) (p / pi);

        case square:
            return p < twoPi * (double) width ? 1.0f : -1.0f;

        case sineUp:
            return (float) std::cos (p / 2.0 + (double) juce::MathConstants<float>::pi);

        case sineDown:
            return (float) std::cos (p / 2.0);

        case expUp:
            return (float) (2.0 * (1.0 - std::pow (p + 1.0, -p)) - 1.0);

        case expDown:
            return (float) (2.0 * std::pow (p + 1.0, -p) - 1.0);

        default:
            return 0.0f;
    }
}

float LFOGenerator::getNextSample() noexcept
{
    const float b = stepOscillator (*this);

    const float a = amount.getNextValue();
    output = (double) (a * b) * smoothingOneMinusU + smoothingU * output;
    return (float) output;
}
