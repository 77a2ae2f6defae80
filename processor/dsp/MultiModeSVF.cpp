#include "processor/dsp/MultiModeSVF.h"

#include <cmath>

MultiModeSVF::MultiModeSVF() noexcept
{
    updateCoefficients();
}

void MultiModeSVF::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    s1 = {};
    s2 = {};
    updateCoefficients();
}

void MultiModeSVF::setCutoffAndQ (float newCutoff, float newQ) noexcept
{
    cutoff = newCutoff;
    q = newQ;
    updateCoefficients();
}

void MultiModeSVF::reset() noexcept
{
    s1 = {};
    s2 = {};
}

void MultiModeSVF::updateCoefficients() noexcept
{
    // cutoff x pi is formed in single precision on purpose: the exciters' tuning depends on it.
    const float cutoffTimesPi = cutoff * 3.1415927f;
    g = (float) std::tan ((double) cutoffTimesPi / sampleRate);
    r = 1.0f / q;
    gPlusR = g + r;
    h = 1.0f / (gPlusR * g + 1.0f);
}
