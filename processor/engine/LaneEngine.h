#pragma once

#include "processor/engine/ArtefactPlayer.h"
#include "processor/engine/BandFilter.h"
#include "processor/engine/ClickNoiseExciter.h"

#include <juce_dsp/juce_dsp.h>

#include <array>

/** The stepped filter's fast form. Every (slot, channel) pair is a lane; the linear band filters,
    the extra high-passes and both exciter filters of all lanes run side by side in vector
    registers, with exactly the arithmetic of the stages' own process() calls. A band that moves
    its cutoff or saturates runs through its own code and enters its lane as a finished signal;
    slot 0 and such bands see identity coefficients in the vector part.

    The stages stay the engine's: a run loads their coefficients and states into the lanes and
    stores the states back when it ends. */
class LaneEngine
{
public:
    static constexpr int numBands = 10;
    static constexpr int numSlots = numBands + 1;

    using SlotGain = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

    /** The engine's stages, slot by slot: band k is slot k + 1. */
    struct Stages
    {
        std::array<BandFilter, numBands>& bands;
        std::array<ClickNoiseExciter, numSlots>& exciters;
        std::array<ArtefactPlayer, numSlots>& players;
        std::array<SlotGain, numSlots>& slotGains;
    };

    LaneEngine();

    /** Sizes the room for the bands that run through their own code. Allocates. */
    void prepare();

    /** Renders samples start to start + length - 1 of the block (at most two channels) in place:
        the sum over the slots of each band of the gained input plus the slot's artefacts, sample
        for sample what the stages' own process() calls give. */
    void render (const juce::dsp::AudioBlock<float>& block, int start, int length, Stages stages) noexcept;

private:
    static constexpr int laneCount = 24; // (slot, channel) pairs, padded to whole vectors
    static constexpr int chunkLength = 64;

    struct alignas (16) Lanes
    {
        float v[laneCount];
    };

    /** The run's length decides where the second channel's noise source starts. */
    void loadLanes (Stages stages, const std::array<bool, numBands>& scalarBands, int length) noexcept;
    void storeLanes (Stages stages, const std::array<bool, numBands>& scalarBands, int numChannels) noexcept;
    void renderChunk (const juce::dsp::AudioBlock<float>& block, int start, int runOffset, int length, int numChannels,
                      Stages stages, const std::array<bool, numSlots>& playerSounds,
                      const std::array<bool, numBands>& scalarBands) noexcept;

    // Lane coefficients and states, loaded at the start of every run and stored at its end.
    Lanes bandG {}, bandGPlusR {}, bandH {}, bandS1 {}, bandS2 {}, highPassG {}, highPassS {}, lastIn {}, lastOut {};
    Lanes clickG {}, clickGPlusR {}, clickH {}, clickR {}, clickS1 {}, clickS2 {};
    Lanes noiseG {}, noiseGPlusR {}, noiseH {}, noiseR {}, noiseS1 {}, noiseS2 {};
    std::array<Lanes, chunkLength> laneInput {}, clickInput {}, noiseInput {}, exciterGain {}, laneOutput {};
    Lanes standingExciterGain {};
    bool exciterGainRowsStanding = false;
    std::array<std::array<float, chunkLength>, numSlots> chunkGains {};
    juce::AudioBuffer<float> scalarBandBuffer;
    std::array<std::array<juce::Random, 2>, numSlots> noiseSources;
};
