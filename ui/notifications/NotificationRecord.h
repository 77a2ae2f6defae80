#pragma once

#include <juce_core/juce_core.h>

namespace korvo
{
    /** One notice as the list shows it. The kind is a short free text from the server; the list
        picks a row's icon from it. */
    struct NotificationRecord
    {
        juce::String title, message, link, kind;

        bool operator== (const NotificationRecord& other) const
        {
            return title == other.title && message == other.message && link == other.link && kind == other.kind;
        }
    };
}
