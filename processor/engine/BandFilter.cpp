/*
 * A two-channel resonant state-variable high-pass whose coefficients are derived from cutoff, q
 * and sample rate. process either runs the moving-cutoff path through StereoKernel, with both
 * channels in paired lanes, or a fixed-coefficient loop per channel. The fixed loop can
 * soft-saturate the integrator states and is then followed by an optional trapezoidal one-pole
 * high-pass at the band frequency. Both paths keep the previous input and output, so switching
 * between them keeps continuity. Each setter recomputes only the coefficients its value affects.
 */
#include "processor/engine/BandFilter.h"

#include <cmath>

// Coefficients are computed at the default 44100 rate, so the band works even before prepare is
// called.
BandFilter::BandFilter() noexcept
{
    updateCoefficients();
    updateDynamicsCoefficient();
}

void BandFilter::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    updateCoefficients();
    updateDynamicsCoefficient();
    // Runs after the coefficients, so cutoffState starts at the current band frequency.
    reset();
}

void BandFilter::reset() noexcept
{
    s1 = {};
    s2 = {};
    highPassState = {};
    lastInput = {};
    lastOutput = {};
    // The moving cutoff starts from the band frequency rather than from zero.
    cutoffState.fill (cutoff);
}

void BandFilter::updateCoefficients() noexcept
{
    // The bilinear-warped gain. At 1000 Hz and 44100 Hz, g ≈ 0.0714; with q = 0.7071, r ≈ 1.414,
    // which gives h ≈ 0.904.
    g = (float) FastMath::tan ((double) cutoff * juce::MathConstants<double>::pi / sampleRate);
    r = 1.0f / q;
    gPlusR = g + r;
    h = 1.0f / (gPlusR * g + 1.0f);
    highPassCoefficient = g / (g + 1.0f);
}

void BandFilter::setCutoff (float newCutoff) noexcept
{
    cutoff = newCutoff;
    updateCoefficients();
}

void BandFilter::setQ (float newQ) noexcept
{
    q = newQ;
    updateCoefficients();
}

void BandFilter::setDynamicsTime (float seconds) noexcept
{
    dynamicsTime = seconds;
    updateDynamicsCoefficient();
}

void BandFilter::updateDynamicsCoefficient() noexcept
{
    // The corner frequency is 1 / seconds. For example, 0.05 s gives 20 Hz, so gd ≈ tan (0.001425)
    // and the coefficient ≈ 0.00142.
    const auto gd = (float) std::tan ((juce::MathConstants<double>::pi / (double) dynamicsTime) / sampleRate);
    dynamicsCoefficient = gd / (gd + 1.0f);
}

bool BandFilter::hasFiniteState() const noexcept
{
    // Checks both channels even when only one has been processed.
    for (size_t c = 0; c < 2; ++c)
        if (! (std::isfinite (s1[c]) && std::isfinite (s2[c]) && std::isfinite (highPassState[c])
               && std::isfinite (lastInput[c]) && std::isfinite (lastOutput[c]) && std::isfinite (cutoffState[c])))
            return false;

    return true;
}

void BandFilter::process (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto numSamples = (int) block.getNumSamples();
    const auto numChannels = juce::jmin ((size_t) 2, block.getNumChannels());

    if (numSamples == 0 || numChannels == 0)
        return;

    // The channels are independent; running them side by side lets the two chains overlap.
    if (numChannels == 2)
        processChannels<2> (block, numSamples);
    else
        processChannels<1> (block, numSamples);
}

template <size_t numChannels>
void BandFilter::processChannels (const juce::dsp::AudioBlock<float>& block, int numSamples) noexcept
{
    // Local copies keep the states out of memory inside the loop; they are written back after it.
    float* samples[numChannels];
    float z1[numChannels], z2[numChannels], inPrev[numChannels], outPrev[numChannels];

    for (size_t c = 0; c < numChannels; ++c)
    {
        samples[c] = block.getChannelPointer (c);
        z1[c] = s1[c];
        z2[c] = s2[c];
        inPrev[c] = lastInput[c];
        outPrev[c] = lastOutput[c];
    }

    // The kernel applies the extra high-pass itself, and store writes back both the states and the
    // coefficients of the last sample, so the fixed path below is skipped.
    if (dynamicCutoff)
    {
        StereoKernel kernel (*this);

        for (int i = 0; i < numSamples; ++i)
        {
            // A single channel puts zero in lane 1, and store (…, 1) discards that lane.
            const auto y = kernel.step (simd::pair (samples[0][i], numChannels > 1 ? samples[numChannels - 1][i] : 0.0f));
            samples[0][i] = simd::lane0 (y);

            if (numChannels > 1)
                samples[numChannels - 1][i] = simd::lane1 (y);
        }

        kernel.store (*this, (int) numChannels);
        return;
    }

    {
        // The coefficients stay fixed for the whole block on this path.
        const float gNow = g, hNow = h, gPlusRNow = gPlusR;

        for (int i = 0; i < numSamples; ++i)
        {
            for (size_t c = 0; c < numChannels; ++c)
            {
                const float x = samples[c][i];
                const float hp = TrapezoidalSVF::step (x, gNow, gPlusRNow, hNow, z1[c], z2[c]).highPass;

                if (saturate)
                {
                    // Pulls each state toward its tanh by character: 0 leaves it unchanged, and 1
                    // replaces it with tanh.
                    z1[c] = z1[c] + (FastMath::tanh32 (z1[c]) - z1[c]) * character;
                    z2[c] = z2[c] + (FastMath::tanh32 (z2[c]) - z2[c]) * character;
                }

                samples[c][i] = hp;
                // Kept so that a later switch to the moving cutoff sees the signal removed on this
                // sample.
                inPrev[c] = x;
                outPrev[c] = hp;
            }
        }
    }

    for (size_t c = 0; c < numChannels; ++c)
    {
        s1[c] = z1[c];
        s2[c] = z2[c];
        lastInput[c] = inPrev[c];
        lastOutput[c] = outPrev[c];
    }

    // Runs after the write-back and subtracts a trapezoidal one-pole low-pass at the band
    // frequency from the output, with G = g / (g + 1).
    if (extraHighPass)
    {
        const float G = highPassCoefficient;

        for (size_t c = 0; c < numChannels; ++c)
        {
            float s = highPassState[c];
            float* y = samples[c];

            for (int i = 0; i < numSamples; ++i)
            {
                const float v = (y[i] - s) * G;
                const float low = v + s;
                y[i] = y[i] - low;
                s = low + v;
            }

            highPassState[c] = s;
        }
    }
}

//==============================================================================
BandFilter::StereoKernel::StereoKernel (const BandFilter& band) noexcept
    : z1 (simd::pair (band.s1[0], band.s1[1])),
      z2 (simd::pair (band.s2[0], band.s2[1])),
      inPrev (simd::pair (band.lastInput[0], band.lastInput[1])),
      outPrev (simd::pair (band.lastOutput[0], band.lastOutput[1])),
      z (simd::pair (band.cutoffState[0], band.cutoffState[1])),
      highPass (simd::pair (band.highPassState[0], band.highPassState[1])),
      g (simd::splat (band.g)),
      gPlusR (simd::splat (band.gPlusR)),
      h (simd::splat (band.h)),
      dynamicsCoefficient (simd::splat (band.dynamicsCoefficient)),
      damping (simd::splat (1.0f / band.q)),
      character (simd::splat (band.character)),
      highPassCoefficient (simd::splat (band.highPassCoefficient)),
      one (simd::splat (1.0f)),
      sensitivity (simd::splat (band.sensitivity)),
      cutoff (simd::splat ((double) band.cutoff)),
      rateLimit (simd::splat (0.4999 * band.sampleRate)),
      rate (simd::splat (band.sampleRate)),
      piOverRate (simd::splat (3.141592653589793 / band.sampleRate)),
      targetConstant (simd::splat ((double) band.cutoff)),
      targetLinear (simd::splat (2.0 * 0.99 * (double) band.cutoff * band.sensitivity / magnetismScale)),
      targetSquare (simd::splat (0.99 * (double) band.cutoff * band.sensitivity * band.sensitivity
                                     / (magnetismScale * magnetismScale))),
      saturate (band.saturate),
      extraHighPass (band.extraHighPass),
      quickTarget (band.cutoff >= 1.0f)
{
}
