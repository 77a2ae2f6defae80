/*
 * Holds the last transport the host gave for the block and turns it into JUCE's PositionInfo for
 * the piece being rendered. While playing, the seconds and beat positions move on by the samples
 * between the transport's start sample and the piece's start. setTransport and setRenderStart come
 * before the processor calls getPosition.
 */
#include "formats/clap/ClapPlayHead.h"

#include <cmath>

void ClapPlayHead::setTransport (const clap_event_transport_t* newTransport, juce::uint32 fromSample) noexcept
{
    // A null transport leaves the old one in place, but getPosition then returns an empty
    // position.
    hasTransport = newTransport != nullptr;

    if (hasTransport)
        transport = *newTransport;

    transportStart = fromSample;
}

juce::Optional<juce::AudioPlayHead::PositionInfo> ClapPlayHead::getPosition() const
{
    if (! hasTransport)
        return {};

    const auto has = [this] (juce::uint32 flag) { return (transport.flags & flag) != 0; };
    const auto playing = has (CLAP_TRANSPORT_IS_PLAYING);
    // While playing, the position has moved on since the transport was given.
    const auto elapsedSeconds = playing && renderStart > transportStart && sampleRate > 0.0
                                  ? (double) (renderStart - transportStart) / sampleRate
                                  : 0.0;
    // Converts CLAP's fixed-point beat time to beats.
    const auto beatsFrom = [] (clap_beattime t) { return (double) t / (double) CLAP_BEATTIME_FACTOR; };

    PositionInfo info;
    info.setIsPlaying (playing);
    info.setIsRecording (has (CLAP_TRANSPORT_IS_RECORDING));
    info.setIsLooping (has (CLAP_TRANSPORT_IS_LOOP_ACTIVE));

    if (has (CLAP_TRANSPORT_HAS_TEMPO))
        info.setBpm (transport.tempo);

    if (has (CLAP_TRANSPORT_HAS_TIME_SIGNATURE))
        info.setTimeSignature (TimeSignature { transport.tsig_num, transport.tsig_denom });

    if (has (CLAP_TRANSPORT_HAS_SECONDS_TIMELINE))
    {
        // Example: a transport given at sample 0 and a piece starting at sample 441 at 44100 Hz
        // adds 0.01 s here and, at 120 BPM, 0.02 beats below.
        const auto seconds = (double) transport.song_pos_seconds / (double) CLAP_SECTIME_FACTOR + elapsedSeconds;
        info.setTimeInSeconds (seconds);
        info.setTimeInSamples ((juce::int64) std::llround (seconds * sampleRate));
    }

    if (has (CLAP_TRANSPORT_HAS_BEATS_TIMELINE))
    {
        // Without a tempo the beat position is not moved on.
        const auto beatsPerSecond = has (CLAP_TRANSPORT_HAS_TEMPO) ? transport.tempo / 60.0 : 0.0;
        info.setPpqPosition (beatsFrom (transport.song_pos_beats) + elapsedSeconds * beatsPerSecond);
        // The bar start and loop points stay as given; only the current position moves on.
        info.setPpqPositionOfLastBarStart (beatsFrom (transport.bar_start));
        info.setBarCount (transport.bar_number);
        info.setLoopPoints (LoopPoints { beatsFrom (transport.loop_start_beats), beatsFrom (transport.loop_end_beats) });
    }

    return info;
}
