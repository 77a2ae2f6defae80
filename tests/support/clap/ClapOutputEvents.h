#pragma once

#include "formats/clap/ClapApi.h"

#include <vector>

namespace tarnwell::clap
{

/** Collects the events the plug-in sends the host from process or flush. */
class ClapOutputEvents
{
public:
    struct Event
    {
        uint16_t type;
        uint32_t time;
        uint32_t flags;
        clap_id parameter;
        double value;
    };

    ClapOutputEvents();

    const clap_output_events_t* list() const noexcept { return &api; }
    const std::vector<Event>& events() const noexcept { return received; }
    void clear() { received.clear(); }

    /** How many more events to take before refusing the rest, as a full host queue does. */
    int room = 1 << 20;

private:
    std::vector<Event> received;
    clap_output_events_t api {};
};

} // namespace tarnwell::clap
