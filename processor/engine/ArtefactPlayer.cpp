/*
 * Stores stereo copies of recordings with their sample rates and plays one back into the signal.
 * triggerSnippet or startSnippet picks a recording and sets the atomic playing flag. render then
 * fills the scratch buffer with the next block of it, either copied directly or resampled through
 * two linear interpolators, and applies the ramped gain. process adds that scratch into the
 * caller's block. prepare has to run before render, since render writes into scratch without
 * checking its size.
 */
#include "processor/engine/ArtefactPlayer.h"

#include <cmath>

// Every recording is kept as two channels. A block with no channels gives a silent buffer of the
// same length, and the gain is applied once here rather than during playback.
void ArtefactPlayer::addSnippet (const juce::dsp::AudioBlock<const float>& block, double snippetRate, float snippetGain)
{
    const auto length = (int) block.getNumSamples();
    auto* copy = new juce::AudioBuffer<float> (2, length);

    if (block.getNumChannels() == 0)
    {
        copy->clear();
    }
    else
    {
        copy->copyFrom (0, 0, block.getChannelPointer (0), length);
        // A mono source is duplicated into both channels.
        copy->copyFrom (1, 0, block.getChannelPointer (block.getNumChannels() > 1 ? 1 : 0), length);
    }

    if (snippetGain != 1.0f)
        copy->applyGain (snippetGain);

    snippets.add (copy);
    snippetRates.add (snippetRate);
}

void ArtefactPlayer::reserve (int maximumBlockSize)
{
    // Only ever grows the buffer, so shrinking requests keep the existing allocation.
    if (maximumBlockSize > scratch.getNumSamples())
        scratch.setSize (2, maximumBlockSize, false, false, true);
}

void ArtefactPlayer::prepare (double newSampleRate, int maximumBlockSize)
{
    sampleRate = newSampleRate;
    // At least one sample, so a zero block size still leaves a valid buffer.
    scratch.setSize (2, juce::jmax (1, maximumBlockSize), false, false, true);
    reset();
}

void ArtefactPlayer::reset() noexcept
{
    for (auto& interpolator : interpolators)
        interpolator.reset();

    // Matches the position a reset interpolator starts from, so the tracking in render stays in
    // step with it.
    subSamplePosition = { 1.0, 1.0 };
    snippetIndex = -1;
    position = -1;
    playing.exchange (false);
    // Starts a 5 ms linear ramp for later gain changes.
    gain.reset (sampleRate, 0.005);
}

void ArtefactPlayer::triggerSnippet() noexcept
{
    if (snippets.isEmpty())
        return;

    juce::Random random;
    random.setSeedRandomly();
    // nextInt (n) returns 0 to n - 1, and the early return above keeps n from being zero.
    startSnippet (random.nextInt (snippets.size()));
}

void ArtefactPlayer::startSnippet (int index) noexcept
{
    // An out-of-range index is ignored and leaves any current playback running.
    if (! juce::isPositiveAndBelow (index, snippets.size()))
        return;

    position = 0;
    snippetIndex = index;
    playing.exchange (true);
}

void ArtefactPlayer::setGain (float newGain, bool immediate) noexcept
{
    gain.setTargetValue (newGain);

    if (immediate)
        gain.setCurrentAndTargetValue (newGain);
}

bool ArtefactPlayer::render (int numChannels, int numSamples) noexcept
{
    if (! playing.load())
        return false;

    // Only two channels of scratch and of each recording are ever used.
    numChannels = juce::jmin (numChannels, 2);
    const auto& recording = *snippets.getUnchecked (snippetIndex);
    const auto length = recording.getNumSamples();
    const auto recordingRate = snippetRates.getUnchecked (snippetIndex);

    for (int ch = 0; ch < numChannels; ++ch)
        scratch.clear (ch, 0, numSamples);

    if (recordingRate == sampleRate)
    {
        // Copies no more than the recording has left. For example, length 1000, position 900 and a
        // 256-sample block copy 100 samples, and the remaining 156 stay zero.
        const auto count = juce::jmin (length - position, numSamples);

        for (int ch = 0; ch < numChannels; ++ch)
            scratch.addFrom (ch, 0, recording, juce::jmin (ch, recording.getNumChannels() - 1), position, count);

        position += count;
    }
    else
    {
        // Recording samples consumed per output sample. For example, 48000 / 44100 is about 1.088.
        const double ratio = recordingRate / sampleRate;
        int needed = 0;

        // Steps a sub-sample position over n outputs as the interpolator does; returns how many
        // recording samples they consume.
        const auto follow = [ratio] (double& pos, int n)
        {
            int consumed = 0;

            for (int i = 0; i < n; ++i)
            {
                // Before each output, whole samples are consumed until the position falls below 1,
                // exactly as the interpolator steps.
                while (pos >= 1.0)
                {
                    pos -= 1.0;
                    ++consumed;
                }

                pos += ratio;
            }

            return consumed;
        };

        for (int ch = 0; ch < numChannels; ++ch)
        {
            // How many recording samples do numSamples outputs consume from here?
            double pos = subSamplePosition[(size_t) ch];
            needed = follow (pos, numSamples);

            const int left = length - position;
            int outputs = numSamples;

            // The recording runs out within this block, so only floor (left / ratio) outputs are
            // produced. For example, left = 100 with ratio 1.088 gives 91.
            if (needed >= left)
            {
                needed = left;
                outputs = (int) std::floor ((double) left / ratio);
            }

            if (needed > 0)
            {
                const auto sourceChannel = ch < recording.getNumChannels() ? ch : 0;
                // The bounded form feeds zeros rather than reading past the end of the recording.
                interpolators[(size_t) ch].processAdding (ratio, recording.getReadPointer (sourceChannel, position),
                                                          scratch.getWritePointer (ch), outputs, left, 0, 1.0f);

                // Where the recording ends within the block, the interpolator took outputs steps.
                if (outputs != numSamples)
                {
                    // Re-traces from the saved position over the shorter run, so the stored
                    // position matches where the interpolator actually stopped.
                    pos = subSamplePosition[(size_t) ch];
                    follow (pos, outputs);
                }

                subSamplePosition[(size_t) ch] = pos;
            }
        }

        // Both channels start from equal positions and follow the same steps, so the count left by
        // the last channel holds for both.
        position += needed;
    }

    // Once the recording is used up, playback stops, but this final partial block is still
    // returned.
    if (position >= length)
    {
        snippetIndex = -1;
        position = -1;
        playing.exchange (false);
    }

    // Multiplying by the smoothed value advances its ramp one step per sample.
    juce::dsp::AudioBlock<float> (scratch).getSubsetChannelBlock (0, (size_t) numChannels)
        .getSubBlock (0, (size_t) numSamples)
        .multiplyBy (gain);
    return true;
}

void ArtefactPlayer::process (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto numChannels = (int) juce::jmin ((size_t) 2, block.getNumChannels());
    const auto numSamples = (int) block.getNumSamples();

    // When nothing is playing, the block is left untouched.
    if (! render (numChannels, numSamples))
        return;

    for (int ch = 0; ch < numChannels; ++ch)
        juce::FloatVectorOperations::add (block.getChannelPointer ((size_t) ch), scratch.getReadPointer (ch), numSamples);
}
