#pragma once

#include "processor/dsp/FastMath.h"
#include "processor/dsp/Simd.h"
#include "processor/dsp/TrapezoidalSVF.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <cmath>

/** One band of the stepped filter: a resonant state-variable high-pass whose cutoff can move with
    the signal it removes, whose integrator states can saturate, and which can be followed by a
    first-order high-pass at the band frequency. Two channels, processed in place. */
class BandFilter
{
public:
    BandFilter() noexcept;

    void prepare (double newSampleRate) noexcept;
    void reset() noexcept;

    /** Works g, R, h and the extra high-pass's coefficient out again from the band frequency, q
        and rate; the setters below do it themselves. */
    void updateCoefficients() noexcept;

    void process (const juce::dsp::AudioBlock<float>& block) noexcept;

    /** True when every state of the band holds a finite number. */
    bool hasFiniteState() const noexcept;

    void setCutoff (float newCutoff) noexcept;
    void setQ (float newQ) noexcept;
    void setCharacter (float newCharacter) noexcept { character = newCharacter; }
    void setSensitivity (double newSensitivity) noexcept { sensitivity = newSensitivity; }
    void setDynamicsTime (float seconds) noexcept;
    void setExtraHighPass (bool on) noexcept { extraHighPass = on; }
    void setSaturate (bool on) noexcept { saturate = on; }
    void setDynamicCutoff (bool on) noexcept { dynamicCutoff = on; }

    float getCutoff() const noexcept { return cutoff; }
    float getQ() const noexcept { return q; }
    float getCharacter() const noexcept { return character; }
    double getSensitivity() const noexcept { return sensitivity; }
    float getDynamicsTime() const noexcept { return dynamicsTime; }
    double getSampleRate() const noexcept { return sampleRate; }
    bool hasExtraHighPass() const noexcept { return extraHighPass; }
    bool isSaturating() const noexcept { return saturate; }
    bool hasDynamicCutoff() const noexcept { return dynamicCutoff; }

    /** The coefficients as they stand: those of the band frequency, or, after a block with a
        moving cutoff, those of its last sample. */
    struct Coefficients
    {
        float g, h, r, gPlusR, highPass, dynamics;
    };

    Coefficients getCoefficients() const noexcept { return { g, h, r, gPlusR, highPassCoefficient, dynamicsCoefficient }; }

    /** One channel's states, for a caller that runs the band's linear steps itself and hands the
        states back. */
    struct ChannelState
    {
        float s1, s2, highPass, lastInput, lastOutput, cutoff;
    };

    ChannelState loadChannel (int channel) const noexcept
    {
        const auto c = (size_t) channel;
        return { s1[c], s2[c], highPassState[c], lastInput[c], lastOutput[c], cutoffState[c] };
    }

    void storeChannel (int channel, const ChannelState& state) noexcept
    {
        const auto c = (size_t) channel;
        s1[c] = state.s1;
        s2[c] = state.s2;
        highPassState[c] = state.highPass;
        lastInput[c] = state.lastInput;
        lastOutput[c] = state.lastOutput;
        cutoffState[c] = state.cutoff;
    }

    /** The moving band's work for one sample of both channels at once: the two channels share one
        instruction stream, so its long chain (the cutoff depends on the previous output) is paid
        once. Each lane computes exactly what one channel's own loop would. */
    class StereoKernel
    {
    public:
        explicit StereoKernel (const BandFilter& band) noexcept;

        /** One sample of both channels in, both outputs (after the extra high-pass) out. */
        forcedinline simd::Floats step (simd::Floats x) noexcept;

        /** Writes the states of the first numChannels lanes, and the coefficients, back. */
        forcedinline void store (BandFilter& band, int numChannels) const noexcept;

        /** The moving cutoff's target for the removed signal's size d, with
            l = (d x sensitivity + a)^2, clamped and rounded to single precision:
            cutoff + 0.99 (cutoff l / a^2 - cutoff), bit for bit. */
        forcedinline simd::Floats movingTarget (simd::Doubles d) const noexcept;

        /** The same target written out plainly, with its division. */
        forcedinline simd::Floats plainMovingTarget (simd::Doubles d) const noexcept;

        /** The gain of cutoff v, tan (pi v / rate) rounded to single precision, bit for bit. */
        forcedinline simd::Floats warpedGain (simd::Floats v) const noexcept;

        /** The same gain written out plainly, with its division and the full-range tangent. */
        forcedinline simd::Floats plainWarpedGain (simd::Floats v) const noexcept;

    private:
        simd::Floats z1, z2, inPrev, outPrev, z, highPass;
        simd::Floats g, gPlusR, h;
        const simd::Floats dynamicsCoefficient, damping, character, highPassCoefficient, one;
        const simd::Doubles sensitivity, cutoff, rateLimit, rate, piOverRate, targetConstant, targetLinear, targetSquare;
        const bool saturate, extraHighPass, quickTarget;

        forcedinline simd::Floats clampedTarget (simd::Doubles target) const noexcept;
    };

    /** 250 / (2 pi): the removed signal's size is measured against this. */
    static constexpr double magnetismScale = 39.788735751313816;

private:
    template <size_t numChannels>
    void processChannels (const juce::dsp::AudioBlock<float>& block, int numSamples) noexcept;

    void updateDynamicsCoefficient() noexcept;

    float g = 0.0f;
    float h = 0.0f;
    float r = 0.0f;
    float gPlusR = 0.0f;
    float highPassCoefficient = 0.0f;
    std::array<float, 2> s1 {};
    std::array<float, 2> s2 {};
    std::array<float, 2> highPassState {};
    std::array<float, 2> lastInput {};
    std::array<float, 2> lastOutput {};
    double sampleRate = 44100.0;
    float cutoff = 1000.0f;
    float q = 0.70710677f;
    float character = 1.0f;
    float dynamicsTime = 0.05f;
    double sensitivity = 1.0;
    float dynamicsCoefficient = 0.0f;
    std::array<float, 2> cutoffState {};
    bool extraHighPass = false;
    bool saturate = false;
    bool dynamicCutoff = false;
};

// Defined here so that a caller that runs other work alongside the moving band can inline them.
inline simd::Floats BandFilter::StereoKernel::step (simd::Floats x) noexcept
{
    using namespace simd;

    // The cutoff rises with what the high-pass removed at the previous sample.
    const Floats target = movingTarget (widen (absolute (inPrev - outPrev)));

    // Smoothed by a one-pole trapezoidal low-pass: v is this sample's cutoff.
    const Floats u = (target - z) * dynamicsCoefficient;
    const Floats v = z + u;
    z = v + u;

    g = warpedGain (v);
    gPlusR = g + damping;
    h = one / (gPlusR * g + one);

    const Floats hp = TrapezoidalSVF::step (x, g, gPlusR, h, z1, z2).highPass;

    if (saturate)
    {
        z1 = z1 + (FastMath::tanh32QuickOf<Doubles> (z1) - z1) * character;
        z2 = z2 + (FastMath::tanh32QuickOf<Doubles> (z2) - z2) * character;
    }

    inPrev = x;
    outPrev = hp;

    if (! extraHighPass)
        return hp;

    const Floats hv = (hp - highPass) * highPassCoefficient;
    const Floats low = hv + highPass;
    highPass = low + hv;
    return hp - low;
}

inline void BandFilter::StereoKernel::store (BandFilter& band, int numChannels) const noexcept
{
    using namespace simd;
    const auto first = [] (Floats f, int lane) { return lane == 0 ? lane0 (f) : lane1 (f); };

    for (int c = 0; c < numChannels; ++c)
    {
        const auto i = (size_t) c;
        band.s1[i] = first (z1, c);
        band.s2[i] = first (z2, c);
        band.lastInput[i] = first (inPrev, c);
        band.lastOutput[i] = first (outPrev, c);
        band.cutoffState[i] = first (z, c);

        if (extraHighPass)
            band.highPassState[i] = first (highPass, c);
    }

    // The coefficients of the last sample, as the per-channel loop leaves them.
    band.g = first (g, numChannels - 1);
    band.gPlusR = first (gPlusR, numChannels - 1);
    band.h = first (h, numChannels - 1);
    band.r = first (damping, 0);
}

inline simd::Floats BandFilter::StereoKernel::clampedTarget (simd::Doubles target) const noexcept
{
    using namespace simd;
    return narrow (minimum (maximum (target, splat (10.0)), rateLimit));
}

inline simd::Floats BandFilter::StereoKernel::plainMovingTarget (simd::Doubles d) const noexcept
{
    using namespace simd;
    constexpr double a = magnetismScale;
    const Doubles base = d * sensitivity + splat (a);
    const Doubles l = base * base;
    return clampedTarget (cutoff + splat (0.99) * (cutoff * l / splat (a * a) - cutoff));
}

inline simd::Floats BandFilter::StereoKernel::plainWarpedGain (simd::Floats v) const noexcept
{
    using namespace simd;
    return narrow (FastMath::tanOf (widen (v) * splat (3.141592653589793) / rate));
}

inline simd::Floats BandFilter::StereoKernel::warpedGain (simd::Floats v) const noexcept
{
    using namespace simd;

    // The gain is kept to single precision, so a quicker road serves whenever it settles the
    // rounding: v (pi / rate) is within a few units in the last place of (v pi) / rate, the series
    // within 2^-42 of the tangent, and the full-range tangent within a few units of it too, so the
    // plain value lies within 2^-36 of the quick one. When everything in that interval rounds to
    // one single, the plain value does as well. Large angles (cutoffs above 8% of the rate) and
    // NaN take the plain road.
    const Doubles x = widen (v) * piOverRate;
    const Doubles t = FastMath::tanSmallOf (x);
    const Doubles spread = t * splat (0x1p-36);
    const Floats result = narrow (t);

    if (all (less (x, splat (0.25))) && same (narrow (t - spread), narrow (t + spread)))
        return result;

    return plainWarpedGain (v);
}

inline simd::Floats BandFilter::StereoKernel::movingTarget (simd::Doubles d) const noexcept
{
    using namespace simd;

    // The target is only kept to single precision, so the same expression multiplied out as a
    // polynomial in d, cutoff + (2 0.99 cutoff s / a) d + (0.99 cutoff s^2 / a^2) d^2 with
    // s the sensitivity, serves whenever it settles the rounding. For cutoff >= 1 and d >= 0 the
    // quick and the plain double results differ by at most a few hundred units in the last place
    // (every term is positive but cutoff l / a^2 - cutoff, which is at most 100 times the
    // target), far inside 2^-40 of the value. Rounding never decreases, so when both ends of that
    // interval around the quick value give the same single, and both lie strictly between the
    // clamping limits, the plain value gives that single too. Values at or beyond the limits,
    // infinite or NaN take the plain path.
    const Doubles quick = targetConstant + d * (targetLinear + targetSquare * d);
    const Doubles spread = quick * splat (0x1p-40);
    const Doubles low = quick - spread, high = quick + spread;
    const Floats result = narrow (quick); // the checks below stay off the critical path

    if (quickTarget && all (greater (low, splat (10.0))) && all (less (high, rateLimit)) && same (narrow (low), narrow (high)))
        return result;

    return plainMovingTarget (d);
}
