#pragma once

#include <cmath>

namespace korvo
{

/** A linear ramp towards a target value, advanced one sample at a time.

    Used by the parameters (10 ms), the preset-change fade (150 ms), the dry delay's length
    and the LFO's rate glide. The ramp lasts floor (seconds x sample rate) samples. Whenever
    countdown is 0 or less, current equals target.
*/
struct LinearSmoother
{
    double sampleRate = 44100.0;
    float current = 0.01f;
    float target = 0.01f;
    float step = 0.0f;
    int countdown = -1;
    int stepsToTarget = 441;

    void reset (double newSampleRate, double rampSeconds) noexcept
    {
        sampleRate = newSampleRate;
        stepsToTarget = static_cast<int> (std::floor (rampSeconds * newSampleRate));
        current = target;
        countdown = -1;
    }

    /** A changed target starts a full ramp from where the value stands; the same target lets a
        running ramp run on. */
    void setTarget (float newTarget) noexcept
    {
        if (newTarget == target && ! std::isnan (newTarget))
            return;

        target = newTarget;
        countdown = stepsToTarget;

        if (stepsToTarget > 0)
            step = (target - current) / static_cast<float> (stepsToTarget);
        else
            current = target;
    }

    void jumpTo (float value) noexcept
    {
        target = value;
        current = value;
        countdown = -1;
    }

    float nextValue() noexcept
    {
        if (countdown <= 0)
            return target;

        --countdown;
        current = countdown == 0 ? target : current + step;
        return current;
    }

    bool isRamping() const noexcept { return countdown > 0; }

    /** Multiplies both channels by the same ramp value for every sample. */
    void applyGain (float* left, float* right, int numSamples) noexcept
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const auto gain = nextValue();
            left[i] *= gain;
            right[i] *= gain;
        }
    }
};

} // namespace korvo
