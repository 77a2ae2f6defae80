#pragma once

#include "processor/engine/LFOOscillator.h"

#include <cmath>

/** The low-frequency oscillator that steps the filter from band to band: ten shapes, a gliding
    rate, a ramped amount, an output smoother that rounds off hard edges, and a phase lock to the
    host's timeline. */
class LFOGenerator : public LFOOscillator
{
public:
    enum Shape
    {
        sine = 0,
        triangle,
        rampUp,
        rampDown,
        square,
        sineUp,
        sineDown,
        expUp,
        expDown,
        sampleAndHold
    };

    static constexpr int numShapes = 10;

    LFOGenerator();

    void prepare (double newSampleRate) noexcept;
    void reset (double newPhase) noexcept;
    void setAmount (float newAmount) noexcept;
    void setShape (int newShape) noexcept { shape = newShape; }
    void setOutputSmoothing (bool on) noexcept;
    void syncPhase (double timeSeconds, double phaseOffset) noexcept;
    float getNextSample() noexcept;

    /** Lets tests draw a repeatable sequence from the sample-and-hold. */
    void setRandomSeed (juce::int64 seed) noexcept { random.setSeed (seed); }

    /** The value of a hard-wired shape (0 to 8) at a phase in radians; the sample-and-hold keeps
        state and is evaluated by the generators themselves. */
    static float shapeValue (int shape, double phase, float pulseWidth) noexcept;

    /** One step of the bare oscillator, shared with the LFO box's preview: the rate glide, the
        shape at the current phase (the sample-and-hold draws a new value each half cycle) and
        the phase advance. */
    static float stepOscillator (LFOOscillator& oscillator) noexcept;

    bool smoothOutput = true;
    double smoothingOneMinusU = 0.0;
    double smoothingU = 0.0;
    double output = 0.0;
    double cutoffRatio = 0.45;

private:
    void updateSmoothing() noexcept;
};

inline float LFOGenerator::stepOscillator (LFOOscillator& o) noexcept
{
    constexpr auto twoPi = juce::MathConstants<double>::twoPi;

    if (o.rateRamp.countdown > 0)
    {
        o.rateRamp.nextValue();
        o.increment = (double) o.rateRamp.current * twoPi / o.sampleRate;
    }

    float value;

    if (o.shape == sampleAndHold)
    {
        const float sign = o.phase < twoPi * (double) o.pulseWidth ? 1.0f : -1.0f;

        if (sign != (float) o.sampleHoldSign)
        {
            o.sampleHoldSign = (int) sign;
            o.sampleHoldValue = (o.random.nextFloat() - 0.5f) * 2.0f;
        }

        value = o.sampleHoldValue;
    }
    else
    {
        value = shapeValue (o.shape, o.phase, o.pulseWidth);
    }

    o.phase += o.increment;

    if (o.phase >= twoPi)
    {
        o.phase -= twoPi;

        if (o.phase >= twoPi) // only a rate far above audio rate gets here
            o.phase = std::fmod (o.phase, twoPi);
    }

    return value;
}
