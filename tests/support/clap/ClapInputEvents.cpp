/*
 * Builds the event list a test host hands a plug-in. Each added event is copied into aligned
 * storage of its own, and the clap_input_events_t this object owns answers size and get from that
 * storage through its ctx pointer, in the order the events were added.
 */
#include "support/clap/ClapInputEvents.h"

#include <algorithm>
#include <cstring>

namespace tarnwell::clap
{

ClapInputEvents::ClapInputEvents()
{
    api.ctx = this;
    api.size = [] (const clap_input_events_t* list) { return static_cast<const ClapInputEvents*> (list->ctx)->size(); };
    api.get = [] (const clap_input_events_t* list, uint32_t index) -> const clap_event_header_t*
    {
        const auto& all = static_cast<const ClapInputEvents*> (list->ctx)->events;
        // An index past the end gives null rather than reading outside the list.
        return index < all.size() ? reinterpret_cast<const clap_event_header_t*> (all[index].data()) : nullptr;
    };
}

void ClapInputEvents::addValue (uint32_t time, clap_id parameter, double value, void* cookie)
{
    clap_event_param_value_t event {};
    event.header = { sizeof (event), time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0 };
    event.param_id = parameter;
    event.cookie = cookie;
    // A -1 in note_id, port_index, channel and key names no single note, port, channel or key, so
    // the value applies to the whole parameter.
    event.note_id = -1;
    event.port_index = -1;
    event.channel = -1;
    event.key = -1;
    event.value = value;
    addRaw (event.header);
}

void ClapInputEvents::addTransport (uint32_t time, const clap_event_transport_t& transport)
{
    auto event = transport;
    event.header = { sizeof (event), time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0 };
    addRaw (event.header);
}

void ClapInputEvents::addRaw (const clap_event_header_t& event)
{
    // At least a header is copied. The size is rounded up to whole max_align_t elements so every
    // record starts aligned: with a 16-byte max_align_t, a 56-byte event takes 4 elements, 64
    // bytes. The header must begin a record at least event.size bytes long.
    const auto size = std::max<size_t> (event.size, sizeof (clap_event_header_t));
    std::vector<std::max_align_t> storage ((size + sizeof (std::max_align_t) - 1) / sizeof (std::max_align_t));
    std::memcpy (storage.data(), &event, size);
    events.push_back (std::move (storage));
}

} // namespace tarnwell::clap
