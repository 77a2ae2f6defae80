#pragma once

#include "formats/clap/ClapApi.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

/** The processor's main input and output as CLAP audio ports, and the layouts of them a host
    may choose between (stereo, mono, mono to stereo: those the processor accepts). Main thread,
    while the plug-in is inactive, except for the channel counts, which the audio thread reads. */
class ClapAudioPorts
{
public:
    struct Layout
    {
        clap_id id;
        const char* name;
        int inputs;
        int outputs;
    };

    /** Offers the layouts the processor accepts and selects the one it stands in. */
    explicit ClapAudioPorts (juce::AudioProcessor& processor);

    uint32_t countPorts (bool input) const noexcept;
    bool describePort (uint32_t index, bool input, clap_audio_port_info_t& info) const;

    uint32_t countLayouts() const noexcept { return static_cast<uint32_t> (layouts.size()); }
    bool describeLayout (uint32_t index, clap_audio_ports_config_t& config) const;
    /** Applies the layout to the processor. False for an unknown id or a layout it refuses. */
    bool select (clap_id id);

    int inputChannels() const noexcept { return processor.getTotalNumInputChannels(); }
    int outputChannels() const noexcept { return processor.getTotalNumOutputChannels(); }

private:
    juce::AudioProcessor& processor;
    std::vector<Layout> layouts;
};
