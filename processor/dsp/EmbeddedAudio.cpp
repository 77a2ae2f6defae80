/*
 * Decodes encoded audio held in memory into a caller's buffer through JUCE's basic formats,
 * reporting its channel count, length and rate.
 */
#include "processor/dsp/EmbeddedAudio.h"

#include <juce_audio_formats/juce_audio_formats.h>

bool decodeEmbeddedAudio (const void* data, size_t numBytes, juce::AudioBuffer<float>& buffer,
                          int& numChannels, int& numSamples, double& sampleRate)
{
    constexpr juce::int64 maximumSamples = 1920000;

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    std::unique_ptr<juce::AudioFormatReader> reader (
        formats.createReaderFor (std::make_unique<juce::MemoryInputStream> (data, numBytes, false)));

    if (reader == nullptr)
        return false;

    numChannels = (int) reader->numChannels;
    sampleRate = reader->sampleRate;
    // A negative or overlong length is clamped into 0..maximumSamples.
    numSamples = (int) juce::jlimit ((juce::int64) 0, maximumSamples, reader->lengthInSamples);

    // The buffer only grows, so it may stay larger than the decoded audio; numSamples tells how
    // much is valid.
    if (buffer.getNumSamples() < numSamples || buffer.getNumChannels() < numChannels)
        buffer.setSize (numChannels, numSamples);

    if (numSamples != 0)
    {
        // Zeroing first leaves any spare channels and samples silent.
        buffer.clear();
        reader->read (buffer.getArrayOfWritePointers(), numChannels, 0, numSamples);
    }

    return true;
}
