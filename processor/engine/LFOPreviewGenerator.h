#pragma once

#include "processor/engine/LFOOscillator.h"

/** The LFO's twin for the LFO box: the same shapes, one cycle at a time, without amount or
    output smoothing. Used on the message thread only. */
class LFOPreviewGenerator : public LFOOscillator
{
public:
    LFOPreviewGenerator();

    void reset (double newPhase) noexcept;
    float getNextSample() noexcept;
};
