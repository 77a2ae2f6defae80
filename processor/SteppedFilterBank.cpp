/*
 * Runs the stepped filter. Slot 0 carries the input unfiltered, each later slot s carries it
 * through bands[s - 1], and only slot currentPosition + 1 has its gain aimed above 0. walk splits
 * each block at the samples where the LFO and envelope move the position, firing the left slot's
 * artefacts and reselecting the band between runs. A run is rendered either stage by stage in
 * processSegmentReference or in processSegment, which packs each (slot, channel) pair into a SIMD
 * lane. Stage states are copied into the lane arrays before a run and back out after it.
 */
#include "processor/SteppedFilterBank.h"

#include <cmath>

// Starts with impedance 0, so each Q is a tenth of its baseQ. It also uses the original frequency
// table, mid settings for artefacts, magnetism and dynamics, and the LFO off at 1 Hz with zero
// amount.
SteppedFilterBank::SteppedFilterBank()
{
    setImpedance (0.0f);
    setMode (true);
    setArtefacts (0.5f, 0.5f);
    setMagnetism (0.5f);
    setDynamics (0.5f);

    lfoEnabled = false;
    lfo.setAmount (0.0f);
    freeLfoRate = 1.0f;
    lfo.setFrequency (1.0);

    for (auto& exciter : exciters)
    {
        exciter.configureClick (200.0f, 2.0f);
        exciter.configureNoise (0.005f, 100.0f, 2.0f);
    }

    // Seed 0 only gives the sources a defined state; processSegment reseeds them from the exciters
    // before each use.
    for (auto& source : noiseSources)
        for (auto& random : source)
            random.setSeed (0);
}

void SteppedFilterBank::prepare (double newSampleRate, int maximumBlockSize)
{
    sampleRate = newSampleRate;
    // Clamped to at least one sample. Every later block must fit this size, since inputCopy and
    // slotBuffer hold no more.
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
    // One channel pair per band and one chunk long, because renderChunk runs scalar bands at most
    // chunkLength samples at a time.
    scalarBandBuffer.setSize (2 * numBands, chunkLength, false, false, true);

    lfo.prepare (sampleRate);
    reset();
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
    currentPosition.store (basePosition, std::memory_order_relaxed);
    selectBand();

    // SmoothedValue::reset snaps each gain to the target selectBand just set, so after a reset the
    // base slot sounds at once instead of fading in. Later changes ramp over 0.005 s.
    for (auto& gain : slotGains)
        gain.reset (sampleRate, 0.005);
}

void SteppedFilterBank::selectBand() noexcept
{
    const int position = currentPosition.load (std::memory_order_relaxed);

    // Position -1 selects slot 0, the unfiltered one, and position k selects slot k + 1 with
    // bands[k]. Every other slot's gain heads for 0.
    for (int slot = 0; slot < numSlots; ++slot)
        slotGains[(size_t) slot].setTargetValue (slot == position + 1 ? (float) slotLevels[(size_t) slot] : 0.0f);

    for (int k = 0; k < numBands; ++k)
    {
        auto& band = bands[(size_t) k];
        // Only the sounding band saturates and moves its cutoff, so in processSegment it is the
        // only band run through its own process().
        band.saturate = band.dynamicCutoff = (k == position);
        band.updateCoefficients();
    }
}

void SteppedFilterBank::fireArtefacts (int slot, int numChannels) noexcept
{
    // walk passes the slot being left, so the click, burst and snippet sound in the outgoing slot.
    for (int ch = 0; ch < numChannels; ++ch)
        exciters[(size_t) slot].arm (ch);

    players[(size_t) slot].triggerSnippet();
}

int SteppedFilterBank::modulatedPosition (float m) const noexcept
{
    const auto p = (float) basePosition;
    // Maps m from basePosition up to 9 or down to -1. With basePosition 3, m = 0.5 gives 3 + 6 x
    // 0.5 = 6 and m = -0.5 gives 3 - 4 x 0.5 = 1, rounded and then kept within -1 to numBands - 1.
    const float position = m >= 0.0f ? p + (9.0f - p) * m : p + (1.0f + p) * m;
    return juce::jlimit (-1, numBands - 1, juce::roundToInt (position));
}

template <typename RenderRun>
void SteppedFilterBank::walk (const juce::dsp::AudioBlock<float>& block, RenderRun&& renderRun) noexcept
{
    const auto numSamples = (int) block.getNumSamples();
    // Channels past the second are left as they are.
    const auto numChannels = (int) juce::jmin ((size_t) 2, block.getNumChannels());

    if (numChannels == 0 || numSamples == 0)
        return;

    int position = currentPosition.load (std::memory_order_relaxed);

    // With no modulation, the position returns to basePosition, firing the left slot's artefacts,
    // and the block renders as one run.
    if (! lfoEnabled && ! envelopeEnabled)
    {
        if (position != basePosition)
        {
            fireArtefacts (position + 1, numChannels);
            currentPosition.store (basePosition, std::memory_order_relaxed);
            selectBand();
        }

        renderRun (0, numSamples);
        return;
    }

    // The envelope follows channel 0 only, scaled by 2.5.
    const float* input = block.getChannelPointer (0);
    int runStart = 0;

    for (int j = 0; j < numSamples; ++j)
    {
        // Both sources advance on every sample, so their timing does not depend on where runs are
        // split.
        const float l = lfoEnabled ? lfo.getNextSample() : 0.0f;
        const float e = envelopeEnabled ? envelope.process (2.5f * input[j]) : 0.0f;
        float m = l + e;

        // A NaN from a broken input must not pick a slot that does not exist.
        m = std::isnan (m) ? 0.0f : juce::jlimit (-1.0f, 1.0f, m);

        const int next = modulatedPosition (m);

        // Samples before j render with the old band, and sample j opens the new run. A change at j
        // = 100 renders 0 to 99 first.
        if (next != position)
        {
            // Skips an empty run when the very first sample changes position.
            if (j > runStart)
                renderRun (runStart, j - runStart);

            fireArtefacts (position + 1, numChannels);
            position = next;
            currentPosition.store (position, std::memory_order_relaxed);
            selectBand();
            runStart = j;
        }
    }

    // runStart is at most numSamples - 1, so this last run always holds at least one sample.
    renderRun (runStart, numSamples - runStart);
}

void SteppedFilterBank::processReference (const juce::dsp::AudioBlock<float>& block) noexcept
{
    // Both forms share walk, so they switch bands at the same samples and differ only in how a run
    // is rendered.
    walk (block, [this, &block] (int start, int length) { processSegmentReference (block, start, length); });
}

void SteppedFilterBank::process (const juce::dsp::AudioBlock<float>& block) noexcept
{
    walk (block, [this, &block] (int start, int length) { processSegment (block, start, length); });
}

void SteppedFilterBank::processSegmentReference (const juce::dsp::AudioBlock<float>& block, int start, int length) noexcept
{
    const auto numChannels = juce::jmin ((size_t) 2, block.getNumChannels());
    auto run = block.getSubsetChannelBlock (0, numChannels).getSubBlock ((size_t) start, (size_t) length);
    auto copy = juce::dsp::AudioBlock<float> (inputCopy).getSubsetChannelBlock (0, numChannels).getSubBlock (0, (size_t) length);
    auto slot = juce::dsp::AudioBlock<float> (slotBuffer).getSubsetChannelBlock (0, numChannels).getSubBlock (0, (size_t) length);

    // Each slot starts from the same saved input, and the cleared run collects the slots' outputs
    // in slot order.
    copy.copyFrom (run);
    run.clear();

    for (int s = 0; s < numSlots; ++s)
    {
        slot.copyFrom (copy);
        // Multiplying by the SmoothedValue advances its ramp once per sample, so a slot fades
        // inside the run.
        slot.multiplyBy (slotGains[(size_t) s]);

        if (s > 0)
            bands[(size_t) s - 1].process (slot);

        // Exciter and player add after the slot gain, so artefacts fired into a slot fading to 0
        // are not faded with it.
        exciters[(size_t) s].process (slot);
        players[(size_t) s].process (slot);
        run.add (slot);
    }
}

void SteppedFilterBank::setMode (bool original) noexcept
{
    // true picks originalFrequencies for every band.
    const auto& table = original ? originalFrequencies : measuredFrequencies;

    for (size_t k = 0; k < (size_t) numBands; ++k)
    {
        bands[k].cutoff = (float) table[k];
        bands[k].updateCoefficients();
    }
}

void SteppedFilterBank::setImpedance (float x) noexcept
{
    const double low = std::log10 (0.1), high = std::log10 (10.0);
    // The factor runs logarithmically from 0.1 at x = 0, through 1 at x = 0.5, to 10 at x = 1.
    const auto factor = (float) std::pow (10.0, low + (high - low) * (double) x);

    for (size_t k = 0; k < (size_t) numBands; ++k)
    {
        bands[k].q = (float) baseQ[k] * factor;
        bands[k].updateCoefficients();
    }
}

void SteppedFilterBank::setMagnetism (float x) noexcept
{
    for (size_t k = 0; k < (size_t) numBands; ++k)
        bands[k].sensitivity = (double) std::pow (10.0f, std::log10 ((float) magnetismMaximum[k]) * x);
}

void SteppedFilterBank::setDynamics (float x) noexcept
{
    const float low = std::log10 (1.0e-4f), high = std::log10 (2.0f);
    // The time runs logarithmically from 0.1 ms at x = 0 to 2 s at x = 1. At x = 0.5 it is
    // sqrt(1e-4 x 2), about 14 ms.
    const float seconds = std::pow (10.0f, low + (high - low) * x);

    for (auto& band : bands)
    {
        band.dynamicsTime = seconds;
        band.updateDynamicsCoefficient();
    }
}

void SteppedFilterBank::setArtefacts (float exciterLevel, float playerLevel) noexcept
{
    const int sounding = currentPosition.load (std::memory_order_relaxed) + 1;

    for (auto& exciter : exciters)
        exciter.setLevel (exciterLevel);

    // The flag is true for every slot except the one now sounding, position + 1.
    for (int slot = 0; slot < numSlots; ++slot)
        players[(size_t) slot].setGain (playerLevel, slot != sounding);
}

void SteppedFilterBank::setCharacter (float character) noexcept
{
    for (auto& band : bands)
        band.character = character;
}

void SteppedFilterBank::setExtraHighPass (bool on) noexcept
{
    for (auto& band : bands)
        band.extraHighPass = on;
}

void SteppedFilterBank::setLfoRate (float hz) noexcept
{
    freeLfoRate = hz;
    lfo.setFrequency (hz);
}

void SteppedFilterBank::addSnippet (const juce::dsp::AudioBlock<const float>& block, double snippetRate)
{
    for (auto& player : players)
        player.addSnippet (block, snippetRate, 1.0f);
}

void SteppedFilterBank::clearNonFiniteState() noexcept
{
    // Only bands holding a non-finite state are reset, so healthy bands keep their sound; a
    // non-finite envelope is zeroed.
    for (auto& band : bands)
        if (! band.hasFiniteState())
            band.reset();

    if (! std::isfinite (envelope.envelope))
        envelope.envelope = 0.0;
}

void SteppedFilterBank::setRandomSeed (juce::int64 seed) noexcept
{
    lfo.setRandomSeed (seed);

    // The LFO takes the seed itself and each exciter takes seed + 1 + slot, so no two share a
    // seed.
    for (size_t slot = 0; slot < (size_t) numSlots; ++slot)
        exciters[slot].setRandomSeed (seed + 1 + (juce::int64) slot);
}

//==============================================================================
// The fast form. Every (slot, channel) pair is a lane; the linear band filters, the extra
// high-passes and both exciter filters of all lanes run side by side in vector registers, with
// exactly the arithmetic of the stages' own process() calls. A band that moves its cutoff or
// saturates runs through its own process() and enters its lane as a finished signal; slot 0 and
// such bands see identity coefficients in the vector part.

void SteppedFilterBank::processSegment (const juce::dsp::AudioBlock<float>& block, int start, int length) noexcept
{
    const auto numChannels = (int) juce::jmin ((size_t) 2, block.getNumChannels());

    std::array<bool, numSlots> playerSounds {};

    for (size_t s = 0; s < (size_t) numSlots; ++s)
        playerSounds[s] = players[s].render (numChannels, length);

    std::array<bool, numBands> scalarBand {};
    bool anyHighPass = false;

    for (size_t k = 0; k < (size_t) numBands; ++k)
    {
        scalarBand[k] = bands[k].saturate || bands[k].dynamicCutoff;
        // anyHighPass counts only vector bands, because scalar lanes get a zero high-pass
        // coefficient below.
        anyHighPass = anyHighPass || (bands[k].extraHighPass && ! scalarBand[k]);
    }

    for (int s = 0; s < numSlots; ++s)
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            // Lanes are slot-major: slot s's channels sit in lanes 2s and 2s + 1.
            const int lane = s * 2 + ch;
            const auto c = (size_t) ch;

            // With g and gPlusR 0, h 1 and zero states, the filter step gives hp = x and keeps its
            // states at 0. A zero high-pass coefficient leaves y unchanged, so the lane passes its
            // input straight through.
            if (s == 0 || scalarBand[(size_t) s - 1])
            {
                bandG.v[lane] = 0.0f;
                bandGPlusR.v[lane] = 0.0f;
                bandH.v[lane] = 1.0f;
                bandS1.v[lane] = bandS2.v[lane] = 0.0f;
                highPassG.v[lane] = highPassS.v[lane] = 0.0f;
            }
            else
            {
                const auto& band = bands[(size_t) s - 1];
                bandG.v[lane] = band.g;
                bandGPlusR.v[lane] = band.gPlusR;
                bandH.v[lane] = band.h;
                bandS1.v[lane] = band.s1[c];
                bandS2.v[lane] = band.s2[c];
                // With its extra high-pass off, a band's coefficient 0 turns that stage into a
                // no-op even when another band sets anyHighPass.
                highPassG.v[lane] = band.extraHighPass ? band.highPassCoefficient : 0.0f;
                highPassS.v[lane] = band.extraHighPass ? band.highPassState[c] : 0.0f;
            }

            const auto& exciter = exciters[(size_t) s];
            clickG.v[lane] = exciter.clickFilter.g;
            clickGPlusR.v[lane] = exciter.clickFilter.gPlusR;
            clickH.v[lane] = exciter.clickFilter.h;
            clickR.v[lane] = exciter.clickFilter.r;
            clickS1.v[lane] = exciter.clickFilter.s1[c];
            clickS2.v[lane] = exciter.clickFilter.s2[c];
            noiseG.v[lane] = exciter.noiseFilter.g;
            noiseGPlusR.v[lane] = exciter.noiseFilter.gPlusR;
            noiseH.v[lane] = exciter.noiseFilter.h;
            noiseR.v[lane] = exciter.noiseFilter.r;
            noiseS1.v[lane] = exciter.noiseFilter.s1[c];
            noiseS2.v[lane] = exciter.noiseFilter.s2[c];
        }

        // Channel 0 draws its burst for the whole run before channel 1 draws any: the second
        // channel's source starts where the first one's draws will end.
        auto& sources = noiseSources[(size_t) s];
        const auto& exciter = exciters[(size_t) s];
        sources[0].setSeed (exciter.random.getSeed());
        sources[1].setSeed (exciter.random.getSeed());

        // With 40 burst samples left on channel 0 and a 256-sample run, source 1 skips 40 draws,
        // exactly those source 0 will make.
        for (int i = juce::jmin (exciter.noiseRemaining[0], length); --i >= 0;)
            sources[1].nextInt();
    }

    // Lanes past the last slot fill out the final vector. Identity filters, zero gains and zero
    // states keep them at 0, and the sum never reads them.
    for (int lane = numSlots * 2; lane < laneCount; ++lane)
    {
        bandG.v[lane] = bandGPlusR.v[lane] = 0.0f;
        bandH.v[lane] = 1.0f;
        bandS1.v[lane] = bandS2.v[lane] = highPassG.v[lane] = highPassS.v[lane] = 0.0f;
        clickG.v[lane] = clickGPlusR.v[lane] = clickR.v[lane] = clickS1.v[lane] = clickS2.v[lane] = 0.0f;
        noiseG.v[lane] = noiseGPlusR.v[lane] = noiseR.v[lane] = noiseS1.v[lane] = noiseS2.v[lane] = 0.0f;
        clickH.v[lane] = noiseH.v[lane] = 1.0f;
    }

    // start + offset addresses the block, and offset addresses the players' scratch.
    for (int offset = 0; offset < length; offset += chunkLength)
        renderChunk (block, start + offset, offset, juce::jmin (chunkLength, length - offset), numChannels,
                     playerSounds, scalarBand, anyHighPass);

    for (int s = 0; s < numSlots; ++s)
    {
        auto& exciter = exciters[(size_t) s];
        // The generator continues from the last channel's source, which is source 1 in stereo and
        // source 0 in mono, so the next run's bursts pick up where these ended.
        exciter.random.setSeed (noiseSources[(size_t) s][(size_t) numChannels - 1].getSeed());

        for (int ch = 0; ch < numChannels; ++ch)
        {
            const int lane = s * 2 + ch;
            const auto c = (size_t) ch;

            exciter.clickFilter.s1[c] = clickS1.v[lane];
            exciter.clickFilter.s2[c] = clickS2.v[lane];
            exciter.noiseFilter.s1[c] = noiseS1.v[lane];
            exciter.noiseFilter.s2[c] = noiseS2.v[lane];

            // Scalar bands kept their own states through process(), and lane values would
            // overwrite them.
            if (s > 0 && ! scalarBand[(size_t) s - 1])
            {
                auto& band = bands[(size_t) s - 1];
                band.s1[c] = bandS1.v[lane];
                band.s2[c] = bandS2.v[lane];
                // The final sample's input and state-variable output, the latter taken before the
                // extra high-pass.
                band.lastInput[c] = lastIn.v[lane];
                band.lastOutput[c] = lastOut.v[lane];

                if (band.extraHighPass)
                    band.highPassState[c] = highPassS.v[lane];
            }
        }
    }
}

void SteppedFilterBank::renderChunk (const juce::dsp::AudioBlock<float>& block, int start, int runOffset, int length,
                                     int numChannels, const std::array<bool, numSlots>& playerSounds,
                                     const std::array<bool, numBands>& scalarBand, bool anyHighPass) noexcept
{
    using Vec = juce::dsp::SIMDRegister<float>;
    constexpr int width = (int) Vec::size();
    constexpr int numVectors = laneCount / width;
    // Register width depends on the target's SIMD size, and an even width keeps (left, right)
    // pairs inside one vector.
    static_assert (laneCount % width == 0 && width % 2 == 0, "lanes must fill whole vectors");

    // In mono both pointers name channel 0, and the right input is taken as 0 wherever it is read.
    const float* input[2] = { block.getChannelPointer (0) + start,
                              block.getChannelPointer ((size_t) numChannels - 1) + start };

    // Which lanes need per-sample inputs or gains this chunk; all others take a constant.
    std::array<bool, numVectors> perSampleInput {}, clicks {}, bursts {}, perSampleGain {};
    alignas (16) float constantGain[laneCount] {};
    alignas (16) float constantExciterGain[laneCount] {};

    // With width 4, slots 0 and 1 share vector 0, and slots 2 and 3 share vector 1.
    auto vectorOf = [] (int slot) { return (slot * 2) / width; };

    std::array<bool, numSlots> rampingGain {};

    for (int s = 0; s < numSlots; ++s)
    {
        auto& gain = slotGains[(size_t) s];
        const int v = vectorOf (s);
        rampingGain[(size_t) s] = gain.isSmoothing();

        // A ramping gain is read out for the whole chunk here. A settled gain equals its target,
        // which constantGain holds.
        if (rampingGain[(size_t) s])
            for (int j = 0; j < length; ++j)
                chunkGains[(size_t) s][(size_t) j] = gain.getNextValue();

        // A whole vector goes per-sample if any of its slots ramps or carries a scalar band, since
        // that band needs its gained input laid out per sample.
        if (rampingGain[(size_t) s] || (s > 0 && scalarBand[(size_t) s - 1]))
            perSampleInput[(size_t) v] = true;

        constantGain[s * 2] = constantGain[s * 2 + 1] = gain.getTargetValue();

        for (int ch = 0; ch < numChannels; ++ch)
        {
            const auto& exciter = exciters[(size_t) s];
            clicks[(size_t) v] = clicks[(size_t) v] || exciter.impulseRemaining[(size_t) ch] > 0;
            bursts[(size_t) v] = bursts[(size_t) v] || exciter.noiseRemaining[(size_t) ch] > 0;
            perSampleGain[(size_t) v] = perSampleGain[(size_t) v] || exciter.gains[(size_t) ch].isSmoothing();
            constantExciterGain[s * 2 + ch] = exciter.gains[(size_t) ch].getTargetValue();
        }
    }

    // Both channels' samples, repeated across a vector: (left, right, left, right, ...).
    for (int j = 0; j < length; ++j)
    {
        const float left = input[0][j];
        const float right = numChannels > 1 ? input[1][j] : 0.0f;

        for (int lane = 0; lane < width; lane += 2)
        {
            inputPairs[(size_t) j].v[lane] = left;
            inputPairs[(size_t) j].v[lane + 1] = right;
        }
    }

    // Lanes of vectors that need it: the gained input, one value per sample.
    for (int s = 0; s < numSlots; ++s)
    {
        if (! perSampleInput[(size_t) vectorOf (s)])
            continue;

        const auto& gains = chunkGains[(size_t) s];
        const bool ramping = rampingGain[(size_t) s];

        for (int j = 0; j < length; ++j)
        {
            const float g = ramping ? gains[(size_t) j] : constantGain[s * 2];
            // Settled slots in a per-sample vector use their constant gain, because the whole
            // vector loads from laneInput.
            laneInput[(size_t) j].v[s * 2] = input[0][j] * g;
            laneInput[(size_t) j].v[s * 2 + 1] = numChannels > 1 ? input[1][j] * g : 0.0f;
        }
    }

    // Padding lanes of per-sample vectors need explicit zeros, since only slot lanes were written
    // above.
    for (int v = 0; v < numVectors; ++v)
        if (perSampleInput[(size_t) v])
            for (int lane = juce::jmax (v * width, numSlots * 2); lane < (v + 1) * width; ++lane)
                for (int j = 0; j < length; ++j)
                    laneInput[(size_t) j].v[lane] = 0.0f;

    // Bands that move or saturate run through their own code and enter their lanes finished.
    for (int k = 0; k < numBands; ++k)
    {
        if (! scalarBand[(size_t) k])
            continue;

        // Band k uses scalarBandBuffer channels 2k and 2k + 1, and the lanes of slot k + 1.
        float* channels[2] = { scalarBandBuffer.getWritePointer (k * 2), scalarBandBuffer.getWritePointer (k * 2 + 1) };
        const int lane = (k + 1) * 2;

        for (int ch = 0; ch < numChannels; ++ch)
            for (int j = 0; j < length; ++j)
                channels[ch][j] = laneInput[(size_t) j].v[lane + ch];

        // In mono only the left lane passes through the band, and the right lane keeps the 0 laid
        // in above.
        bands[(size_t) k].process (juce::dsp::AudioBlock<float> (channels, (size_t) numChannels, (size_t) length));

        for (int ch = 0; ch < numChannels; ++ch)
            for (int j = 0; j < length; ++j)
                laneInput[(size_t) j].v[lane + ch] = channels[ch][j];
    }

    // Exciter inputs and gains, drawn in the order of the stage's own process().
    for (int v = 0; v < numVectors; ++v)
    {
        for (int j = 0; j < length; ++j)
        {
            // Only vectors that will read these inputs are zeroed; the loops below mark the
            // pending samples.
            if (clicks[(size_t) v])
                std::fill_n (clickInput[(size_t) j].v + v * width, width, 0.0f);

            if (bursts[(size_t) v])
                std::fill_n (noiseInput[(size_t) j].v + v * width, width, 0.0f);

            if (perSampleGain[(size_t) v])
                std::copy_n (constantExciterGain + v * width, width, exciterGain[(size_t) j].v + v * width);
        }
    }

    for (int s = 0; s < numSlots; ++s)
    {
        auto& exciter = exciters[(size_t) s];
        const auto v = (size_t) vectorOf (s);

        for (int ch = 0; ch < numChannels; ++ch)
        {
            const int lane = s * 2 + ch;
            auto& impulse = exciter.impulseRemaining[(size_t) ch];
            auto& noise = exciter.noiseRemaining[(size_t) ch];
            auto& source = noiseSources[(size_t) s][(size_t) ch];
            auto& gain = exciter.gains[(size_t) ch];

            // The counters persist in the exciter, so a click cut off by the end of a chunk or run
            // finishes in the next one.
            for (int j = 0; j < length && impulse > 0; ++j, --impulse)
                clickInput[(size_t) j].v[lane] = 1.0f;

            for (int j = 0; j < length && noise > 0; ++j, --noise)
                noiseInput[(size_t) j].v[lane] = source.nextFloat() - 0.5f;

            if (perSampleGain[v])
                for (int j = 0; j < length; ++j)
                    exciterGain[(size_t) j].v[lane] = gain.getNextValue();
        }
    }

    // The lanes are independent, so each vector of lanes runs through the whole chunk in turn.
    for (int v = 0; v < numVectors; ++v)
    {
        const int base = v * width;
        auto load = [base] (const Lanes& lanes) { return Vec::fromRawArray (lanes.v + base); };

        const Vec bg = load (bandG), bgr = load (bandGPlusR), bh = load (bandH);
        const Vec hg = load (highPassG);
        const Vec cg = load (clickG), cgr = load (clickGPlusR), ch = load (clickH), cr = load (clickR);
        const Vec ng = load (noiseG), ngr = load (noiseGPlusR), nh = load (noiseH), nr = load (noiseR);
        const Vec inputGain = Vec::fromRawArray (constantGain + base);
        const Vec fixedExciterGain = Vec::fromRawArray (constantExciterGain + base);
        const Vec zero = Vec::expand (0.0f);
        Vec bs1 = load (bandS1), bs2 = load (bandS2), hs = load (highPassS);
        Vec cs1 = load (clickS1), cs2 = load (clickS2), ns1 = load (noiseS1), ns2 = load (noiseS2);
        // The first sample overwrites both values, and whatever the last sample leaves is stored
        // as lastIn and lastOut.
        Vec x = load (lastIn), hp = load (lastOut);

        const bool laneInputs = perSampleInput[(size_t) v], clickInputs = clicks[(size_t) v],
                   noiseInputs = bursts[(size_t) v], gainInputs = perSampleGain[(size_t) v];

        for (int j = 0; j < length; ++j)
        {
            if (laneInputs)
            {
                x = Vec::fromRawArray (laneInput[(size_t) j].v + base);
            }
            else
            {
                // A constant-gain vector takes the shared (left, right) pattern times each lane's
                // own gain.
                x = Vec::fromRawArray (inputPairs[(size_t) j].v) * inputGain;
            }

            // One state-variable step: hp is the band's output, and bp and lp advance the two
            // integrator states.
            hp = ((x - bgr * bs1) - bs2) * bh;
            const Vec ghp = bg * hp;
            const Vec bp = ghp + bs1;
            bs1 = bp + ghp;
            const Vec gbp = bg * bp;
            const Vec lp = gbp + bs2;
            bs2 = lp + gbp;

            Vec y = hp;

            // Runs for every lane once any vector band needs it; lanes with coefficient 0 come
            // through unchanged.
            if (anyHighPass)
            {
                const Vec hv = (y - hs) * hg;
                const Vec low = hv + hs;
                y = y - low;
                hs = low + hv;
            }

            // Zero input lets the click and noise filters ring out when no lane of this vector
            // fires.
            const Vec click = clickInputs ? Vec::fromRawArray (clickInput[(size_t) j].v + base) : zero;
            const Vec chp = ((click - cgr * cs1) - cs2) * ch;
            const Vec cghp = cg * chp;
            const Vec cbp = cghp + cs1;
            cs1 = cbp + cghp;
            const Vec cgbp = cg * cbp;
            cs2 = (cgbp + cs2) + cgbp;

            const Vec noise = noiseInputs ? Vec::fromRawArray (noiseInput[(size_t) j].v + base) : zero;
            const Vec nhp = ((noise - ngr * ns1) - ns2) * nh;
            const Vec nghp = ng * nhp;
            const Vec nbp = nghp + ns1;
            ns1 = nbp + nghp;
            const Vec ngbp = ng * nbp;
            ns2 = (ngbp + ns2) + ngbp;

            const Vec gain = gainInputs ? Vec::fromRawArray (exciterGain[(size_t) j].v + base) : fixedExciterGain;
            // Both exciter band-passes, each scaled by its r and then by the exciter gain, are
            // added after the slot gain and band.
            y = gain * (cbp * cr + nbp * nr) + y;
            y.copyToRawArray (laneOutput[(size_t) j].v + base);
        }

        // The next chunk continues from these states, and processSegment hands them to the stages
        // after the last chunk.
        bs1.copyToRawArray (bandS1.v + base);
        bs2.copyToRawArray (bandS2.v + base);
        hs.copyToRawArray (highPassS.v + base);
        cs1.copyToRawArray (clickS1.v + base);
        cs2.copyToRawArray (clickS2.v + base);
        ns1.copyToRawArray (noiseS1.v + base);
        ns2.copyToRawArray (noiseS2.v + base);
        x.copyToRawArray (lastIn.v + base);
        hp.copyToRawArray (lastOut.v + base);
    }

    // Each sounding slot's recording is added to its own output before the slots are summed.
    for (int s = 0; s < numSlots; ++s)
    {
        if (! playerSounds[(size_t) s])
            continue;

        for (int ch = 0; ch < numChannels; ++ch)
        {
            // runOffset selects this chunk's part of the recording rendered for the whole segment.
            const float* recording = players[(size_t) s].scratch.getReadPointer (ch) + runOffset;

            for (int j = 0; j < length; ++j)
            {
                auto& y = laneOutput[(size_t) j].v[s * 2 + ch];
                y = y + recording[j];
            }
        }
    }

    // The sum over the slots, in slot order.
    for (int ch = 0; ch < numChannels; ++ch)
    {
        float* out = block.getChannelPointer ((size_t) ch) + start;

        for (int j = 0; j < length; ++j)
        {
            const auto& lanes = laneOutput[(size_t) j].v;
            float sum = 0.0f;

            // Adding from 0.0f in slot order follows the order processSegmentReference uses on its
            // cleared run, so both round the sum alike.
            for (int s = 0; s < numSlots; ++s)
                sum = sum + lanes[s * 2 + ch];

            // Overwriting is fine: this chunk's input samples were all read into the lanes
            // earlier.
            out[j] = sum;
        }
    }
}
