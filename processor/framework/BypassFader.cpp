/*
 * Gives all four bypass ramps one per-sample step and leaves each one finished: fade-ins at 1,
 * fade-outs at their floor.
 */
#include "processor/framework/BypassFader.h"

void BypassFader::prepare (double sampleRate, double milliseconds) noexcept
{
    // For example, 10 ms at 44100 Hz is 441 samples, so the step is 1 / 441, about 0.00227 per
    // sample.
    const auto step = 1.0f / (static_cast<float> (milliseconds) / 1000.0f * static_cast<float> (sampleRate));

    for (auto* ramp : { &wetIn, &dryIn, &wetOut, &dryOut })
        ramp->step = step;

    for (auto* ramp : { &wetIn, &dryIn })
    {
        ramp->fadeOut = 0;
        ramp->value = 1.0f;
    }

    for (auto* ramp : { &wetOut, &dryOut })
    {
        ramp->fadeOut = 1;
        ramp->value = ramp->floor;
    }
}
