#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <vector>

/** Oversamples one or two channels by 2^stages through a cascade of half-band polyphase allpass
    stages and brings them back down with a whole-sample latency.

    It gives exactly the samples that a juce::dsp::Oversampling<float> for two channels gives when
    built from the same stages (filterHalfBandPolyphaseIIR, integer latency on), block for block,
    including a block of one channel; zero stages pass the block through. It is faster because the
    two channels share one instruction stream, each stage's two allpass paths run side by side in
    the same registers, the allpass states stay in registers for a whole block and neighbouring
    stages run two at a time in one loop. Every lane does the same arithmetic in the same order as
    one channel of the JUCE stage does. */
class HalfBandOversampler
{
public:
    static constexpr int maximumStages = 4;

    /** Stages of 2x each, 0 to maximumStages, each designed with the given normalised transition
        widths and stop-band attenuations (in dB) up and down. Designs the filters: not for the
        audio thread. */
    HalfBandOversampler (int numStages, float transitionWidthUp, float stopbandDbUp,
                         float transitionWidthDown, float stopbandDbDown);

    /** Sizes the working buffers for blocks of up to the given number of samples before
        oversampling, works out the whole-sample latency's fractional delay and resets. Allocates. */
    void initProcessing (size_t maximumNumberOfSamplesBeforeOversampling);

    /** Silences every filter state, the fractional delay and the working buffers. */
    void reset() noexcept;

    /** Oversamples channels 0 and (when there) 1 of the block. The returned two-channel block is
        the oversampler's own: the caller may change it in place before processSamplesDown. Empty
        until initProcessing has run. */
    juce::dsp::AudioBlock<float> processSamplesUp (const juce::dsp::AudioBlock<const float>& inputBlock) noexcept;

    /** Brings the oversampled block back to the host rate into the given block of one or two
        channels, whose length is the length before oversampling. */
    void processSamplesDown (juce::dsp::AudioBlock<float>& outputBlock) noexcept;

    /** The latency at the host rate; a whole number once initProcessing has run. */
    float getLatencyInSamples() const noexcept { return uncompensatedLatency + fractionalDelay; }

    size_t getOversamplingFactor() const noexcept { return factor; }

    int getNumStages() const noexcept { return numStages; }

    /** One stage's pass over a block, and the kernels that run one stage or two neighbouring
        stages at once; both live in the source. */
    struct StageRun;
    struct StageKernels;

private:
    /** The allpass coefficients that every stage of one direction shares, four lanes per step of
        the cascade (direct path left and right, delayed path left and right), and the kernels
        chosen for its length. Each stage keeps its states in the same layout. */
    struct Cascade
    {
        std::vector<float> coefficients;
        std::vector<float> work; // the states while a cascade too long to unroll runs
        int steps = 0;
        bool odd = false; // the delayed path has one allpass fewer than the direct path
        const StageKernels* kernels = nullptr;
    };

    static Cascade design (float transitionWidth, float stopbandDb);
    static StageRun stageRun (Cascade& cascade, std::vector<float>& states, int stage, bool keepRight) noexcept;
    void applyFractionalDelay (float* left, float* right, int numSamples, bool keepRight) noexcept;

    int numStages = 0;
    size_t factor = 1;
    Cascade up, down;
    std::vector<float> upStates, downStates, downDelays; // per stage; a delay is the held delayed-path sample

    float uncompensatedLatency = 0.0f, fractionalDelay = 0.0f;
    bool delayOn = false;
    float delayAlpha = 0.0f;
    std::array<float, 2> delayPreviousInput {}, delayPreviousOutput {};

    bool ready = false;
    size_t maximumSamples = 0;
    std::vector<float> oversampled;                          // the last stage's output, one channel after the other
    std::array<std::vector<float>, maximumStages - 1> pairs; // the earlier stages' outputs, the two channels interleaved
    std::vector<float> scratch;                              // room for what a one-channel block must not write over
    std::array<float*, 2> oversampledChannels {};

    JUCE_DECLARE_NON_COPYABLE (HalfBandOversampler)
};
