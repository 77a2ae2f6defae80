#pragma once

#include "processor/Tarnwell.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <vector>

// Drives the processor the way a host does: bus layout, play head, prepare, parameter changes
// through the parameters themselves, and blocks of audio.
namespace harness
{
using Channels = std::vector<std::vector<float>>;

class TestPlayHead final : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        if (! hasPosition)
            return {};

        return info;
    }

    PositionInfo info;
    bool hasPosition = false;
};

class Host
{
public:
    Host (int numInputs, int numOutputs, double rate, int maximumBlockSize)
        : inputs (numInputs), outputs (numOutputs), sampleRate (rate), blockSize (maximumBlockSize)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (numInputs));
        layout.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (numOutputs));
        processor->setBusesLayout (layout);
        processor->setPlayHead (&playHead);
        processor->setRateAndBufferSizeDetails (rate, maximumBlockSize);
    }

    ~Host() { processor->setPlayHead (nullptr); }

    void prepare() { processor->prepareToPlay (sampleRate, blockSize); }

    /** Sets a parameter by its normalised value, as a host does. */
    static void set (juce::AudioProcessorParameter* parameter, float normalised) { parameter->setValueNotifyingHost (normalised); }

    void setChoice (juce::AudioProcessorParameter* parameter, int index, int numChoices)
    {
        set (parameter, (float) index / (float) (numChoices - 1));
    }

    /** A quiet, plain set-up: no switching sounds, no soft clip, no extra high-pass. */
    void setNeutral()
    {
        set (processor->filterArtefacts, 0.0f);
        set (processor->softClip, 0.0f);
        set (processor->extraHP, 0.0f);
        set (processor->filterMagnetism, 0.0f);
        set (processor->filterCharacter, 0.0f);
    }

    /** Processes the input in blocks of the given size (0: random sizes from 1 to the maximum);
        returns the output channels. */
    Channels process (const Channels& input, int size = -1, juce::int64 seed = 1)
    {
        std::vector<int> sizes;

        if (size != 0)
        {
            sizes.push_back (size > 0 ? size : blockSize);
        }
        else
        {
            juce::Random random (seed);

            for (size_t total = 0; total < input[0].size(); total += (size_t) sizes.back())
                sizes.push_back (1 + random.nextInt (blockSize));
        }

        return process (input, sizes, {});
    }

    /** A parameter change that takes effect at a sample of the signal. */
    struct TimedChange
    {
        juce::int64 at;
        juce::AudioProcessorParameter* parameter;
        float normalised;
    };

    /** Sets the play head for the piece of a block that starts this many samples into it. */
    using PositionAt = std::function<void (juce::int64 blockStart, int offset, juce::AudioPlayHead::PositionInfo& info)>;

    /** Processes in blocks of the given sizes (repeated as needed), the way a sample-exact host
        does: a block is rendered in pieces that end where the next change takes effect. */
    Channels process (const Channels& input, const std::vector<int>& sizes, const std::vector<TimedChange>& changes,
                      const PositionAt& positionAt = {})
    {
        const auto length = (juce::int64) input[0].size();
        const int bufferChannels = juce::jmax (inputs, outputs);
        Channels out ((size_t) outputs, std::vector<float> ((size_t) length));
        juce::MidiBuffer midi;
        size_t nextChange = 0, block = 0;

        for (juce::int64 start = 0; start < length; ++block)
        {
            const auto n = (int) juce::jmin (length - start, (juce::int64) sizes[block % sizes.size()]);
            juce::AudioBuffer<float> buffer (bufferChannels, n);

            for (int ch = 0; ch < bufferChannels; ++ch)
                for (int i = 0; i < n; ++i)
                    buffer.setSample (ch, i, ch < inputs ? input[(size_t) ch][(size_t) (start + i)] : 777.0f);

            for (int piece = 0; piece < n;)
            {
                for (; nextChange < changes.size() && changes[nextChange].at <= start + piece; ++nextChange)
                    changes[nextChange].parameter->setValue (changes[nextChange].normalised);

                const auto end = nextChange < changes.size() ? (int) juce::jmin ((juce::int64) n, changes[nextChange].at - start) : n;

                if (positionAt)
                {
                    playHead.hasPosition = true;
                    playHead.info = {};
                    positionAt (start, piece, playHead.info);
                }

                juce::AudioBuffer<float> part (buffer.getArrayOfWritePointers(), bufferChannels, piece, end - piece);

                if (bypassedByHost)
                    processor->processBlockBypassed (part, midi);
                else
                    processor->processBlock (part, midi);
                piece = end;
            }

            for (int ch = 0; ch < outputs; ++ch)
                for (int i = 0; i < n; ++i)
                    out[(size_t) ch][(size_t) (start + i)] = buffer.getSample (ch, i);

            start += n;
        }

        return out;
    }

    /** The parameter with this name. */
    juce::AudioProcessorParameter* parameter (const juce::String& name) const
    {
        for (auto* p : processor->getParameters())
            if (p->getName (100) == name)
                return p;

        return nullptr;
    }

    std::unique_ptr<Tarnwell> processor = std::make_unique<Tarnwell>();
    TestPlayHead playHead;
    /** Whether the host bypasses the plug-in itself (its blocks then go to processBlockBypassed). */
    bool bypassedByHost = false;
    int inputs, outputs;
    double sampleRate;
    int blockSize;
};
} // namespace harness
