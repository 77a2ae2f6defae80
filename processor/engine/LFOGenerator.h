#pragma once

#include "processor/engine/LFOOscillator.h"

/** The low-frequency oscillator that steps the filter from band to band: ten shapes, a gliding
    rate, a ramped amount, an output smoother that rounds off hard edges, and a phase lock to the
    host's timeline. */
class LFOGenerator : public LFOOscillator
{
public:
    LFOGenerator();

    void prepare (double newSampleRate) noexcept;
    void reset (double newPhase) noexcept;
    void setAmount (float newAmount) noexcept;
    void setOutputSmoothing (bool on) noexcept;
    void syncPhase (double timeSeconds, double phaseOffset) noexcept;
    float getNextSample() noexcept;

    bool isSmoothingOutput() const noexcept { return smoothOutput; }
    /** The output smoother's pole u and 1 - u. */
    double getSmoothingU() const noexcept { return smoothingU; }
    double getSmoothingOneMinusU() const noexcept { return smoothingOneMinusU; }

private:
    void updateSmoothing() noexcept;

    bool smoothOutput = true;
    double smoothingOneMinusU = 0.0;
    double smoothingU = 0.0;
    double output = 0.0;
    double cutoffRatio = 0.45;
};
