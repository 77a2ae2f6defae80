#pragma once

#include "processor/framework/LinearSmoother.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

/** What the LFO and the LFO box's preview both are: a phase that advances at a gliding rate, a
    shape to read at it, the sample-and-hold's draw and the amount. stepOscillator advances it by
    one sample. */
class LFOOscillator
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

    /** The value of a hard-wired shape (0 to 8) at a phase in radians; the sample-and-hold keeps
        state and is evaluated by the generators themselves. */
    static float shapeValue (int shape, double phase, float pulseWidth) noexcept;

    /** Glides to a new rate over the rate ramp's steps. */
    void setFrequency (double hz) noexcept;
    /** Stands at a new rate at once, without a glide. */
    void jumpToFrequency (double hz) noexcept;
    void setShape (int newShape) noexcept { shape = newShape; }

    /** Lets tests draw a repeatable sequence from the sample-and-hold. */
    void setRandomSeed (juce::int64 seed) noexcept { random.setSeed (seed); }

    double getSampleRate() const noexcept { return sampleRate; }
    double getFrequency() const noexcept { return frequency; }
    int getShape() const noexcept { return shape; }
    double getIncrement() const noexcept { return increment; }
    double getPhase() const noexcept { return phase; }
    const korvo::LinearSmoother& getRateRamp() const noexcept { return rateRamp; }

protected:
    /** One step of the bare oscillator: the rate glide, the shape at the current phase (the
        sample-and-hold draws a new value each half cycle) and the phase advance. */
    float stepOscillator() noexcept;

    double sampleRate = 44100.0;
    double frequency = 1.0;
    int shape = 0;
    double increment = 0.0;
    double phase = 0.0;
    float pulseWidth = 0.5f;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> amount;
    int sampleHoldSign = -1;
    float sampleHoldValue = 0.0f;
    juce::Random random;
    korvo::LinearSmoother rateRamp;
};

inline float LFOOscillator::stepOscillator() noexcept
{
    constexpr auto twoPi = juce::MathConstants<double>::twoPi;

    if (rateRamp.countdown > 0)
    {
        rateRamp.nextValue();
        increment = (double) rateRamp.current * twoPi / sampleRate;
    }

    float value;

    if (shape == sampleAndHold)
    {
        const float sign = phase < twoPi * (double) pulseWidth ? 1.0f : -1.0f;

        if (sign != (float) sampleHoldSign)
        {
            sampleHoldSign = (int) sign;
            sampleHoldValue = (random.nextFloat() - 0.5f) * 2.0f;
        }

        value = sampleHoldValue;
    }
    else
    {
        value = shapeValue (shape, phase, pulseWidth);
    }

    phase += increment;

    if (phase >= twoPi)
    {
        phase -= twoPi;

        if (phase >= twoPi) // only a rate far above audio rate gets here
            phase = std::fmod (phase, twoPi);
    }

    return value;
}
