#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The menu behind the logo: the maker's web site and its pages on social services, each item
    with its icon, each opening its address in the default browser. Message thread only. */
class SocialMenu
{
public:
    struct Link
    {
        const char* text;
        const char* address;
    };

    /** The maker's own site first, then the services, in menu order. The maker's pages are not
        online yet: every address stands on the maker's reserved placeholder host. */
    static constexpr Link site { "www.velmora.invalid", "https://www.velmora.invalid/" };
    static constexpr Link services[] = {
        { "Join our Discord server", "https://www.velmora.invalid/discord" },
        { "Follow us on Instagram", "https://www.velmora.invalid/instagram" },
        { "Follow us on Bluesky", "https://www.velmora.invalid/bluesky" },
        { "Follow us on Facebook", "https://www.velmora.invalid/facebook" },
        { "Watch us on Youtube", "https://www.velmora.invalid/youtube" },
    };

    /** Adds the items to the menu. */
    static void fill (juce::PopupMenu& menu);

    SocialMenu() = delete;
};
