/*
 * Records what a plug-in pushes to the host's output-event list: each event's type, time and
 * flags, plus the parameter id and value for parameter values and gestures.
 */
#include "support/clap/ClapOutputEvents.h"

namespace tarnwell::clap
{

ClapOutputEvents::ClapOutputEvents()
{
    api.ctx = this;
    api.try_push = [] (const clap_output_events_t* list, const clap_event_header_t* header)
    {
        auto& self = *static_cast<ClapOutputEvents*> (list->ctx);

        // A null header or no room left refuses the push. With room 2, for example, the third push
        // returns false and is not recorded.
        if (header == nullptr || self.room <= 0)
            return false;

        --self.room;
        Event event { header->type, header->time, header->flags, CLAP_INVALID_ID, 0.0 };

        // The size checks keep a shorter record from being read as the larger struct. Other events
        // keep CLAP_INVALID_ID and 0.
        if (header->type == CLAP_EVENT_PARAM_VALUE && header->size >= sizeof (clap_event_param_value_t))
        {
            const auto& value = *reinterpret_cast<const clap_event_param_value_t*> (header);
            event.parameter = value.param_id;
            event.value = value.value;
        }
        else if ((header->type == CLAP_EVENT_PARAM_GESTURE_BEGIN || header->type == CLAP_EVENT_PARAM_GESTURE_END)
                 && header->size >= sizeof (clap_event_param_gesture_t))
        {
            event.parameter = reinterpret_cast<const clap_event_param_gesture_t*> (header)->param_id;
        }

        self.received.push_back (event);
        return true;
    };
}

} // namespace tarnwell::clap
