#pragma once

#include "processor/FastMath.h"
#include "processor/LanePair.h"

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
    void updateCoefficients() noexcept;
    void updateDynamicsCoefficient() noexcept;

    void process (const juce::dsp::AudioBlock<float>& block) noexcept;

    /** True when every state of the band holds a finite number. */
    bool hasFiniteState() const noexcept;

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

    /** The moving band's work for one sample of both channels at once: the two channels share one
        instruction stream, so its long chain (the cutoff depends on the previous output) is paid
        once. Each lane computes exactly what one channel's own loop would. */
    class StereoKernel
    {
    public:
        explicit StereoKernel (const BandFilter& band) noexcept;

        /** One sample of both channels in, both outputs (after the extra high-pass) out. */
        lanepair::Floats step (lanepair::Floats x) noexcept;

        /** Writes the states of the first numChannels lanes, and the coefficients, back. */
        void store (BandFilter& band, int numChannels) const noexcept;

    private:
        lanepair::Floats z1, z2, inPrev, outPrev, z, highPass;
        lanepair::Floats g, gPlusR, h;
        const lanepair::Floats dynamicsCoefficient, damping, character, highPassCoefficient, one;
        const lanepair::Doubles sensitivity, cutoff, rateLimit, rate;
        const bool saturate, extraHighPass;
    };

    /** 250 / (2 pi): the removed signal's size is measured against this. */
    static constexpr double magnetismScale = 39.788735751313816;

private:
    template <size_t numChannels>
    void processChannels (const juce::dsp::AudioBlock<float>& block, int numSamples) noexcept;
};
