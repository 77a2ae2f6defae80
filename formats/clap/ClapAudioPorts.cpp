/*
 * Presents the processor's one main input bus and one main output bus as CLAP audio ports, and
 * offers the host a short list of named layouts to choose between. The constructor keeps only the
 * candidates the processor accepts, in the order listed. A processor with other than one bus each
 * way gets no layouts at all. Port descriptions read channel counts from the processor each time
 * they are asked for, so they show whatever layout select last applied. select applies a layout by
 * handing the processor a matching BusesLayout.
 */
#include "formats/clap/ClapAudioPorts.h"

#include <cstring>

namespace
{
    // Every layout the adapter knows how to offer, in the order hosts list them.
    const ClapAudioPorts::Layout candidates[] = {
        { 0, "Stereo", 2, 2 },
        { 1, "Mono", 1, 1 },
        { 2, "Mono to stereo", 1, 2 },
    };

    // canonicalChannelSet turns 1 into mono and 2 into stereo, so each candidate becomes one bus
    // each way with that many channels.
    juce::AudioProcessor::BusesLayout busesFor (int inputs, int outputs)
    {
        juce::AudioProcessor::BusesLayout buses;
        buses.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (inputs));
        buses.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (outputs));
        return buses;
    }

    const char* portTypeFor (int channels)
    {
        // Any other channel count gets an empty port type.
        return channels == 1 ? CLAP_PORT_MONO : channels == 2 ? CLAP_PORT_STEREO : "";
    }
}

ClapAudioPorts::ClapAudioPorts (juce::AudioProcessor& processorToUse) : processor (processorToUse)
{
    if (processor.getBusCount (true) != 1 || processor.getBusCount (false) != 1)
        return;

    for (auto& layout : candidates)
        if (processor.checkBusesLayoutSupported (busesFor (layout.inputs, layout.outputs)))
            layouts.push_back (layout);
}

uint32_t ClapAudioPorts::countPorts (bool input) const noexcept
{
    // Bus 0 must exist and have channels, so a bus with no channels gives zero ports and every
    // index is refused; otherwise index 0 is the only one.
    return processor.getBusCount (input) > 0 && processor.getChannelCountOfBus (input, 0) > 0 ? 1u : 0u;
}

bool ClapAudioPorts::describePort (uint32_t index, bool input, clap_audio_port_info_t& info) const
{
    if (index >= countPorts (input))
        return false;

    const auto channels = processor.getChannelCountOfBus (input, 0);
    const auto otherChannels = processor.getChannelCountOfBus (! input, 0);

    info = {};
    info.id = 0;
    processor.getBus (input, 0)->getName().copyToUTF8 (info.name, sizeof (info.name));
    info.flags = CLAP_AUDIO_PORT_IS_MAIN;
    info.channel_count = static_cast<uint32_t> (channels);
    info.port_type = portTypeFor (channels);
    // The processor works in place, so the host may hand one buffer for both when they match.
    info.in_place_pair = channels == otherChannels ? 0 : CLAP_INVALID_ID;
    return true;
}

bool ClapAudioPorts::describeLayout (uint32_t index, clap_audio_ports_config_t& config) const
{
    if (index >= layouts.size())
        return false;

    const auto& layout = layouts[index];
    config = {};
    config.id = layout.id;
    // Copying one byte short into a zeroed name always leaves a terminating zero, even for a name
    // that fills the field.
    std::strncpy (config.name, layout.name, sizeof (config.name) - 1);
    config.input_port_count = 1;
    config.output_port_count = 1;
    config.has_main_input = true;
    config.main_input_channel_count = static_cast<uint32_t> (layout.inputs);
    config.main_input_port_type = portTypeFor (layout.inputs);
    config.has_main_output = true;
    config.main_output_channel_count = static_cast<uint32_t> (layout.outputs);
    config.main_output_port_type = portTypeFor (layout.outputs);
    return true;
}

bool ClapAudioPorts::select (clap_id id)
{
    // The result is false for an id that isn't among the kept layouts; otherwise it is whatever
    // setBusesLayout returns.
    for (auto& layout : layouts)
        if (layout.id == id)
            return processor.setBusesLayout (busesFor (layout.inputs, layout.outputs));

    return false;
}
