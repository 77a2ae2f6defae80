#pragma once

#include "processor/framework/FadeRamp.h"

/** The four ramps of the bypass crossfade. */
struct BypassFader
{
    BypassFader() { prepare (44100.0, 10.0); }

    /** Sets the ramp length and leaves all four ramps finished, so a prepared fader changes
        nothing until the bypass is engaged or released. */
    void prepare (double sampleRate, double milliseconds) noexcept;

    FadeRamp wetIn;   // the processed signal fades in when the bypass is released
    FadeRamp dryIn;   // the dry signal fades in when it is engaged
    FadeRamp wetOut;  // the processed signal fades out when it is engaged
    FadeRamp dryOut;  // the dry signal fades out when it is released
};
