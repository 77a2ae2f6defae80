#include "processor/engine/SteppedFilterBank.h"

#include "processor/dsp/TrapezoidalSVF.h"

#include <cmath>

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

    for (auto& source : noiseSources)
        for (auto& random : source)
            random.setSeed (0);
}

void SteppedFilterBank::prepare (double newSampleRate, int maximumBlockSize)
{
    sampleRate = newSampleRate;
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

    for (auto& gain : slotGains)
        gain.reset (sampleRate, 0.005);
}

void SteppedFilterBank::selectBand() noexcept
{
    const int position = currentPosition.load (std::memory_order_relaxed);

    for (int slot = 0; slot < numSlots; ++slot)
        slotGains[(size_t) slot].setTargetValue (slot == position + 1 ? (float) slotLevels[(size_t) slot] : 0.0f);

    for (int k = 0; k < numBands; ++k)
    {
        auto& band = bands[(size_t) k];
        band.saturate = band.dynamicCutoff = (k == position);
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
    const auto p = (float) basePosition;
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

    int position = currentPosition.load (std::memory_order_relaxed);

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

    const float* input = block.getChannelPointer (0);
    int runStart = 0;

    for (int j = 0; j < numSamples; ++j)
    {
        const float l = lfoEnabled ? lfo.getNextSample() : 0.0f;
        const float e = envelopeEnabled ? envelope.process (2.5f * input[j]) : 0.0f;
        float m = l + e;

        // A NaN from a broken input must not pick a slot that does not exist.
        m = std::isnan (m) ? 0.0f : juce::jlimit (-1.0f, 1.0f, m);

        const int next = modulatedPosition (m);

        if (next != position)
        {
            if (j > runStart)
                renderRun (runStart, j - runStart);

            fireArtefacts (position + 1, numChannels);
            position = next;
            currentPosition.store (position, std::memory_order_relaxed);
            selectBand();
            runStart = j;
        }
    }

    renderRun (runStart, numSamples - runStart);
}

void SteppedFilterBank::processReference (const juce::dsp::AudioBlock<float>& block) noexcept
{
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

    copy.copyFrom (run);
    run.clear();

    for (int s = 0; s < numSlots; ++s)
    {
        slot.copyFrom (copy);
        slot.multiplyBy (slotGains[(size_t) s]);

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
    {
        bands[k].cutoff = (float) table[k];
        bands[k].updateCoefficients();
    }
}

void SteppedFilterBank::setImpedance (float x) noexcept
{
    const double low = std::log10 (0.1), high = std::log10 (10.0);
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
    for (auto& band : bands)
        if (! band.hasFiniteState())
            band.reset();

    if (! std::isfinite (envelope.envelope))
        envelope.envelope = 0.0;
}

void SteppedFilterBank::setRandomSeed (juce::int64 seed) noexcept
{
    lfo.setRandomSeed (seed);

    for (size_t slot = 0; slot < (size_t) numSlots; ++slot)
        exciters[slot].setRandomSeed (seed + 1 + (juce::int64) slot);
}

//==============================================================================
namespace
{
#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__)) && defined(__linux__) \
    && ! defined(__SANITIZE_THREAD__) && ! defined(__SANITIZE_ADDRESS__)
 // Built twice, for plain SSE2 and for AVX, and picked at load time: the lanes are independent,
 // so wider registers simply take more of them at once, with the very same arithmetic per lane.
 // (Sanitizer builds keep one version: the load-time choice runs before their runtimes start.)
 #define TARNWELL_LANE_TARGETS __attribute__ ((target_clones ("avx", "default")))
#else
 #define TARNWELL_LANE_TARGETS
#endif

constexpr int kernelLanes = 24;
constexpr int kernelBlock = 8;

struct LaneCoefficients
{
    const float *g, *gPlusR, *h, *highPassG, *clickG, *clickGPlusR, *clickH, *clickR, *noiseG, *noiseGPlusR, *noiseH, *noiseR;
};

struct LaneStates
{
    float *s1, *s2, *highPass, *clickS1, *clickS2, *noiseS1, *noiseS2, *lastIn, *lastOut;
};

/** The linear band, extra high-pass and exciter filters of n lanes, with their coefficients and
    states held locally while a chunk runs. Rows are sample-major, kernelLanes values each. A lane
    without extra high-pass has a zero coefficient and state there, which passes its signal
    unchanged. */
template <int n>
struct LaneBlock
{
    alignas (32) float bg[n], bgr[n], bh[n], hg[n], cg[n], cgr[n], ch[n], cr[n], ng[n], ngr[n], nh[n], nr[n],
                       bs1[n], bs2[n], hs[n], cs1[n], cs2[n], ns1[n], ns2[n], x[n], hp[n];

    forcedinline void load (const LaneCoefficients& k, const LaneStates& st, int base) noexcept
    {
        for (int l = 0; l < n; ++l)
        {
            const int i = base + l;
            bg[l] = k.g[i]; bgr[l] = k.gPlusR[i]; bh[l] = k.h[i]; hg[l] = k.highPassG[i];
            cg[l] = k.clickG[i]; cgr[l] = k.clickGPlusR[i]; ch[l] = k.clickH[i]; cr[l] = k.clickR[i];
            ng[l] = k.noiseG[i]; ngr[l] = k.noiseGPlusR[i]; nh[l] = k.noiseH[i]; nr[l] = k.noiseR[i];
            bs1[l] = st.s1[i]; bs2[l] = st.s2[i]; hs[l] = st.highPass[i];
            cs1[l] = st.clickS1[i]; cs2[l] = st.clickS2[i]; ns1[l] = st.noiseS1[i]; ns2[l] = st.noiseS2[i];
            x[l] = st.lastIn[i]; hp[l] = st.lastOut[i];
        }
    }

    /** One sample of the block's lanes; the pointers are at the block's first lane of the row. */
    forcedinline void step (const float* __restrict input, const float* __restrict clicks, const float* __restrict noises,
                            const float* __restrict gains, float* __restrict output) noexcept
    {
        for (int l = 0; l < n; ++l)
        {
            x[l] = input[l];
            hp[l] = TrapezoidalSVF::step (x[l], bg[l], bgr[l], bh[l], bs1[l], bs2[l]).highPass;

            const float hv = (hp[l] - hs[l]) * hg[l];
            const float low = hv + hs[l];
            const float y = hp[l] - low;
            hs[l] = low + hv;

            const float cbp = TrapezoidalSVF::step (clicks[l], cg[l], cgr[l], ch[l], cs1[l], cs2[l]).bandPass;
            const float nbp = TrapezoidalSVF::step (noises[l], ng[l], ngr[l], nh[l], ns1[l], ns2[l]).bandPass;

            output[l] = gains[l] * (cbp * cr[l] + nbp * nr[l]) + y;
        }
    }

    forcedinline void store (const LaneStates& st, int base) const noexcept
    {
        for (int l = 0; l < n; ++l)
        {
            const int i = base + l;
            st.s1[i] = bs1[l]; st.s2[i] = bs2[l]; st.highPass[i] = hs[l];
            st.clickS1[i] = cs1[l]; st.clickS2[i] = cs2[l]; st.noiseS1[i] = ns1[l]; st.noiseS2[i] = ns2[l];
            st.lastIn[i] = x[l]; st.lastOut[i] = hp[l];
        }
    }
};

/** One chunk of every lane, a few lanes at a time so that each group's states stay in registers. */
TARNWELL_LANE_TARGETS
void runLanes (int length, const float* __restrict input, const float* __restrict clicks,
               const float* __restrict noises, const float* __restrict gains,
               const LaneCoefficients& k, const LaneStates& st, float* __restrict output)
{
    for (int base = 0; base < kernelLanes; base += kernelBlock)
    {
        LaneBlock<kernelBlock> lanes;
        lanes.load (k, st, base);

        for (int j = 0; j < length; ++j)
        {
            const int row = j * kernelLanes + base;
            lanes.step (input + row, clicks + row, noises + row, gains + row, output + row);
        }

        lanes.store (st, base);
    }
}

/** The same chunk with the moving band's own step first at every sample: its output is the input
    of its lanes. That band's long serial chain leaves most of the processor idle, and the lanes'
    independent work fills the gaps, so the lanes come almost for free. */
TARNWELL_LANE_TARGETS
void runLanesAlongside (int length, float* __restrict input, const float* __restrict clicks,
                        const float* __restrict noises, const float* __restrict gains,
                        const LaneCoefficients& k, const LaneStates& st, float* __restrict output,
                        BandFilter& band, int bandLane, int numChannels)
{
    BandFilter::StereoKernel kernel (band);
    LaneBlock<kernelLanes> lanes;
    lanes.load (k, st, 0);

    // The lanes run one sample behind the band, so that their inputs are ready while the band's
    // next sample is still being worked out.
    for (int j = 0; j <= length; ++j)
    {
        if (j < length)
        {
            float* row = input + j * kernelLanes;
            const auto y = kernel.step (lanepair::pair (row[bandLane], numChannels > 1 ? row[bandLane + 1] : 0.0f));
            row[bandLane] = lanepair::lane0 (y);

            if (numChannels > 1)
                row[bandLane + 1] = lanepair::lane1 (y);
        }

        if (j > 0)
        {
            const int offset = (j - 1) * kernelLanes;
            lanes.step (input + offset, clicks + offset, noises + offset, gains + offset, output + offset);
        }
    }

    lanes.store (st, 0);
    kernel.store (band, numChannels);
}
} // namespace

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

    for (size_t k = 0; k < (size_t) numBands; ++k)
        scalarBand[k] = bands[k].saturate || bands[k].dynamicCutoff;

    for (int s = 0; s < numSlots; ++s)
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            const int lane = s * 2 + ch;
            const auto c = (size_t) ch;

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

        for (int i = juce::jmin (exciter.noiseRemaining[0], length); --i >= 0;)
            sources[1].nextInt();
    }

    for (int lane = numSlots * 2; lane < laneCount; ++lane)
    {
        bandG.v[lane] = bandGPlusR.v[lane] = 0.0f;
        bandH.v[lane] = 1.0f;
        bandS1.v[lane] = bandS2.v[lane] = highPassG.v[lane] = highPassS.v[lane] = 0.0f;
        clickG.v[lane] = clickGPlusR.v[lane] = clickR.v[lane] = clickS1.v[lane] = clickS2.v[lane] = 0.0f;
        noiseG.v[lane] = noiseGPlusR.v[lane] = noiseR.v[lane] = noiseS1.v[lane] = noiseS2.v[lane] = 0.0f;
        clickH.v[lane] = noiseH.v[lane] = 1.0f;
    }

    for (int offset = 0; offset < length; offset += chunkLength)
        renderChunk (block, start + offset, offset, juce::jmin (chunkLength, length - offset), numChannels,
                     playerSounds, scalarBand);

    for (int s = 0; s < numSlots; ++s)
    {
        auto& exciter = exciters[(size_t) s];
        exciter.random.setSeed (noiseSources[(size_t) s][(size_t) numChannels - 1].getSeed());

        for (int ch = 0; ch < numChannels; ++ch)
        {
            const int lane = s * 2 + ch;
            const auto c = (size_t) ch;

            exciter.clickFilter.s1[c] = clickS1.v[lane];
            exciter.clickFilter.s2[c] = clickS2.v[lane];
            exciter.noiseFilter.s1[c] = noiseS1.v[lane];
            exciter.noiseFilter.s2[c] = noiseS2.v[lane];

            if (s > 0 && ! scalarBand[(size_t) s - 1])
            {
                auto& band = bands[(size_t) s - 1];
                band.s1[c] = bandS1.v[lane];
                band.s2[c] = bandS2.v[lane];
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
                                     const std::array<bool, numBands>& scalarBand) noexcept
{
    static_assert (laneCount == kernelLanes, "the kernel works on all lanes");

    const float* input[2] = { block.getChannelPointer (0) + start,
                              block.getChannelPointer ((size_t) numChannels - 1) + start };

    // Slot gains: one value per sample, shared by both channels, or the standing target.
    alignas (16) float constantGain[laneCount] {};
    alignas (16) float constantExciterGain[laneCount] {};
    std::array<bool, numSlots> rampingGain {};
    std::array<int, laneCount> clickRows {}, noiseRows {};
    bool anyRamp = false, anyExciterRamp = false;

    for (int s = 0; s < numSlots; ++s)
    {
        auto& gain = slotGains[(size_t) s];
        rampingGain[(size_t) s] = gain.isSmoothing();
        anyRamp = anyRamp || rampingGain[(size_t) s];

        if (rampingGain[(size_t) s])
        {
            // A local copy keeps the ramp in registers rather than in memory the stores might touch.
            auto ramp = gain;

            for (int j = 0; j < length; ++j)
                chunkGains[(size_t) s][(size_t) j] = ramp.getNextValue();

            gain = ramp;
        }

        constantGain[s * 2] = constantGain[s * 2 + 1] = gain.getTargetValue();

        const auto& exciter = exciters[(size_t) s];

        for (int ch = 0; ch < numChannels; ++ch)
        {
            anyExciterRamp = anyExciterRamp || exciter.gains[(size_t) ch].isSmoothing();
            constantExciterGain[s * 2 + ch] = exciter.gains[(size_t) ch].getTargetValue();
        }
    }

    // Every lane's gained input: (left, right, left, right, ...) times its slot's gain.
    for (int j = 0; j < length; ++j)
    {
        const float left = input[0][j];
        const float right = numChannels > 1 ? input[1][j] : 0.0f;
        auto& lanes = laneInput[(size_t) j].v;

        if (anyRamp)
        {
            for (int s = 0; s < numSlots; ++s)
            {
                const float g = rampingGain[(size_t) s] ? chunkGains[(size_t) s][(size_t) j] : constantGain[s * 2];
                lanes[s * 2] = left * g;
                lanes[s * 2 + 1] = right * g;
            }

            for (int lane = numSlots * 2; lane < laneCount; ++lane)
                lanes[lane] = 0.0f;
        }
        else
        {
            for (int lane = 0; lane < laneCount; lane += 2)
            {
                lanes[lane] = left * constantGain[lane];
                lanes[lane + 1] = right * constantGain[lane + 1];
            }
        }
    }

    // The moving band runs alongside the lanes (below); any other band that moves or saturates
    // runs through its own code and enters its lanes finished.
    int alongside = -1;

    for (int k = 0; k < numBands; ++k)
    {
        if (! scalarBand[(size_t) k])
            continue;

        if (alongside < 0 && bands[(size_t) k].dynamicCutoff)
        {
            alongside = k;
            continue;
        }

        float* channels[2] = { scalarBandBuffer.getWritePointer (k * 2), scalarBandBuffer.getWritePointer (k * 2 + 1) };
        const int lane = (k + 1) * 2;

        for (int ch = 0; ch < numChannels; ++ch)
            for (int j = 0; j < length; ++j)
                channels[ch][j] = laneInput[(size_t) j].v[lane + ch];

        bands[(size_t) k].process (juce::dsp::AudioBlock<float> (channels, (size_t) numChannels, (size_t) length));

        for (int ch = 0; ch < numChannels; ++ch)
            for (int j = 0; j < length; ++j)
                laneInput[(size_t) j].v[lane + ch] = channels[ch][j];
    }

    // Exciter inputs and gains, drawn in the order of the stage's own process(). The input rows
    // stay zero between bursts (what a chunk writes is cleared after it), and the gain rows are
    // only rewritten when a gain moves.
    if (anyExciterRamp || ! exciterGainRowsStanding
        || ! std::equal (std::begin (constantExciterGain), std::end (constantExciterGain), standingExciterGain.v))
    {
        for (int j = 0; j < chunkLength; ++j)
            std::copy (std::begin (constantExciterGain), std::end (constantExciterGain), exciterGain[(size_t) j].v);

        std::copy (std::begin (constantExciterGain), std::end (constantExciterGain), standingExciterGain.v);
        exciterGainRowsStanding = ! anyExciterRamp;
    }

    for (int s = 0; s < numSlots; ++s)
    {
        auto& exciter = exciters[(size_t) s];

        for (int ch = 0; ch < numChannels; ++ch)
        {
            const int lane = s * 2 + ch;
            auto& impulse = exciter.impulseRemaining[(size_t) ch];
            auto& noise = exciter.noiseRemaining[(size_t) ch];
            auto& source = noiseSources[(size_t) s][(size_t) ch];
            auto& gain = exciter.gains[(size_t) ch];

            clickRows[(size_t) lane] = juce::jmin (juce::jmax (impulse, 0), length);
            noiseRows[(size_t) lane] = juce::jmin (juce::jmax (noise, 0), length);

            for (int j = 0; j < length && impulse > 0; ++j, --impulse)
                clickInput[(size_t) j].v[lane] = 1.0f;

            for (int j = 0; j < length && noise > 0; ++j, --noise)
                noiseInput[(size_t) j].v[lane] = source.nextFloat() - 0.5f;

            if (gain.isSmoothing())
            {
                auto ramp = gain;

                for (int j = 0; j < length; ++j)
                    exciterGain[(size_t) j].v[lane] = ramp.getNextValue();

                gain = ramp;
            }
        }
    }

    const LaneCoefficients coefficients { bandG.v, bandGPlusR.v, bandH.v, highPassG.v, clickG.v, clickGPlusR.v, clickH.v,
                                          clickR.v, noiseG.v, noiseGPlusR.v, noiseH.v, noiseR.v };
    const LaneStates states { bandS1.v, bandS2.v, highPassS.v, clickS1.v, clickS2.v, noiseS1.v, noiseS2.v, lastIn.v, lastOut.v };

    if (alongside >= 0)
        runLanesAlongside (length, laneInput[0].v, clickInput[0].v, noiseInput[0].v, exciterGain[0].v, coefficients, states,
                           laneOutput[0].v, bands[(size_t) alongside], (alongside + 1) * 2, numChannels);
    else
        runLanes (length, laneInput[0].v, clickInput[0].v, noiseInput[0].v, exciterGain[0].v, coefficients, states, laneOutput[0].v);

    for (int lane = 0; lane < numSlots * 2; ++lane)
    {
        for (int j = 0; j < clickRows[(size_t) lane]; ++j)
            clickInput[(size_t) j].v[lane] = 0.0f;

        for (int j = 0; j < noiseRows[(size_t) lane]; ++j)
            noiseInput[(size_t) j].v[lane] = 0.0f;
    }

    // Each sounding slot's recording is added to its own output before the slots are summed.
    for (int s = 0; s < numSlots; ++s)
    {
        if (! playerSounds[(size_t) s])
            continue;

        for (int ch = 0; ch < numChannels; ++ch)
        {
            const float* recording = players[(size_t) s].scratch.getReadPointer (ch) + runOffset;

            for (int j = 0; j < length; ++j)
            {
                auto& y = laneOutput[(size_t) j].v[s * 2 + ch];
                y = y + recording[j];
            }
        }
    }

    // The sum over the slots, in slot order, both channels side by side.
    float* out[2] = { block.getChannelPointer (0) + start, block.getChannelPointer ((size_t) numChannels - 1) + start };

    for (int j = 0; j < length; ++j)
    {
        const auto& lanes = laneOutput[(size_t) j].v;
        float sum[2] = { 0.0f, 0.0f };

        for (int s = 0; s < numSlots; ++s)
        {
            sum[0] = sum[0] + lanes[s * 2];
            sum[1] = sum[1] + lanes[s * 2 + 1];
        }

        out[1][j] = sum[1];
        out[0][j] = sum[0];
    }
}
