#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** Decodes encoded audio held in memory (the embedded switching sounds) into a buffer.
    Returns false, leaving every output and the buffer as they were, when no format can read it.
    At most 1,920,000 samples (40 s at 48 kHz) are read. */
bool decodeEmbeddedAudio (const void* data, size_t numBytes, juce::AudioBuffer<float>& buffer,
                          int& numChannels, int& numSamples, double& sampleRate);
