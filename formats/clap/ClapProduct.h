#pragma once

#include "formats/clap/ClapApi.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstddef>

/** What one product tells the CLAP adapter about itself: how CLAP hosts list it, how its
    processor is made, and which state blobs it can take back. */
struct ClapProduct
{
    const clap_plugin_descriptor_t* descriptor = nullptr;

    /** Makes a new processor; the adapter owns it. */
    juce::AudioProcessor* (*createProcessor)() = nullptr;

    /** Whether a state blob is one the processor can restore. The adapter refuses any other
        before the processor sees it, so that a refused load changes nothing. */
    bool (*canRestoreState) (juce::AudioProcessor& processor, const void* data, size_t size) = nullptr;

    /** Inside a loaded module the adapter runs JUCE's message thread itself; a program that
        already runs JUCE (a test hosting the adapter in-process) keeps its own. */
    bool runsMessageThread = true;

    /** The latency the processor's audio has from its next block on, where the product can tell
        it before that block (asked on the host's main thread while active); null where it
        cannot, and the adapter answers the latency the last block left. */
    int (*latencyToCome) (juce::AudioProcessor& processor) = nullptr;
};
