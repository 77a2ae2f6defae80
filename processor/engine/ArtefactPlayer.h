#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>

/** Plays one of the recorded switching sounds, chosen at random, resampled to the engine's rate
    and added into the signal at a ramped gain. */
class ArtefactPlayer
{
public:
    using Gain = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

    ArtefactPlayer() = default;

    void addSnippet (const juce::dsp::AudioBlock<const float>& block, double snippetRate, float snippetGain);
    /** Makes room for blocks of up to this many samples; a later prepare for no more
        allocates nothing. */
    void reserve (int maximumBlockSize);
    void prepare (double newSampleRate, int maximumBlockSize);
    void reset() noexcept;

    /** Starts a recording chosen at random, every one equally likely. */
    void triggerSnippet() noexcept;
    /** Starts the given recording; the random choice above ends here too. */
    void startSnippet (int index) noexcept;

    void setGain (float newGain, bool immediate) noexcept;

    /** Adds the playing recording into the block (at most two channels). */
    void process (const juce::dsp::AudioBlock<float>& block) noexcept;

    /** Renders what process() would add into the first channels of the scratch buffer and
        returns true, or returns false when nothing plays. */
    bool render (int numChannels, int numSamples) noexcept;

    bool isPlaying() const noexcept { return playing.load(); }
    int getNumSnippets() const noexcept { return snippets.size(); }

    juce::OwnedArray<juce::AudioBuffer<float>> snippets;
    juce::Array<double> snippetRates;
    std::array<juce::LinearInterpolator, 2> interpolators;
    Gain gain;
    juce::AudioBuffer<float> scratch;
    int snippetIndex = -1;
    int position = -1;
    std::atomic<bool> playing { false };
    double sampleRate = 44100.0;

private:
    // The interpolators keep their sub-sample position private; we follow it with the same arithmetic.
    std::array<double, 2> subSamplePosition { 1.0, 1.0 };
};
