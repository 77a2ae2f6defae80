/*
 * Fills the menu behind the logo. The first item is the maker's site with the product logo, then
 * comes a separator, then one item per service. Each item's icon is read from embedded SVG data
 * and recoloured, and each item opens its address in the browser when picked. The icons array is
 * matched to SocialMenu::services by position, so the two lists must stay in the same order.
 */
#include "ui/window/SocialMenu.h"

#include "ui/components/BrowserLauncher.h"

#include "BinaryData.h"

#include <iterator>

namespace
{
    std::unique_ptr<juce::Drawable> icon (const char* data, int size)
    {
        auto drawable = juce::Drawable::createFromImageData (data, (size_t) size);

        // createFromImageData gives null for data it cannot read; the item then has no picture.
        if (drawable != nullptr)
            drawable->replaceColour (juce::Colour (0xff000000), juce::Colour (0xff202020));

        return drawable;
    }

    // Each item runs its own action; JUCE still wants an id other than 0 for it.
    void addLink (juce::PopupMenu& menu, int id, const SocialMenu::Link& link, std::unique_ptr<juce::Drawable> picture)
    {
        juce::PopupMenu::Item item (link.text);
        item.itemID = id;
        item.setImage (std::move (picture));
        // The address is captured as a String by value, so the action holds its own copy of the
        // text.
        item.setAction ([address = juce::String (link.address)] { korvo::BrowserLauncher::open (juce::URL (address)); });
        menu.addItem (std::move (item));
    }
}

void SocialMenu::fill (juce::PopupMenu& menu)
{
    addLink (menu, 1, site, icon (BinaryData::ProductLogo_svg, BinaryData::ProductLogo_svgSize));
    menu.addSeparator();

    const std::pair<const char*, int> icons[] = {
        { BinaryData::SocialChat_svg, BinaryData::SocialChat_svgSize },
        { BinaryData::SocialCamera_svg, BinaryData::SocialCamera_svgSize },
        { BinaryData::SocialButterfly_svg, BinaryData::SocialButterfly_svgSize },
        { BinaryData::SocialLetterF_svg, BinaryData::SocialLetterF_svgSize },
        { BinaryData::SocialPlay_svg, BinaryData::SocialPlay_svgSize },
    };
    // Stops the build when an icon is added or removed without its service, or the other way
    // round.
    static_assert (std::size (icons) == std::size (services));

    // Ids start at 2 because the site item took 1: service i gets i + 2, so 2 to 6 for the five
    // services.
    for (size_t i = 0; i < std::size (services); ++i)
        addLink (menu, (int) i + 2, services[i], icon (icons[i].first, icons[i].second));
}
