#pragma once

#include "processor/TarnwellParameters.h"
#include "processor/dsp/HalfBandOversampler.h"
#include "processor/dsp/LatencyDelay.h"
#include "processor/engine/SoftClipper.h"
#include "processor/engine/SteppedFilterBank.h"

#include <atomic>

/** The processor's work on the audio thread and its preparation for it: the host's timeline, the
    parameter updates, the routing of mono and stereo, and the chain around the oversampled
    engine. */
class TarnwellAudioPath : public TarnwellParameters
{
public:
    void prepareToPlay (double newSampleRate, int maximumBlockSize) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    /** A host's own bypass (a format's bypass switch, apart from "Bypass"): crossfades to the
        input delayed by the reported latency and back, exactly as "Bypass" does, so that a
        compensated track stays in time. The chain keeps taking parameter and "Oversampling"
        changes (the new latency is reported at once) and keeps its delays filled with the
        input, so that the block after the host's bypass ends crossfades back cleanly. */
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    /** The host's reset: the engine, the soft clipper and the dry delays start afresh. */
    void reset() override;

    /** The chain on two channels of at most the prepared block size: dry copy and delay, preset
        fade, input gain, the oversampled engine, mix, output gain, soft clipper, bypass crossfade. */
    void processStereo (juce::AudioBuffer<float>& buffer, int numSamples) noexcept;

    /** Hands every parameter to the engine (through its one door) and to the bypass switch. */
    void updateParameters() noexcept;

    /** The latency the audio has from the next block on, once prepared: that of the chosen
        "Oversampling", which a choice made or loaded since the last block takes up there. For
        a host that reads the latency before the block that takes a loaded choice up. Reads only
        what the prepare step fixed, so any thread but the one preparing may ask. */
    int latencyOfChosenOversampling() const noexcept;

    SteppedFilterBank engine;
    SoftClipper softClipper;
    juce::OwnedArray<HalfBandOversampler> oversamplers;
    /** Delays the dry copy by the main oversampler's latency, to meet the processed signal at
        the mix. */
    LatencyDelay dryDelay;
    /** Then by the soft clipper's, to meet it again at the bypass crossfade. */
    LatencyDelay clipperDelay { 256 };
    /** The oversampler in use: set by the prepare step, read by the Options menu's ticks. */
    std::atomic<int> oversamplingIndex { 0 };

    /** Stands the engine aside (the oversampled block passes unchanged): only benchmarks clear
        it, to measure the floor of the chain around the engine. */
    bool runEngine = true;

protected:
    TarnwellAudioPath() = default;

private:
    /** The part of the prepare step that a new "Oversampling" choice runs again at the start of
        the audio thread's next block: it picks that choice's oversamplers (readied by
        prepareToPlay), reports their latency, prepares the engine for the new rate and resets.
        Allocates nothing; the preset-change fade runs on, so that a preset's dip is kept. */
    void prepareForOversampling();

    /** What an oversampling choice delays the audio by: the main oversampler's latency, where the
        dry copy meets the processed signal at the mix, and the soft clipper's, which it adds
        before the bypass crossfade. Fixed once prepared. */
    struct OversamplingLatency
    {
        int main = 0;
        int clipper = 0;
    };

    OversamplingLatency latencyOf (int oversamplerIndex) const noexcept;
    /** The oversampler "Oversampling" asks for. */
    int chosenOversampler() const noexcept;
    /** Resets the engine and the soft clipper's oversampler in use. */
    void resetProcessing();
    /** Empties the dry delays (prepareToPlay and the host's reset, never an "Oversampling" change). */
    void forgetDryAudio() noexcept;

    /** The work of both of the host's calls; bypassedByHost tells which one it was. */
    void processWholeBlock (juce::AudioBuffer<float>& buffer, bool bypassedByHost);
    /** The internal bypass is engaged by "Bypass" off or by the host's own bypass. */
    bool isBypassWanted() const noexcept;

    void followHostTimeline() noexcept;
    void route (juce::AudioBuffer<float>& buffer, int start, int numSamples) noexcept;
    void recoverFromNonFiniteOutput (juce::AudioBuffer<float>& buffer, int numSamples) noexcept;

    /** What the parameters last asked of the engine, with the LFO rate the host's tempo last gave
        a synced LFO. */
    EngineSettings engineSettings;

    /** Whether the host's last block was a bypassed one. Audio thread. */
    bool hostBypassed = false;

    JUCE_DECLARE_NON_COPYABLE (TarnwellAudioPath)
};
