#pragma once

#include "formats/clap/ClapApi.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The host's transport as the processor reads it, for the piece of a block being rendered.
    CLAP gives the transport at the start of the block, and again with any transport event
    inside it; a piece that starts later sees the position moved on by the samples between.
    Audio thread only. */
class ClapPlayHead final : public juce::AudioPlayHead
{
public:
    void setSampleRate (double newSampleRate) noexcept { sampleRate = newSampleRate; }

    /** The transport that holds from this sample of the block on; null for a free-running host. */
    void setTransport (const clap_event_transport_t* newTransport, juce::uint32 fromSample) noexcept;

    /** The piece about to be rendered starts at this sample of the block. */
    void setRenderStart (juce::uint32 sample) noexcept { renderStart = sample; }

    juce::Optional<PositionInfo> getPosition() const override;

private:
    clap_event_transport_t transport {};
    bool hasTransport = false;
    juce::uint32 transportStart = 0;
    juce::uint32 renderStart = 0;
    double sampleRate = 44100.0;
};
