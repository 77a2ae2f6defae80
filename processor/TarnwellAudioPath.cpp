#include "processor/TarnwellAudioPath.h"

#include "processor/dsp/Oversamplers.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

void TarnwellAudioPath::prepareToPlay (double newSampleRate, int maximumBlockSize)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    blockSize = maximumBlockSize >= 1 ? maximumBlockSize : 256;

    monoBuffer.setSize (2, blockSize, false, false, true);
    dryBuffer.setSize (2, blockSize, false, false, true);

    // Every oversampling choice is readied here, the engine's room sized for the largest, so
    // that a change of choice on the audio thread only picks, resets and reports.
    for (auto* oversampler : oversamplers)
        oversampler->initProcessing ((size_t) blockSize);

    softClipper.prepare ((size_t) blockSize);
    engine.reserve (blockSize << (Oversamplers::count - 1));

    preparePresetFade (sampleRate);
    prepareForOversampling();
    forgetDryAudio();
}

void TarnwellAudioPath::prepareForOversampling()
{
    // Every smoother restarts at the rate, standing at its target.
    for (auto* parameter : smoothedFloats)
    {
        parameter->syncSmoother();
        parameter->smoother.reset (sampleRate, 0.01);
    }

    for (auto* parameter : smoothedBools)
    {
        parameter->syncSmoother();
        parameter->smoother.reset (sampleRate, 0.01);
    }

    bypassFader.prepare (sampleRate, 25.0);

    const int index = chosenOversampler();
    oversamplingIndex = index;
    const int factor = 1 << index;
    auto& mainOversampler = *oversamplers.getUnchecked (index);
    mainOversampler.reset();
    softClipper.useOversampler (index);

    // The dry copy waits for both oversamplers too, so that the bypassed output keeps the
    // latency the host is told.
    const auto latency = latencyOf (index);
    setLatencySamples (latency.main + latency.clipper);
    dryDelay.setTargetDelay (latency.main);
    clipperDelay.setTargetDelay (latency.clipper);

    engine.prepare (sampleRate * factor, blockSize * factor);

    updateParameters();
    resetProcessing();

    parametersChanged.exchange (false);
    rePrepare.exchange (false);
}

TarnwellAudioPath::OversamplingLatency TarnwellAudioPath::latencyOf (int oversamplerIndex) const noexcept
{
    return { juce::roundToInt (oversamplers.getUnchecked (oversamplerIndex)->getLatencyInSamples()),
             juce::roundToInt (softClipper.getOversampler (oversamplerIndex).getLatencyInSamples()) };
}

int TarnwellAudioPath::chosenOversampler() const noexcept
{
    return juce::jlimit (0, Oversamplers::count - 1, oversampling->getIndex());
}

int TarnwellAudioPath::latencyOfChosenOversampling() const noexcept
{
    const auto latency = latencyOf (chosenOversampler());
    return latency.main + latency.clipper;
}

void TarnwellAudioPath::reset()
{
    resetProcessing();
    forgetDryAudio();
}

void TarnwellAudioPath::resetProcessing()
{
    engine.reset();
    softClipper.current().reset();
}

void TarnwellAudioPath::forgetDryAudio() noexcept
{
    // A host's new start (activation, or its reset after a jump) plays nothing of the audio
    // before it. An "Oversampling" change keeps the dry audio: its delay glides to the new
    // latency without a gap.
    dryDelay.clear();
    clipperDelay.clear();
}

void TarnwellAudioPath::updateParameters() noexcept
{
    readEngineSettings (engineSettings);
    engine.apply (engineSettings);

    setBypassed (isBypassWanted());
}

bool TarnwellAudioPath::isBypassWanted() const noexcept
{
    // "Bypass" is a power switch: off engages the internal bypass, and so does the host's own.
    return bypass->get() < 0.5f || hostBypassed;
}

void TarnwellAudioPath::followHostTimeline() noexcept
{
    double bpm = 120.0, seconds = 0.0;
    int numerator = 4, denominator = 4;
    bool playing = false;

    if (auto* playHead = getPlayHead())
    {
        if (const auto position = playHead->getPosition())
        {
            playing = position->getIsPlaying();

            if (const auto hostBpm = position->getBpm(); hostBpm.hasValue() && *hostBpm > 0.0 && std::isfinite (*hostBpm))
                bpm = *hostBpm;

            if (const auto time = position->getTimeInSeconds(); time.hasValue() && std::isfinite (*time))
                seconds = *time;

            // A signature with a zero or negative part would give no bar length at all.
            if (const auto signature = position->getTimeSignature(); signature.hasValue()
                                                                     && signature->numerator > 0 && signature->denominator > 0)
            {
                numerator = signature->numerator;
                denominator = signature->denominator;
            }
        }
    }

    if (! isLfoSynced())
        return;

    // The tempo moves a synced LFO's rate from block to block.
    engineSettings.lfoRate = syncedLfoRate (bpm, numerator, denominator);
    engine.apply (engineSettings, EngineSettings::Change::tempo);

    if (playing)
        engine.syncLfoPhase (seconds, lfoPhaseOffset());
}

void TarnwellAudioPath::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processWholeBlock (buffer, false);
}

void TarnwellAudioPath::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processWholeBlock (buffer, true);
}

void TarnwellAudioPath::processWholeBlock (juce::AudioBuffer<float>& buffer, bool bypassedByHost)
{
    juce::ScopedNoDenormals noDenormals;

    const auto numInputs = getTotalNumInputChannels();
    const auto numSamples = buffer.getNumSamples();

    // Outputs without an input carry whatever the host left there.
    for (auto channel = juce::jmin (numInputs, 2); channel < buffer.getNumChannels(); ++channel)
        buffer.clear (channel, 0, numSamples);

    followHostTimeline();

    // The host's bypass starts or ends with the block it comes with, as "Bypass" does.
    const auto hostBypassChanged = std::exchange (hostBypassed, bypassedByHost) != bypassedByHost;

    if (parametersChanged.exchange (false))
    {
        for (auto* parameter : smoothedFloats)
            parameter->syncSmoother();

        for (auto* parameter : smoothedBools)
            parameter->syncSmoother();

        updateParameters();
    }
    else if (hostBypassChanged)
    {
        setBypassed (isBypassWanted());
    }

    // Hosts prepare before they process; until then there are no working buffers to use.
    if (dryBuffer.getNumChannels() < 2)
        return;

    // A new "Oversampling" choice: what the host's prepare readied is picked, without allocating.
    if (rePrepare.exchange (false))
        prepareForOversampling();

    // A block longer than the prepared size is processed in pieces that fit the buffers.
    for (int start = 0; start < numSamples; start += blockSize)
        route (buffer, start, juce::jmin (blockSize, numSamples - start));
}

void TarnwellAudioPath::route (juce::AudioBuffer<float>& buffer, int start, int numSamples) noexcept
{
    const auto numInputs = getTotalNumInputChannels();
    const auto numOutputs = getTotalNumOutputChannels();

    if (numInputs == 2 && numOutputs == 2 && buffer.getNumChannels() >= 2)
    {
        juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), 2, start, numSamples);
        processStereo (piece, numSamples);
    }
    else if (numInputs == 1 && buffer.getNumChannels() >= 1)
    {
        monoBuffer.copyFrom (0, 0, buffer, 0, start, numSamples);
        monoBuffer.copyFrom (1, 0, buffer, 0, start, numSamples);
        processStereo (monoBuffer, numSamples);
        buffer.copyFrom (0, start, monoBuffer, 0, 0, numSamples);

        if (numOutputs == 2 && buffer.getNumChannels() >= 2)
            buffer.copyFrom (1, start, monoBuffer, 1, 0, numSamples);
    }
}

void TarnwellAudioPath::processStereo (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    juce::ScopedNoDenormals noDenormals;

    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);
    auto* dryLeft = dryBuffer.getWritePointer (0);
    auto* dryRight = dryBuffer.getWritePointer (1);

    if (fullyBypassed)
    {
        dryBuffer.clear();
        dryDelay.process (left, right, numSamples);
        clipperDelay.process (left, right, numSamples);
        return;
    }

    dryBuffer.copyFrom (0, 0, left, numSamples);
    dryBuffer.copyFrom (1, 0, right, numSamples);
    dryDelay.process (dryLeft, dryRight, numSamples);

    applyPresetFade (left, right, numSamples);
    input->applyGain (left, right, numSamples);

    auto block = juce::dsp::AudioBlock<float> (buffer).getSubsetChannelBlock (0, 2).getSubBlock (0, (size_t) numSamples);
    auto& oversampler = *oversamplers.getUnchecked (oversamplingIndex);
    const auto up = oversampler.processSamplesUp (block);

    if (runEngine)
        engine.process (up);

    oversampler.processSamplesDown (block);

    for (int i = 0; i < numSamples; ++i)
    {
        const float m = mix->smoother.nextValue();
        left[i] = (left[i] - dryLeft[i]) * m + dryLeft[i];
        right[i] = (right[i] - dryRight[i]) * m + dryRight[i];
    }

    output->applyGain (left, right, numSamples);
    softClipper.process (buffer, numSamples, softClip->smoother);
    clipperDelay.process (dryLeft, dryRight, numSamples);
    recoverFromNonFiniteOutput (buffer, numSamples);

    auto addDry = [&]
    {
        buffer.addFrom (0, 0, dryBuffer, 0, 0, numSamples);
        buffer.addFrom (1, 0, dryBuffer, 1, 0, numSamples);
    };

    if (bypassEngaged)
    {
        if (bypassFader.wetOut.isFinished() && bypassFader.dryIn.isFinished())
        {
            for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
                buffer.clear (channel, 0, numSamples);

            addDry();
            fullyBypassed = true;
        }
        else
        {
            bypassFader.wetOut.apply (buffer, numSamples);
            bypassFader.dryIn.apply (dryBuffer, numSamples);
            addDry();
        }
    }
    else if (! (bypassFader.wetIn.isFinished() && bypassFader.dryOut.isFinished()))
    {
        bypassFader.wetIn.apply (buffer, numSamples);
        bypassFader.dryOut.apply (dryBuffer, numSamples);
        addDry();
    }
}

void TarnwellAudioPath::recoverFromNonFiniteOutput (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    // An infinity or NaN has every exponent bit set. A broken input block must not leave the
    // recursive stages holding NaN for good: they start again from silence.
    std::uint32_t nonFinite = 0;

    for (int channel = 0; channel < 2; ++channel)
    {
        const auto* samples = buffer.getReadPointer (channel);

        for (int i = 0; i < numSamples; ++i)
        {
            std::uint32_t bits;
            std::memcpy (&bits, samples + i, sizeof (bits));
            nonFinite |= (std::uint32_t) ((bits & 0x7f800000u) == 0x7f800000u);
        }
    }

    if (nonFinite == 0)
        return;

    engine.clearNonFiniteState();
    oversamplers.getUnchecked (oversamplingIndex)->reset();
    softClipper.current().reset();
}
