/*
 * Evaluates the nine stateless LFO shapes and changes the rate, either as a glide on rateRamp that
 * stepOscillator follows or, through jumpToFrequency, at once with a new increment.
 */
#include "processor/engine/LFOOscillator.h"

#include "processor/dsp/FastMath.h"

namespace
{
constexpr double twoPi = juce::MathConstants<double>::twoPi;
constexpr double pi = juce::MathConstants<double>::pi;
}

void LFOOscillator::setFrequency (double hz) noexcept
{
    // An unchanged rate leaves the ramp untouched.
    if (hz == frequency)
        return;

    frequency = hz;
    rateRamp.setTarget ((float) hz);
}

void LFOOscillator::jumpToFrequency (double hz) noexcept
{
    frequency = hz;
    rateRamp.jumpTo ((float) hz);
    // Radians per sample: 1 Hz at 44100 Hz gives about 0.000142.
    increment = hz * twoPi / sampleRate;
}

float LFOOscillator::shapeValue (int shapeIndex, double p, float width) noexcept
{
    switch (shapeIndex)
    {
        case sine:
            return (float) FastMath::sin (p);

        case triangle:
        {
            // A quarter-cycle shift makes p = 0 read 0, rising to 1 at p = pi/2.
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
            // width is the fraction of the cycle held high: 0.5 gives 1 for p below pi.
            return p < twoPi * (double) width ? 1.0f : -1.0f;

        case sineUp:
            return (float) std::cos (p / 2.0 + (double) juce::MathConstants<float>::pi);

        case sineDown:
            return (float) std::cos (p / 2.0);

        case expUp:
            // Starts at -1 for p = 0 and nears 1 by p = 2 pi.
            return (float) (2.0 * (1.0 - std::pow (p + 1.0, -p)) - 1.0);

        case expDown:
            return (float) (2.0 * std::pow (p + 1.0, -p) - 1.0);

        default:
            return 0.0f;
    }
}
