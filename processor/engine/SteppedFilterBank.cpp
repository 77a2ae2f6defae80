/*
 * Runs the eleven slots of the stepped filter and maps each setting onto the bands, exciters and
 * players. walk() cuts every block into runs at each sample where the modulated position changes.
 * It renders each run either through the lane engine or slot by slot through the stages' own
 * process(). At every change it fires the artefacts of the slot being left, publishes the new
 * position and retargets the slot gains before the next run starts. Both render paths share the
 * same stages, so their filter states carry over from run to run.
 */
#include "processor/engine/SteppedFilterBank.h"

#include <cmath>

SteppedFilterBank::SteppedFilterBank()
{
    setImpedance (0.0f);
    setMode (true);
    setArtefacts (0.5f, 0.5f);
    setMagnetism (0.5f);
    setDynamics (0.5f);

    setLfoEnabled (false);
    setLfoAmount (0.0f);
    setLfoRate (1.0);

    // Every slot's exciter gets the same click and noise settings.
    for (auto& exciter : exciters)
    {
        exciter.configureClick (200.0f, 2.0f);
        exciter.configureNoise (0.005f, 100.0f, 2.0f);
    }
}

void SteppedFilterBank::reserve (int maximumBlockSize)
{
    // Buffers only grow here; prepare's later setSize keeps the existing memory for any size up to
    // this one.
    for (auto* buffer : { &inputCopy, &slotBuffer })
        if (maximumBlockSize > buffer->getNumSamples())
            buffer->setSize (2, maximumBlockSize, false, false, true);

    for (auto& player : players)
        player.reserve (maximumBlockSize);

    laneEngine.prepare();
}

void SteppedFilterBank::prepare (double newSampleRate, int maximumBlockSize)
{
    sampleRate = newSampleRate;
    // Forces at least one sample, so the buffers and players never get a zero size.
    maximumBlockSize = juce::jmax (1, maximumBlockSize);

    for (auto& band : bands)
        band.prepare (sampleRate);

    for (size_t slot = 0; slot < (size_t) numSlots; ++slot)
    {
        exciters[slot].prepare (sampleRate);
        // 2 / rate formed in single precision gives a click of exactly two samples at any rate.
        exciters[slot].setImpulseDuration (2.0f / (float) sampleRate);
        players[slot].prepare (sampleRate, maximumBlockSize);
    }

    inputCopy.setSize (2, maximumBlockSize, false, false, true);
    slotBuffer.setSize (2, maximumBlockSize, false, false, true);
    laneEngine.prepare();

    lfo.prepare (sampleRate);
    // reset() has to follow the sampleRate assignment, because it sizes the slot-gain ramps from
    // it.
    reset();

    // The follower runs at the engine's rate with the times it has; its amount stands at full
    // and ramps from there to the next amount applied.
    envelope.setAttackRelease ((int) sampleRate, envelope.getAttackMs(), envelope.getReleaseMs(), 1.0);
}

void SteppedFilterBank::reset() noexcept
{
    for (auto& band : bands)
        band.reset();

    for (auto& exciter : exciters)
        exciter.reset();

    for (auto& player : players)
        player.reset();

    lfo.reset (0.0);
    // The sounding position snaps back to the base position, and selectBand retargets the gains to
    // it.
    position.store (base, std::memory_order_relaxed);
    selectBand();

    // Runs after selectBand, so each gain jumps straight to its new target with no ramp.
    for (auto& gain : slotGains)
        gain.reset (sampleRate, 0.005);
}

void SteppedFilterBank::selectBand() noexcept
{
    const int sounding = currentPosition();

    // Only the sounding slot ramps to its level; for position 3, slot 4 goes to 1.1 and every
    // other slot goes to 0.
    for (int slot = 0; slot < numSlots; ++slot)
        slotGains[(size_t) slot].setTargetValue (slot == sounding + 1 ? (float) slotLevels[(size_t) slot] : 0.0f);

    for (int k = 0; k < numBands; ++k)
    {
        auto& band = bands[(size_t) k];
        // Only the sounding band saturates and moves its cutoff; all the other bands stay linear.
        band.setSaturate (k == sounding);
        band.setDynamicCutoff (k == sounding);
        band.updateCoefficients();
    }
}

void SteppedFilterBank::fireArtefacts (int slot, int numChannels) noexcept
{
    for (int ch = 0; ch < numChannels; ++ch)
        exciters[(size_t) slot].arm (ch);

    players[(size_t) slot].triggerSnippet();
}

int SteppedFilterBank::modulatedPosition (float m) const noexcept
{
    const auto p = (float) base;
    // Positive m moves the position toward 9 and negative m toward -1, so m = ±1 reaches the ends
    // from any base. With base 4, m = 0.4 gives 6 and m = -0.6 gives 1.
    const float position = m >= 0.0f ? p + (9.0f - p) * m : p + (1.0f + p) * m;
    return juce::jlimit (-1, numBands - 1, juce::roundToInt (position));
}

template <typename RenderRun>
void SteppedFilterBank::walk (const juce::dsp::AudioBlock<float>& block, RenderRun&& renderRun) noexcept
{
    const auto numSamples = (int) block.getNumSamples();
    const auto numChannels = (int) juce::jmin ((size_t) 2, block.getNumChannels());

    if (numChannels == 0 || numSamples == 0)
        return;

    int now = currentPosition();

    if (! lfoEnabled && ! envelopeEnabled)
    {
        // Without modulation, a base-position change made by apply() takes effect at the start of
        // the block, still firing the artefacts of the slot being left.
        if (now != base)
        {
            fireArtefacts (now + 1, numChannels);
            position.store (base, std::memory_order_relaxed);
            selectBand();
        }

        renderRun (0, numSamples);
        return;
    }

    const float* input = block.getChannelPointer (0);
    int runStart = 0;

    for (int j = 0; j < numSamples; ++j)
    {
        const float l = lfoEnabled ? lfo.getNextSample() : 0.0f;
        // Only channel 0 drives the envelope follower.
        const float e = envelopeEnabled ? envelope.process (2.5f * input[j]) : 0.0f;
        float m = l + e;

        // A NaN from a broken input must not pick a slot that does not exist.
        m = std::isnan (m) ? 0.0f : juce::jlimit (-1.0f, 1.0f, m);

        const int next = modulatedPosition (m);

        if (next != now)
        {
            // The old band renders up to the sample before the change; the new run starts at j, so
            // sample j already hears the new band.
            if (j > runStart)
                renderRun (runStart, j - runStart);

            fireArtefacts (now + 1, numChannels);
            now = next;
            position.store (now, std::memory_order_relaxed);
            selectBand();
            runStart = j;
        }
    }

    // Renders the last run, which is the whole block when the position never changed.
    renderRun (runStart, numSamples - runStart);
}

void SteppedFilterBank::processReference (const juce::dsp::AudioBlock<float>& block) noexcept
{
    walk (block, [this, &block] (int start, int length) { processSegmentReference (block, start, length); });
}

void SteppedFilterBank::process (const juce::dsp::AudioBlock<float>& block) noexcept
{
    walk (block, [this, &block] (int start, int length) { laneEngine.render (block, start, length, stages()); });
}

void SteppedFilterBank::processSegmentReference (const juce::dsp::AudioBlock<float>& block, int start, int length) noexcept
{
    const auto numChannels = juce::jmin ((size_t) 2, block.getNumChannels());
    auto run = block.getSubsetChannelBlock (0, numChannels).getSubBlock ((size_t) start, (size_t) length);
    // The input is set aside and the output cleared, so the output can gather the sum over all
    // slots.
    auto copy = juce::dsp::AudioBlock<float> (inputCopy).getSubsetChannelBlock (0, numChannels).getSubBlock (0, (size_t) length);
    auto slot = juce::dsp::AudioBlock<float> (slotBuffer).getSubsetChannelBlock (0, numChannels).getSubBlock (0, (size_t) length);

    copy.copyFrom (run);
    run.clear();

    for (int s = 0; s < numSlots; ++s)
    {
        slot.copyFrom (copy);
        // The smoothed gain advances one step per sample, so its ramp runs across the run.
        slot.multiplyBy (slotGains[(size_t) s]);

        // Slot 0 is "off" and has no band; it carries only the gained input and its artefacts.
        if (s > 0)
            bands[(size_t) s - 1].process (slot);

        exciters[(size_t) s].process (slot);
        players[(size_t) s].process (slot);
        run.add (slot);
    }
}

void SteppedFilterBank::setMode (bool original) noexcept
{
    const auto& table = original ? originalFrequencies : measuredFrequencies;

    for (size_t k = 0; k < (size_t) numBands; ++k)
        bands[k].setCutoff ((float) table[k]);
}

void SteppedFilterBank::setImpedance (float x) noexcept
{
    const double low = std::log10 (0.1), high = std::log10 (10.0);
    // Maps x from 0 to 1 logarithmically onto a Q factor from 0.1 to 10; at x = 0.5 the factor is
    // 1 and every Q equals baseQ.
    const auto factor = (float) std::pow (10.0, low + (high - low) * (double) x);

    for (size_t k = 0; k < (size_t) numBands; ++k)
        bands[k].setQ ((float) baseQ[k] * factor);
}

void SteppedFilterBank::setMagnetism (float x) noexcept
{
    // This gives magnetismMaximum^x: 1 at x = 0, and 10 at x = 0.5 for a maximum of 100.
    for (size_t k = 0; k < (size_t) numBands; ++k)
        bands[k].setSensitivity ((double) std::pow (10.0f, std::log10 ((float) magnetismMaximum[k]) * x));
}

void SteppedFilterBank::setDynamics (float x) noexcept
{
    const float low = std::log10 (1.0e-4f), high = std::log10 (2.0f);
    // Maps x logarithmically from 0.1 ms at x = 0 to 2 s at x = 1.
    const float seconds = std::pow (10.0f, low + (high - low) * x);

    for (auto& band : bands)
        band.setDynamicsTime (seconds);
}

void SteppedFilterBank::setArtefacts (float exciterLevel, float playerLevel) noexcept
{
    const int sounding = currentPosition() + 1;

    for (auto& exciter : exciters)
        exciter.setLevel (exciterLevel);

    // The player of the sounding slot is flagged apart from the silent ones.
    for (int slot = 0; slot < numSlots; ++slot)
        players[(size_t) slot].setGain (playerLevel, slot != sounding);
}

void SteppedFilterBank::setCharacter (float character) noexcept
{
    for (auto& band : bands)
        band.setCharacter (character);
}

void SteppedFilterBank::setExtraHighPass (bool on) noexcept
{
    for (auto& band : bands)
        band.setExtraHighPass (on);
}

void SteppedFilterBank::apply (const EngineSettings& settings, EngineSettings::Change change) noexcept
{
    // A tempo change touches only the LFO rate; every other setting keeps its state.
    if (change == EngineSettings::Change::tempo)
    {
        setLfoRate (settings.lfoRate);
        return;
    }

    setMode (settings.original);
    setBasePosition (settings.basePosition);
    setImpedance (settings.impedance);
    setCharacter (settings.character);
    setMagnetism (settings.magnetism);
    setDynamics (settings.dynamics);
    setArtefacts (settings.exciterLevel, settings.playerLevel);
    setLfoEnabled (settings.lfoEnabled);
    setLfoAmount (settings.lfoAmount);
    lfo.setShape (settings.lfoShape);
    lfo.setOutputSmoothing (settings.lfoSmoothing);
    setLfoRate (settings.lfoRate);
    setExtraHighPass (settings.extraHighPass);
    setEnvelopeEnabled (settings.envelopeEnabled);
    envelope.setAttackRelease ((int) sampleRate, settings.envelopeAttackMs, settings.envelopeReleaseMs, 1.0);
    envelope.setAmount (settings.envelopeAmount);
}

void SteppedFilterBank::addSnippet (const juce::dsp::AudioBlock<const float>& block, double snippetRate)
{
    // Every slot's player gets the same snippet at unity level.
    for (auto& player : players)
        player.addSnippet (block, snippetRate, 1.0f);
}

void SteppedFilterBank::clearNonFiniteState() noexcept
{
    for (auto& band : bands)
        if (! band.hasFiniteState())
            band.reset();

    envelope.clearNonFiniteState();
}

void SteppedFilterBank::setRandomSeed (juce::int64 seed) noexcept
{
    lfo.setRandomSeed (seed);

    for (size_t slot = 0; slot < (size_t) numSlots; ++slot)
        exciters[slot].setRandomSeed (seed + 1 + (juce::int64) slot);
}

