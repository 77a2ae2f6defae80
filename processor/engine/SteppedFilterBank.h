#pragma once

#include "processor/dsp/EnvelopeFollower.h"
#include "processor/engine/ArtefactPlayer.h"
#include "processor/engine/BandFilter.h"
#include "processor/engine/ClickNoiseExciter.h"
#include "processor/engine/EngineSettings.h"
#include "processor/engine/LFOGenerator.h"
#include "processor/engine/LaneEngine.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>

/** The sound of the product: eleven slots ("off" and ten resonant bands), one of which sounds at a
    time while all keep running, so that a band that is left rings out. The LFO and the envelope
    follower step the position sample by sample, and every step fires the click, the noise burst
    and a recorded switching sound of the slot that is left.

    Settings come in through one door, apply(); positions count -1 for off and 0 to 9 for the
    bands, and slot = position + 1. */
class SteppedFilterBank
{
public:
    static constexpr int numBands = LaneEngine::numBands;
    static constexpr int numSlots = LaneEngine::numSlots;

    using SlotGain = LaneEngine::SlotGain;

    static constexpr std::array<double, numSlots> slotLevels { 1.0, 1.1, 1.1, 1.1, 1.1, 1.1, 1.2, 1.4, 1.8, 2.1, 2.8 };
    static constexpr std::array<double, numBands> originalFrequencies { 70, 100, 150, 250, 500, 1000, 2000, 3000, 5000, 7500 };
    static constexpr std::array<double, numBands> measuredFrequencies { 99.5, 141, 192, 314, 527, 1000, 1700, 2200, 3300, 4100 };
    static constexpr std::array<double, numBands> baseQ { 4.15, 4.6, 4.7, 5.08, 5.1, 5.8, 5.2, 4.8, 4.5, 4.0 };
    static constexpr std::array<double, numBands> magnetismMaximum { 1000, 600, 400, 200, 100, 100, 100, 100, 100, 100 };

    SteppedFilterBank();

    /** Makes room for blocks of up to this many samples, so that a later prepare for no more
        (the audio thread's, when the oversampling changes) allocates nothing. */
    void reserve (int maximumBlockSize);

    /** Prepares every stage for the engine's rate; the envelope follower runs at it too, its
        amount starting over from full. Ends in reset(). Allocates only for blocks longer than
        any it has made room for. */
    void prepare (double newSampleRate, int maximumBlockSize);
    void reset() noexcept;

    /** Processes at most two channels and at most the prepared block size, in place. */
    void process (const juce::dsp::AudioBlock<float>& block) noexcept;

    /** The same sound rendered slot by slot through each stage's own process(): slower, kept as the
        reference that process() must match sample for sample. */
    void processReference (const juce::dsp::AudioBlock<float>& block) noexcept;

    /** The one way in for the settings. At a parameter update every setting is applied again, in
        the order the processor reads its parameters, as each setting's own rules want it (the
        envelope follower starts its amount ramp over, the silent slots' players take their level
        at once). When only the host's tempo moved, only the LFO rate is taken. */
    void apply (const EngineSettings& settings, EngineSettings::Change change = EngineSettings::Change::parameters) noexcept;

    /** Locks the LFO's phase to the host's time while it plays in sync. */
    void syncLfoPhase (double timeSeconds, double phaseOffset) noexcept { lfo.syncPhase (timeSeconds, phaseOffset); }

    void addSnippet (const juce::dsp::AudioBlock<const float>& block, double snippetRate);

    /** Clears the audio-driven state (band filters, envelope follower) where it holds a NaN or an
        infinity, so that one bad block cannot silence the engine for good. */
    void clearNonFiniteState() noexcept;

    /** Seeds every random source (sample-and-hold, noise bursts) so that tests can repeat a run. */
    void setRandomSeed (juce::int64 seed) noexcept;

    /** The position sounding now: written by the audio thread, read by the window on any other. */
    int currentPosition() const noexcept { return position.load (std::memory_order_relaxed); }
    /** The position "Filter Frequency" sets, which the LFO and the envelope move from. */
    int basePosition() const noexcept { return base; }

    double getSampleRate() const noexcept { return sampleRate; }
    const BandFilter& getBand (int band) const noexcept { return bands[(size_t) band]; }
    const ArtefactPlayer& getPlayer (int slot) const noexcept { return players[(size_t) slot]; }
    const SlotGain& getSlotGain (int slot) const noexcept { return slotGains[(size_t) slot]; }
    const LFOGenerator& getLfo() const noexcept { return lfo; }
    const EnvelopeFollower& getEnvelope() const noexcept { return envelope; }

private:
    template <typename RenderRun>
    void walk (const juce::dsp::AudioBlock<float>& block, RenderRun&& renderRun) noexcept;

    void setMode (bool original) noexcept;
    void setImpedance (float x) noexcept;
    void setMagnetism (float x) noexcept;
    void setDynamics (float x) noexcept;
    void setArtefacts (float exciterLevel, float playerLevel) noexcept;
    void setCharacter (float character) noexcept;
    void setExtraHighPass (bool on) noexcept;
    void setBasePosition (int newPosition) noexcept { base = juce::jlimit (-1, numBands - 1, newPosition); }
    void setLfoEnabled (bool on) noexcept { lfoEnabled = on; }
    void setEnvelopeEnabled (bool on) noexcept { envelopeEnabled = on; }
    void setLfoRate (double hz) noexcept { lfo.setFrequency (hz); }
    void setLfoAmount (float amount) noexcept { lfo.setAmount (amount); }

    void selectBand() noexcept;
    void fireArtefacts (int slot, int numChannels) noexcept;
    int modulatedPosition (float m) const noexcept;
    void processSegmentReference (const juce::dsp::AudioBlock<float>& block, int start, int length) noexcept;
    LaneEngine::Stages stages() noexcept { return { bands, exciters, players, slotGains }; }

    EnvelopeFollower envelope;
    LFOGenerator lfo;
    std::array<BandFilter, numBands> bands;
    std::array<ClickNoiseExciter, numSlots> exciters;
    std::array<ArtefactPlayer, numSlots> players;
    std::array<SlotGain, numSlots> slotGains;
    int base = -1;
    std::atomic<int> position { -1 };
    juce::AudioBuffer<float> inputCopy;
    juce::AudioBuffer<float> slotBuffer;
    bool lfoEnabled = false;
    bool envelopeEnabled = false;
    double sampleRate = 44100.0;
    LaneEngine laneEngine;
};
