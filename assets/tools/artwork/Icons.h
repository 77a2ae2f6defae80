#pragma once

#include "Paint.h"

namespace art
{
    // Top-bar pictures: each in a dark (normal) and a light (pressed or on) version.
    enum class TopBarGlyph { previous, next, save, remove, random, bell, options, power };

    juce::Image paintTopBarPicture (TopBarGlyph glyph, bool light);

    // SVG documents: black shapes that the window recolours.
    struct SvgAsset { const char* fileName; juce::String text; };
    std::vector<SvgAsset> svgAssets();
}
