#include "processor/Oversamplers.h"

void Oversamplers::build (juce::OwnedArray<juce::dsp::Oversampling<float>>& into)
{
    into.clear();

    for (int i = 0; i < count; ++i)
    {
        // The constructor leaves a pass-through stage in place: JUCE needs at least one stage, so
        // index 0 keeps it and passes the block through with no latency.
        auto* oversampler = into.add (new juce::dsp::Oversampling<float> (2));

        if (i > 0)
        {
            oversampler->clearOversamplingStages();

            for (int stage = 0; stage < i; ++stage)
                oversampler->addOversamplingStage (juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR,
                                                   0.05f, -90.0f, 0.05f, -80.0f);
        }

        oversampler->setUsingIntegerLatency (true);
    }
}
