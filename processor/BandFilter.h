#pragma once

#include "processor/FastMath.h"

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

    /** 250 / (2 pi): the removed signal's size is measured against this. */
    static constexpr double magnetismScale = 39.788735751313816;

private:
    template <size_t numChannels>
    void processChannels (const juce::dsp::AudioBlock<float>& block, int numSamples) noexcept;
};
