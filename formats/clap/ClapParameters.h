#pragma once

#include "formats/clap/ClapApi.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <utility>
#include <vector>

/** The processor's parameters as CLAP hosts see them, in the processor's own (host) order.

    Ids are the 32-bit FNV-1a hash of each parameter's ID text ("FilterFrequency"), so a
    parameter keeps its id whatever the order or number of the others; in the unlikely case of
    a clash, or of the hash being CLAP's invalid id, the later parameter takes the next free
    number.

    A switch or a choice is stepped over its indices 0 to n-1. A continuous parameter travels
    0 to 1 as its control and the other formats move it: several map onto their real value along
    a curve, and a host's automation then follows the control rather than the real value. Texts
    in both directions are the parameters' own. */
class ClapParameters
{
public:
    struct Entry
    {
        clap_id id = CLAP_INVALID_ID;
        int index = 0;
        juce::AudioProcessorParameter* parameter = nullptr;
        /** The number of values of a stepped parameter; 0 for a continuous one. */
        int steps = 0;
    };

    explicit ClapParameters (juce::AudioProcessor& processor);

    /** The hash a parameter ID text gets (before any clash is resolved). */
    static clap_id hashOf (const juce::String& parameterID) noexcept;

    uint32_t size() const noexcept { return static_cast<uint32_t> (entries.size()); }
    const Entry* atIndex (uint32_t index) const noexcept;
    const Entry* find (clap_id id) const noexcept;
    /** An event's target: the cookie when it is one of ours and names that id, else a look-up. */
    const Entry* find (clap_id id, const void* cookie) const noexcept;
    /** The entry of the processor's parameter with this index. */
    const Entry* forProcessorIndex (int index) const noexcept;

    bool describe (uint32_t index, clap_param_info_t& info) const;

    static double toPlain (const Entry& entry, float normalised) noexcept;
    /** A plain value from the host as the parameter's normalised value; a stepped value is cut
        to a whole index, as CLAP defines it. */
    static float toNormalised (const Entry& entry, double plain) noexcept;

    bool getValue (clap_id id, double& plain) const;
    bool valueToText (clap_id id, double plain, char* display, uint32_t size) const;
    bool textToValue (clap_id id, const char* display, double& plain) const;

private:
    std::vector<Entry> entries;
    /** (id, position in entries), sorted by id. */
    std::vector<std::pair<clap_id, uint32_t>> byId;
};
