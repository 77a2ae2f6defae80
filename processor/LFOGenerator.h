#pragma once

#include "processor/LinearSmoother.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** The low-frequency oscillator that steps the filter from band to band: ten shapes, a gliding
    rate, a ramped amount, an output smoother that rounds off hard edges, and a phase lock to the
    host's timeline. */
class LFOGenerator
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
    void setFrequency (double hz) noexcept;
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

    double frequency = 1.0;
    int shape = sine;
    bool smoothOutput = true;
    double smoothingOneMinusU = 0.0;
    double smoothingU = 0.0;
    double output = 0.0;
    double cutoffRatio = 0.45;
    double increment = 1.0;
    double phase = 0.0;
    float pulseWidth = 0.5f;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> amount;
    int sampleHoldSign = -1;
    float sampleHoldValue = 0.0f;
    juce::Random random;
    double sampleRate = 44100.0;
    korvo::LinearSmoother rateRamp;

private:
    void updateSmoothing() noexcept;
};
