/*
 * Tests decodeEmbeddedAudio, which decodes a compressed stream held in memory into a float buffer
 * and reports channels, length and sample rate through reference arguments. The streams are
 * written on the spot with the JUCE Ogg Vorbis writer, so no files are needed. The cases cover a
 * plain decode, a decode into a buffer larger than the stream, and data no format can read.
 */
#include "processor/dsp/EmbeddedAudio.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

namespace
{
/** A short mono Ogg Vorbis stream made on the spot. */
juce::MemoryBlock encodedClick (int length, double rate)
{
    juce::MemoryBlock data;
    juce::OggVorbisAudioFormat format;
    // The writer takes ownership of the memory stream, which writes into data from its start
    // rather than appending.
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format.createWriterFor (new juce::MemoryOutputStream (data, false), rate, 1, 16, {}, 8));

    juce::AudioBuffer<float> buffer (1, length);

    // A decaying sine, so sample 5 should be near 0.5 × e^-0.0625 × sin 1.5 ≈ 0.47.
    for (int i = 0; i < length; ++i)
        buffer.setSample (0, i, 0.5f * std::exp (-i / 80.0f) * (float) std::sin (0.3 * i));

    writer->writeFromAudioSampleBuffer (buffer, 0, length);
    // Destroying the writer finishes the Vorbis stream; returning data before this would leave it
    // incomplete.
    writer.reset();
    return data;
}
} // namespace

TEST (EmbeddedAudio, DecodesOggVorbisFromMemory)
{
    const auto data = encodedClick (600, 48000.0);
    juce::AudioBuffer<float> buffer;
    int channels = 0, samples = 0;
    double rate = 0.0;

    ASSERT_TRUE (decodeEmbeddedAudio (data.getData(), data.getSize(), buffer, channels, samples, rate));
    EXPECT_EQ (channels, 1);
    EXPECT_EQ (samples, 600);
    EXPECT_EQ (rate, 48000.0);
    EXPECT_EQ (buffer.getNumSamples(), 600);
    // The 0.02 tolerance allows for the lossy coding.
    EXPECT_NEAR (buffer.getSample (0, 5), 0.5f * std::exp (-5 / 80.0f) * std::sin (1.5f), 0.02f);
}

TEST (EmbeddedAudio, KeepsALargerBufferAndClearsWhatItDoesNotFill)
{
    const auto data = encodedClick (300, 48000.0);
    juce::AudioBuffer<float> buffer (2, 1000);
    buffer.clear();
    buffer.applyGainRamp (0, 1000, 1.0f, 1.0f);

    for (int i = 0; i < 1000; ++i)
        buffer.setSample (1, i, 9.0f);

    int channels = 0, samples = 0;
    double rate = 0.0;
    ASSERT_TRUE (decodeEmbeddedAudio (data.getData(), data.getSize(), buffer, channels, samples, rate));

    // The buffer keeps its 2 × 1000 size instead of shrinking to the 1 × 300 stream; the second
    // channel, which the mono stream never feeds, loses its 9s, and the first is zero past the
    // decoded length.
    EXPECT_EQ (buffer.getNumSamples(), 1000);
    EXPECT_EQ (buffer.getNumChannels(), 2);
    EXPECT_EQ (buffer.getSample (0, 500), 0.0f);
    EXPECT_EQ (buffer.getSample (1, 10), 0.0f);
}

TEST (EmbeddedAudio, RefusesDataNoFormatCanRead)
{
    const char garbage[] = "this is not audio at all, not even a little";
    juce::AudioBuffer<float> buffer (1, 4);
    buffer.setSample (0, 0, 3.0f);
    int channels = -7, samples = -7;
    double rate = -7.0;

    // On failure each output argument keeps its -7 and the buffer keeps its 3.0.
    EXPECT_FALSE (decodeEmbeddedAudio (garbage, sizeof (garbage), buffer, channels, samples, rate));
    EXPECT_EQ (channels, -7);
    EXPECT_EQ (samples, -7);
    EXPECT_EQ (rate, -7.0);
    EXPECT_EQ (buffer.getSample (0, 0), 3.0f);
}
