/*
 * Turns attack and release times into one-pole per-sample coefficients at a sample rate and sets
 * the amount's ramp target.
 */
#include "processor/dsp/EnvelopeFollower.h"

EnvelopeFollower::EnvelopeFollower() noexcept
{
    attackCoefficient = coefficientFor (44100, attackMs);
    releaseCoefficient = coefficientFor (44100, releaseMs);
    setAttackRelease (44100, 5.0, 100.0, 1.0);
}

// At 44100 Hz and 10 ms, 441 samples give 0.01^(1/441), about 0.9896.
double EnvelopeFollower::coefficientFor (int rate, double ms) noexcept
{
    // After rate x ms samples a step of the input has been followed to within 1 %.
    return std::pow (0.01, 1.0 / ((double) rate * ms * 0.001));
}

void EnvelopeFollower::setAttackRelease (int newSampleRate, double newAttackMs, double newReleaseMs, double newAmount) noexcept
{
    sampleRate = newSampleRate;

    // Zero or negative times become 0.01 ms, keeping the exponent finite and the response nearly
    // instant.
    if (newAttackMs <= 0.0)
        newAttackMs = 0.01;

    attackCoefficient = coefficientFor (newSampleRate, newAttackMs);
    attackMs = newAttackMs;

    if (newReleaseMs <= 0.0)
        newReleaseMs = 0.01;

    releaseCoefficient = coefficientFor (newSampleRate, newReleaseMs);
    releaseMs = newReleaseMs;

    amount.reset ((double) newSampleRate, 0.001);
    amount.setTarget ((float) newAmount);
}
