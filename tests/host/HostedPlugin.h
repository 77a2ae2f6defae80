#pragma once

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace tarnwell::host
{

/** The built Tarnwell.vst3, loaded the way a host loads it. */
std::unique_ptr<juce::AudioPluginInstance> loadTarnwell (double sampleRate = 48000.0, int blockSize = 512);

/** The plug-in's own parameter of this name (the VST3 adapter adds a "Bypass" of its own at the end). */
juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& name);

/** Base of every hosting test: fails the test when a JUCE assertion report reaches standard error. */
class PluginHostTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
};

} // namespace tarnwell::host
