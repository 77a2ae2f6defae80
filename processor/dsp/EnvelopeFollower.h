#pragma once

#include "processor/framework/LinearSmoother.h"

#include <cmath>

/** A peak follower with separate attack and release, scaled by a ramped signed amount: the
    level of the input becomes a control signal that moves the filter's position. */
class EnvelopeFollower
{
public:
    EnvelopeFollower() noexcept;

    void setAttackRelease (int newSampleRate, double newAttackMs, double newReleaseMs, double newAmount) noexcept;
    void setAmount (double newAmount) noexcept { amount.setTarget ((float) newAmount); }

    float process (float x) noexcept
    {
        const double rectified = (double) std::abs (x);
        const double c = rectified > envelope ? attackCoefficient : releaseCoefficient;
        envelope = (envelope - rectified) * c + rectified;
        const float a = amount.nextValue();
        return (float) envelope * a;
    }

    /** A state that a broken input left infinite or NaN starts again from silence. */
    void clearNonFiniteState() noexcept
    {
        if (! std::isfinite (envelope))
            envelope = 0.0;
    }

    /** The follower's state: the level it has followed the input to. */
    double getLevel() const noexcept { return envelope; }
    double getAttackMs() const noexcept { return attackMs; }
    double getReleaseMs() const noexcept { return releaseMs; }
    double getAttackCoefficient() const noexcept { return attackCoefficient; }
    double getReleaseCoefficient() const noexcept { return releaseCoefficient; }
    double getSampleRate() const noexcept { return sampleRate; }
    const korvo::LinearSmoother& getAmount() const noexcept { return amount; }

private:
    static double coefficientFor (int rate, double ms) noexcept;

    double envelope = 0.0;
    double attackCoefficient = 0.0;
    double releaseCoefficient = 0.0;
    double attackMs = 10.0;
    double releaseMs = 10.0;
    double sampleRate = 44100.0;
    korvo::LinearSmoother amount;
};
