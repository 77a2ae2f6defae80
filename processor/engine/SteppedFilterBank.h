#pragma once

#include "processor/engine/ArtefactPlayer.h"
#include "processor/engine/BandFilter.h"
#include "processor/engine/ClickNoiseExciter.h"
#include "processor/dsp/EnvelopeFollower.h"
#include "processor/engine/LFOGenerator.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>

/** The sound of the product: eleven slots ("off" and ten resonant bands), one of which sounds at a
    time while all keep running, so that a band that is left rings out. The LFO and the envelope
    follower step the position sample by sample, and every step fires the click, the noise burst
    and a recorded switching sound of the slot that is left. */
class SteppedFilterBank
{
public:
    static constexpr int numBands = 10;
    static constexpr int numSlots = numBands + 1;

    static constexpr std::array<double, numSlots> slotLevels { 1.0, 1.1, 1.1, 1.1, 1.1, 1.1, 1.2, 1.4, 1.8, 2.1, 2.8 };
    static constexpr std::array<double, numBands> originalFrequencies { 70, 100, 150, 250, 500, 1000, 2000, 3000, 5000, 7500 };
    static constexpr std::array<double, numBands> measuredFrequencies { 99.5, 141, 192, 314, 527, 1000, 1700, 2200, 3300, 4100 };
    static constexpr std::array<double, numBands> baseQ { 4.15, 4.6, 4.7, 5.08, 5.1, 5.8, 5.2, 4.8, 4.5, 4.0 };
    static constexpr std::array<double, numBands> magnetismMaximum { 1000, 600, 400, 200, 100, 100, 100, 100, 100, 100 };

    SteppedFilterBank();

    void prepare (double newSampleRate, int maximumBlockSize);
    void reset() noexcept;

    /** Processes at most two channels and at most the prepared block size, in place. */
    void process (const juce::dsp::AudioBlock<float>& block) noexcept;

    /** The same sound rendered slot by slot through each stage's own process(): slower, kept as the
        reference that process() must match sample for sample. */
    void processReference (const juce::dsp::AudioBlock<float>& block) noexcept;

    void setMode (bool original) noexcept;
    void setImpedance (float x) noexcept;
    void setMagnetism (float x) noexcept;
    void setDynamics (float x) noexcept;
    void setArtefacts (float exciterLevel, float playerLevel) noexcept;
    void setCharacter (float character) noexcept;
    void setExtraHighPass (bool on) noexcept;
    void setBasePosition (int position) noexcept { basePosition = juce::jlimit (-1, numBands - 1, position); }
    void setLfoEnabled (bool on) noexcept { lfoEnabled = on; }
    void setEnvelopeEnabled (bool on) noexcept { envelopeEnabled = on; }
    void setLfoRate (float hz) noexcept;
    void setLfoAmount (float amount) noexcept { lfo.setAmount (amount); }

    void addSnippet (const juce::dsp::AudioBlock<const float>& block, double snippetRate);

    /** Clears the audio-driven state (band filters, envelope follower) where it holds a NaN or an
        infinity, so that one bad block cannot silence the engine for good. */
    void clearNonFiniteState() noexcept;

    /** Seeds every random source (sample-and-hold, noise bursts) so that tests can repeat a run. */
    void setRandomSeed (juce::int64 seed) noexcept;

    int getCurrentPosition() const noexcept { return currentPosition.load (std::memory_order_relaxed); }

    float freeLfoRate = 1.0f;
    EnvelopeFollower envelope;
    LFOGenerator lfo;
    std::array<BandFilter, numBands> bands;
    std::array<ClickNoiseExciter, numSlots> exciters;
    std::array<ArtefactPlayer, numSlots> players;
    std::array<juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>, numSlots> slotGains;
    int basePosition = -1;
    std::atomic<int> currentPosition { -1 };
    juce::AudioBuffer<float> inputCopy;
    juce::AudioBuffer<float> slotBuffer;
    bool lfoEnabled = false;
    bool envelopeEnabled = false;
    double sampleRate = 44100.0;

private:
    template <typename RenderRun>
    void walk (const juce::dsp::AudioBlock<float>& block, RenderRun&& renderRun) noexcept;

    void selectBand() noexcept;
    void fireArtefacts (int slot, int numChannels) noexcept;
    int modulatedPosition (float m) const noexcept;
    void processSegmentReference (const juce::dsp::AudioBlock<float>& block, int start, int length) noexcept;
    void processSegment (const juce::dsp::AudioBlock<float>& block, int start, int length) noexcept;

    static constexpr int laneCount = 24; // (slot, channel) pairs, padded to whole vectors
    static constexpr int chunkLength = 64;

    struct alignas (16) Lanes
    {
        float v[laneCount];
    };

    void renderChunk (const juce::dsp::AudioBlock<float>& block, int start, int runOffset, int length, int numChannels,
                      const std::array<bool, numSlots>& playerSounds, const std::array<bool, numBands>& scalarBand) noexcept;

    // Lane coefficients and states of the fast form, rebuilt at the start of every run.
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
