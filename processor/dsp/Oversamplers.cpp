#include "processor/dsp/Oversamplers.h"

void Oversamplers::build (juce::OwnedArray<HalfBandOversampler>& into)
{
    into.clear();

    // Index 0 has no stage and passes the block through with no latency. Every stage has a
    // transition width of 0.05 with 90 dB of stop-band attenuation on the way up and 80 dB down.
    for (int i = 0; i < count; ++i)
        into.add (new HalfBandOversampler (i, 0.05f, -90.0f, 0.05f, -80.0f));
}
