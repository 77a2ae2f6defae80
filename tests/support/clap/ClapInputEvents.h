#pragma once

#include "formats/clap/ClapApi.h"

#include <cstddef>
#include <vector>

namespace tarnwell::clap
{

/** The events a test host hands the plug-in with one block (or one flush), in the order added. */
class ClapInputEvents
{
public:
    ClapInputEvents();

    void addValue (uint32_t time, clap_id parameter, double value, void* cookie = nullptr);
    void addTransport (uint32_t time, const clap_event_transport_t& transport);
    /** Any event, copied as its header's size says. */
    void addRaw (const clap_event_header_t& event);
    void clear() { events.clear(); }

    const clap_input_events_t* list() const noexcept { return &api; }
    uint32_t size() const noexcept { return static_cast<uint32_t> (events.size()); }

private:
    // Each event in storage of its own, aligned for any of CLAP's event records.
    std::vector<std::vector<std::max_align_t>> events;
    clap_input_events_t api {};
};

} // namespace tarnwell::clap
