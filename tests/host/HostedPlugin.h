#pragma once

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

namespace tarnwell::host
{

/** The built Tarnwell.vst3, loaded the way a host loads it. */
std::unique_ptr<juce::AudioPluginInstance> loadTarnwell (double sampleRate = 48000.0, int blockSize = 512);

/** The plug-in's own parameter of this name (the VST3 adapter adds a "Bypass" of its own at the end). */
juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& name);

/** Sets the plug-in's own parameter of this name, as a host does. */
void set (juce::AudioPluginInstance& plugin, const juce::String& name, float normalised);

/** Plays a signal (the same on both channels) through the plug-in in blocks of the given size,
    through processBlockBypassed where JUCE's hosting bypasses it; returns the left output. */
std::vector<float> play (juce::AudioPluginInstance& plugin, const std::vector<float>& x, int blockSize,
                         bool bypassedByHost = false);

/** The state JUCE's VST3 hosting keeps for the plug-in (the component's and the controller's). */
juce::MemoryBlock stateOf (juce::AudioPluginInstance& plugin);

/** The VST3 component's own state inside that (JUCE keeps it as base64 text in "IComponent"). */
juce::MemoryBlock componentStateOf (const juce::MemoryBlock& hostState);

/** The host state with another component state put in. */
juce::MemoryBlock withComponentState (const juce::MemoryBlock& hostState, const juce::MemoryBlock& component);

/** Base of every hosting test: fails the test when a JUCE assertion report reaches it from the
    loaded plug-in (a released module reports none; the check stays as a guard). */
class PluginHostTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
};

} // namespace tarnwell::host
