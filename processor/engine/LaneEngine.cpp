#include "processor/engine/LaneEngine.h"

#include "processor/dsp/Simd.h"
#include "processor/dsp/TrapezoidalSVF.h"

#include <algorithm>

namespace
{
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
TARNWELL_VECTOR_CLONES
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
TARNWELL_VECTOR_CLONES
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
            const auto y = kernel.step (simd::pair (row[bandLane], numChannels > 1 ? row[bandLane + 1] : 0.0f));
            row[bandLane] = simd::lane0 (y);

            if (numChannels > 1)
                row[bandLane + 1] = simd::lane1 (y);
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
LaneEngine::LaneEngine()
{
    for (auto& source : noiseSources)
        for (auto& random : source)
            random.setSeed (0);
}

void LaneEngine::prepare()
{
    scalarBandBuffer.setSize (2 * numBands, chunkLength, false, false, true);
}

void LaneEngine::render (const juce::dsp::AudioBlock<float>& block, int start, int length, Stages stages) noexcept
{
    const auto numChannels = (int) juce::jmin ((size_t) 2, block.getNumChannels());

    std::array<bool, numSlots> playerSounds {};

    for (size_t s = 0; s < (size_t) numSlots; ++s)
        playerSounds[s] = stages.players[s].render (numChannels, length);

    std::array<bool, numBands> scalarBands {};

    for (size_t k = 0; k < (size_t) numBands; ++k)
        scalarBands[k] = stages.bands[k].isSaturating() || stages.bands[k].hasDynamicCutoff();

    loadLanes (stages, scalarBands, length);

    for (int offset = 0; offset < length; offset += chunkLength)
        renderChunk (block, start + offset, offset, juce::jmin (chunkLength, length - offset), numChannels, stages,
                     playerSounds, scalarBands);

    storeLanes (stages, scalarBands, numChannels);
}

void LaneEngine::loadLanes (Stages stages, const std::array<bool, numBands>& scalarBands, int length) noexcept
{
    for (int s = 0; s < numSlots; ++s)
    {
        const auto& exciter = stages.exciters[(size_t) s];
        const auto click = exciter.getClickFilter().getCoefficients();
        const auto noise = exciter.getNoiseFilter().getCoefficients();

        for (int ch = 0; ch < 2; ++ch)
        {
            const int lane = s * 2 + ch;

            if (s == 0 || scalarBands[(size_t) s - 1])
            {
                bandG.v[lane] = 0.0f;
                bandGPlusR.v[lane] = 0.0f;
                bandH.v[lane] = 1.0f;
                bandS1.v[lane] = bandS2.v[lane] = 0.0f;
                highPassG.v[lane] = highPassS.v[lane] = 0.0f;
            }
            else
            {
                const auto& band = stages.bands[(size_t) s - 1];
                const auto coefficients = band.getCoefficients();
                const auto state = band.loadChannel (ch);
                bandG.v[lane] = coefficients.g;
                bandGPlusR.v[lane] = coefficients.gPlusR;
                bandH.v[lane] = coefficients.h;
                bandS1.v[lane] = state.s1;
                bandS2.v[lane] = state.s2;
                // Without the extra high-pass, a zero coefficient and state pass the signal unchanged.
                highPassG.v[lane] = band.hasExtraHighPass() ? coefficients.highPass : 0.0f;
                highPassS.v[lane] = band.hasExtraHighPass() ? state.highPass : 0.0f;
            }

            const auto clickState = exciter.getClickFilter().loadChannel (ch);
            const auto noiseState = exciter.getNoiseFilter().loadChannel (ch);
            clickG.v[lane] = click.g;
            clickGPlusR.v[lane] = click.gPlusR;
            clickH.v[lane] = click.h;
            clickR.v[lane] = click.r;
            clickS1.v[lane] = clickState.s1;
            clickS2.v[lane] = clickState.s2;
            noiseG.v[lane] = noise.g;
            noiseGPlusR.v[lane] = noise.gPlusR;
            noiseH.v[lane] = noise.h;
            noiseR.v[lane] = noise.r;
            noiseS1.v[lane] = noiseState.s1;
            noiseS2.v[lane] = noiseState.s2;
        }

        // Channel 0 draws its burst for the whole run before channel 1 draws any: the second
        // channel's source starts where the first one's draws will end.
        auto& sources = noiseSources[(size_t) s];
        sources[0].setSeed (exciter.getRandomSeed());
        sources[1].setSeed (exciter.getRandomSeed());

        for (int i = juce::jmin (exciter.getNoiseRemaining (0), length); --i >= 0;)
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
}

void LaneEngine::storeLanes (Stages stages, const std::array<bool, numBands>& scalarBands, int numChannels) noexcept
{
    for (int s = 0; s < numSlots; ++s)
    {
        auto& exciter = stages.exciters[(size_t) s];
        exciter.setRandomSeed (noiseSources[(size_t) s][(size_t) numChannels - 1].getSeed());

        for (int ch = 0; ch < numChannels; ++ch)
        {
            const int lane = s * 2 + ch;
            exciter.storeFilterStates (ch, { clickS1.v[lane], clickS2.v[lane] }, { noiseS1.v[lane], noiseS2.v[lane] });

            if (s > 0 && ! scalarBands[(size_t) s - 1])
            {
                auto& band = stages.bands[(size_t) s - 1];
                auto state = band.loadChannel (ch);
                state.s1 = bandS1.v[lane];
                state.s2 = bandS2.v[lane];
                state.lastInput = lastIn.v[lane];
                state.lastOutput = lastOut.v[lane];

                // The extra high-pass's state moves only while it runs.
                if (band.hasExtraHighPass())
                    state.highPass = highPassS.v[lane];

                band.storeChannel (ch, state);
            }
        }
    }
}

void LaneEngine::renderChunk (const juce::dsp::AudioBlock<float>& block, int start, int runOffset, int length, int numChannels,
                              Stages stages, const std::array<bool, numSlots>& playerSounds,
                              const std::array<bool, numBands>& scalarBands) noexcept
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
        auto& gain = stages.slotGains[(size_t) s];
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

        const auto& exciter = stages.exciters[(size_t) s];

        for (int ch = 0; ch < numChannels; ++ch)
        {
            anyExciterRamp = anyExciterRamp || exciter.getGain (ch).isSmoothing();
            constantExciterGain[s * 2 + ch] = exciter.getGain (ch).getTargetValue();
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
        if (! scalarBands[(size_t) k])
            continue;

        if (alongside < 0 && stages.bands[(size_t) k].hasDynamicCutoff())
        {
            alongside = k;
            continue;
        }

        float* channels[2] = { scalarBandBuffer.getWritePointer (k * 2), scalarBandBuffer.getWritePointer (k * 2 + 1) };
        const int lane = (k + 1) * 2;

        for (int ch = 0; ch < numChannels; ++ch)
            for (int j = 0; j < length; ++j)
                channels[ch][j] = laneInput[(size_t) j].v[lane + ch];

        stages.bands[(size_t) k].process (juce::dsp::AudioBlock<float> (channels, (size_t) numChannels, (size_t) length));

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
        auto& exciter = stages.exciters[(size_t) s];

        for (int ch = 0; ch < numChannels; ++ch)
        {
            const int lane = s * 2 + ch;
            auto& source = noiseSources[(size_t) s][(size_t) ch];
            const int clicks = exciter.takeImpulse (ch, length);
            const int bursts = exciter.takeNoise (ch, length);
            clickRows[(size_t) lane] = clicks;
            noiseRows[(size_t) lane] = bursts;

            for (int j = 0; j < clicks; ++j)
                clickInput[(size_t) j].v[lane] = 1.0f;

            for (int j = 0; j < bursts; ++j)
                noiseInput[(size_t) j].v[lane] = source.nextFloat() - 0.5f;

            if (exciter.getGain (ch).isSmoothing())
                exciter.takeGains (ch, exciterGain[0].v + lane, length, laneCount);
        }
    }

    const LaneCoefficients coefficients { bandG.v, bandGPlusR.v, bandH.v, highPassG.v, clickG.v, clickGPlusR.v, clickH.v,
                                          clickR.v, noiseG.v, noiseGPlusR.v, noiseH.v, noiseR.v };
    const LaneStates states { bandS1.v, bandS2.v, highPassS.v, clickS1.v, clickS2.v, noiseS1.v, noiseS2.v, lastIn.v, lastOut.v };

    if (alongside >= 0)
        runLanesAlongside (length, laneInput[0].v, clickInput[0].v, noiseInput[0].v, exciterGain[0].v, coefficients, states,
                           laneOutput[0].v, stages.bands[(size_t) alongside], (alongside + 1) * 2, numChannels);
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
            const float* recording = stages.players[(size_t) s].scratch.getReadPointer (ch) + runOffset;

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
