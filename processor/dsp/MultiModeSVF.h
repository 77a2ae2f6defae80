#pragma once

#include "processor/dsp/TrapezoidalSVF.h"

#include <array>
#include <cstddef>

/** A two-channel state-variable filter in trapezoidal form with six selectable outputs.
    The click and noise exciters run two of these as unity-gain band-passes. */
class MultiModeSVF
{
public:
    enum Mode
    {
        lowPass = 0,
        bandPass = 1,
        unityBandPass = 2,
        highPass = 3,
        allPass = 4, // R x bp + hp + lp rebuilds the input
        notch = 5
    };

    MultiModeSVF() noexcept;

    void prepare (double newSampleRate) noexcept;
    void setCutoffAndQ (float newCutoff, float newQ) noexcept;
    void setMode (int newMode) noexcept { mode = newMode; }
    void reset() noexcept;

    float processSample (int channel, float x) noexcept
    {
        const auto [hp, bp, lp] = TrapezoidalSVF::step (x, g, gPlusR, h, s1[(std::size_t) channel], s2[(std::size_t) channel]);

        switch (mode)
        {
            case bandPass:      return bp;
            case unityBandPass: return bp * r;
            case highPass:      return hp;
            case allPass:       return r * bp + hp + lp;
            case notch:         return lp + hp;
            default:            return lp;
        }
    }

    /** What the state-variable step works with, as the cutoff, q and rate last set give them. */
    struct Coefficients
    {
        float g, h, r, gPlusR;
    };

    Coefficients getCoefficients() const noexcept { return { g, h, r, gPlusR }; }

    /** One channel's integrator states, for a caller that runs the filter's steps itself and
        hands the states back. */
    struct ChannelState
    {
        float s1, s2;
    };

    ChannelState loadChannel (int channel) const noexcept { return { s1[(std::size_t) channel], s2[(std::size_t) channel] }; }

    void storeChannel (int channel, ChannelState state) noexcept
    {
        s1[(std::size_t) channel] = state.s1;
        s2[(std::size_t) channel] = state.s2;
    }

private:
    void updateCoefficients() noexcept;

    float g = 0.0f;
    float h = 0.0f;
    float r = 1.4142135f;
    float gPlusR = 0.0f;
    std::array<float, 2> s1 {};
    std::array<float, 2> s2 {};
    double sampleRate = 44100.0;
    int mode = lowPass;
    float cutoff = 1000.0f;
    float q = 0.70710677f;
};
