#pragma once

#include <juce_graphics/juce_graphics.h>

// Writes the generator's pictures as PNG files that are the same byte for byte on every run and
// every machine with the same libpng and zlib: no time stamps, fixed compression settings, and a
// palette chosen by our own deterministic quantiser rather than an outside tool.
namespace art
{
    enum class PngKind
    {
        exact,     // palette when the picture has at most 256 colours, else full colour: always lossless
        palette    // always a palette: more than 256 colours are reduced to the 256 that fit best
    };

    bool writePng (const juce::Image& image, const juce::File& file, PngKind kind);
}
