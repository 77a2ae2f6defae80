#include "processor/engine/LFOOscillator.h"

void LFOOscillator::setFrequency (double hz) noexcept
{
    if (hz == frequency)
        return;

    frequency = hz;
    rateRamp.setTarget ((float) hz);
}
