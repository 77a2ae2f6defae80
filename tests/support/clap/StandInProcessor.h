#pragma once

#include "support/clap/StandInEditor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

namespace tarnwell::clap
{

/** A small processor that stands in for the product where a test needs an editor of a known
    shape (StandInEditor) or none: stereo in and out, one "Gain" parameter, the gain as its state. */
class StandInProcessor final : public juce::AudioProcessor
{
public:
    explicit StandInProcessor (std::optional<StandInEditor::Shape> editorShape);

    /** A change of its state that is no parameter, as a preset path or a lock list would be;
        a restored state makes one too. */
    void changeStateBesideParameters();

    const juce::String getName() const override { return "Stand-in"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override;

    bool hasEditor() const override { return editorShape.has_value(); }
    juce::AudioProcessorEditor* createEditor() override;

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destination) override;
    void setStateInformation (const void* data, int size) override;

private:
    const std::optional<StandInEditor::Shape> editorShape;
    juce::AudioParameterFloat* gain = nullptr;

    JUCE_DECLARE_NON_COPYABLE (StandInProcessor)
};

} // namespace tarnwell::clap
