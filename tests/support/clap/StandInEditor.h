#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

namespace tarnwell::clap
{

/** The stand-in's editor, opening at 360 x 132 in one of the shapes a product's editor may
    have: resizable by the host and by its corner at the fixed aspect ratio 30:11 between
    180 x 66 and 720 x 264, fixed at its size, or resizable to any size. It paints four
    quadrants of known colours, so that a picture of the screen tells where it is and how large. */
class StandInEditor final : public juce::AudioProcessorEditor
{
public:
    enum class Shape
    {
        fixedAspect,
        fixedSize,
        anySize
    };

    static constexpr int aspectWidth = 30, aspectHeight = 11;
    static constexpr int minimumWidth = 180, minimumHeight = 66, maximumWidth = 720, maximumHeight = 264;
    static constexpr int initialWidth = 360, initialHeight = 132;

    /** Top left, top right, bottom left, bottom right. */
    static const std::array<juce::Colour, 4> quadrants;

    StandInEditor (juce::AudioProcessor& processor, Shape shape);

    void paint (juce::Graphics& g) override;
};

} // namespace tarnwell::clap
