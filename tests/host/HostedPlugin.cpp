/*
 * Helpers that load the built VST3 module through JUCE's hosting, look up and set its parameters
 * by display name, push a mono signal through it block by block, and read or replace the
 * component's part of the host's saved state. stateOf gives the whole host-level blob,
 * componentStateOf unwraps the base64 text of its "IComponent" child, and withComponentState
 * writes a new one back, so a test can edit the component state and hand the rebuilt blob to
 * setStateInformation. Failures go through gtest macros, so the calling test is marked failed
 * while the helper still returns.
 */
#include "HostedPlugin.h"

#include <gtest/gtest.h>

namespace tarnwell::host
{

std::unique_ptr<juce::AudioPluginInstance> loadTarnwell (double sampleRate, int blockSize)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    // Each plug-in type found in the module is added to found; only the first one is ever created.
    format.findAllTypesForFile (found, TARNWELL_VST3_PATH);

    if (found.isEmpty())
    {
        ADD_FAILURE() << "no plug-in found in " << TARNWELL_VST3_PATH;
        // An empty pointer: every caller has to check for it before use.
        return {};
    }

    juce::String error;
    auto instance = format.createInstanceFromDescription (*found[0], sampleRate, blockSize, error);

    if (instance == nullptr)
        ADD_FAILURE() << "could not create the plug-in: " << error;

    return instance;
}

juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName (100) == name)
            return parameter;

    return nullptr;
}

juce::MemoryBlock stateOf (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock state;
    plugin.getStateInformation (state);
    return state;
}

juce::MemoryBlock componentStateOf (const juce::MemoryBlock& hostState)
{
    juce::MemoryBlock component;
    // Null when the blob is not JUCE's binary-XML format, and the empty block is then returned.
    const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), static_cast<int> (hostState.getSize()));

    if (xml != nullptr)
        if (auto* child = xml->getChildByName ("IComponent"))
            component.fromBase64Encoding (child->getAllSubText());

    return component;
}

void set (juce::AudioPluginInstance& plugin, const juce::String& name, float normalised)
{
    auto* parameter = findParameter (plugin, name);
    // ASSERT_NE leaves only this helper; the test that called it carries on, already marked
    // failed.
    ASSERT_NE (parameter, nullptr) << name;
    parameter->setValueNotifyingHost (normalised);
}

std::vector<float> play (juce::AudioPluginInstance& plugin, const std::vector<float>& x, int blockSize, bool bypassedByHost)
{
    std::vector<float> out (x.size());
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    for (size_t start = 0; start < x.size(); start += (size_t) blockSize)
    {
        // The last block may be shorter: for 1000 samples in blocks of 512, the blocks are 512 and
        // 488.
        const auto n = (int) juce::jmin ((size_t) blockSize, x.size() - start);
        // Shrinking for a short last block keeps the buffer's allocation, because
        // avoidReallocating is true.
        buffer.setSize (2, n, false, false, true);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                buffer.setSample (ch, i, x[start + (size_t) i]);

        if (bypassedByHost)
            plugin.processBlockBypassed (buffer, midi);
        else
            plugin.processBlock (buffer, midi);

        // Only the left channel is kept, even though both channels got the same input.
        for (int i = 0; i < n; ++i)
            out[start + (size_t) i] = buffer.getSample (0, i);
    }

    return out;
}

juce::MemoryBlock withComponentState (const juce::MemoryBlock& hostState, const juce::MemoryBlock& component)
{
    auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), static_cast<int> (hostState.getSize()));
    auto* child = xml->getChildByName ("IComponent");
    child->deleteAllTextElements();
    // Only the text of "IComponent" is replaced; the other children of the root element stay as
    // they were.
    child->addTextElement (component.toBase64Encoding());

    juce::MemoryBlock result;
    juce::AudioProcessor::copyXmlToBinary (*xml, result);
    return result;
}

} // namespace tarnwell::host
