/*
 * A stereo-in, stereo-out processor with one float parameter, Gain, running from 0 to 1 with a
 * default of 0.5, that scales every sample by its value. Its state is that one float's raw bytes.
 * Every state load also reports a change outside the parameters.
 */
#include "support/clap/StandInProcessor.h"

namespace tarnwell::clap
{

StandInProcessor::StandInProcessor (std::optional<StandInEditor::Shape> shape)
    : juce::AudioProcessor (BusesProperties().withInput ("Input", juce::AudioChannelSet::stereo())
                                             .withOutput ("Output", juce::AudioChannelSet::stereo())),
      editorShape (shape)
{
    auto parameter = std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "Gain", 1 }, "Gain",
                                                                   juce::NormalisableRange<float> (0.0f, 1.0f), 0.5f);
    // The pointer stays valid after release because addParameter hands ownership of the parameter
    // to the processor.
    gain = parameter.get();
    addParameter (parameter.release());
}

void StandInProcessor::changeStateBesideParameters()
{
    updateHostDisplay (ChangeDetails().withNonParameterStateChanged (true));
}

void StandInProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    buffer.applyGain (gain->get());
}

juce::AudioProcessorEditor* StandInProcessor::createEditor()
{
    return editorShape.has_value() ? new StandInEditor (*this, *editorShape) : nullptr;
}

void StandInProcessor::getStateInformation (juce::MemoryBlock& destination)
{
    const auto value = gain->get();
    destination.replaceAll (&value, sizeof (value));
}

void StandInProcessor::setStateInformation (const void* data, int size)
{
    // A state of any other size leaves the gain as it is, but the change is reported either way.
    if (size == (int) sizeof (float))
        *gain = *static_cast<const float*> (data);

    // As a processor does whose state holds more than its parameters.
    changeStateBesideParameters();
}

} // namespace tarnwell::clap
