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

    void setPulseWidth (float newPulseWidth) noexcept { pulseWidth = newPulseWidth; }
    /** The rate the preview is drawn at; the rate glide works with it from its next step. */
    void setSampleRate (double newSampleRate) noexcept { sampleRate = newSampleRate; }
    /** The amount's target: kept for the box, which scales the drawing itself. */
    void setAmount (float newAmount) noexcept { amount.setTargetValue (newAmount); }
    float getAmount() const noexcept { return amount.getTargetValue(); }
    /** The amount's next step: the box scales each sample of its drawing by it. */
    float nextAmount() noexcept { return amount.getNextValue(); }
};
