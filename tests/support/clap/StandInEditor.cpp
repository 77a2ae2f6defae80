/*
 * Sets StandInEditor's sizing rules from its shape and paints it in four coloured quadrants that
 * together cover every pixel.
 */
#include "support/clap/StandInEditor.h"

namespace tarnwell::clap
{

const std::array<juce::Colour, 4> StandInEditor::quadrants { juce::Colour (0xffc83c3c), juce::Colour (0xff3caa50),
                                                             juce::Colour (0xff3c5ac8), juce::Colour (0xffdcb432) };

StandInEditor::StandInEditor (juce::AudioProcessor& processor, Shape shape) : juce::AudioProcessorEditor (processor)
{
    // The initial 360 x 132 is 12 times 30:11 and lies within the limits, so the constrainer
    // leaves it unchanged. fixedSize takes neither branch and stays not resizable.
    if (shape == Shape::fixedAspect)
    {
        setResizable (true, true);
        setResizeLimits (minimumWidth, minimumHeight, maximumWidth, maximumHeight);
        getConstrainer()->setFixedAspectRatio ((double) aspectWidth / (double) aspectHeight);
    }
    else if (shape == Shape::anySize)
    {
        setResizable (true, false);
        // Removing the constrainer also removes any size limits.
        setConstrainer (nullptr);
    }

    setSize (initialWidth, initialHeight);
    setOpaque (true);
}

void StandInEditor::paint (juce::Graphics& g)
{
    // With an odd size, the right and bottom quadrants take the extra pixel. A width of 361 gives
    // 180 on the left and 181 on the right, so the fills meet and the opaque flag holds.
    const auto halfWidth = getWidth() / 2, halfHeight = getHeight() / 2;
    g.setColour (quadrants[0]);
    g.fillRect (0, 0, halfWidth, halfHeight);
    g.setColour (quadrants[1]);
    g.fillRect (halfWidth, 0, getWidth() - halfWidth, halfHeight);
    g.setColour (quadrants[2]);
    g.fillRect (0, halfHeight, halfWidth, getHeight() - halfHeight);
    g.setColour (quadrants[3]);
    g.fillRect (halfWidth, halfHeight, getWidth() - halfWidth, getHeight() - halfHeight);
}

} // namespace tarnwell::clap
