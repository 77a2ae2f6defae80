/*
 * Checks the VST3 component state as the host stores it. productStateOf takes stateOf, unwraps the
 * component blob with componentStateOf and parses it into the plug-in's own element; tests edit
 * that element, wrap it again with withComponentState and feed it to setStateInformation. The
 * first test randomises every parameter in the shared table and restores them in a second
 * instance; the second checks that the lock list, the preset path and the save counter in
 * "Parameter" carry across; the third feeds broken, foreign, oversized, truncated and empty states
 * and expects the values, locks and preset path to stay as they were.
 */
#include "HostedPlugin.h"
#include "support/ParameterTable.h"

#include <gtest/gtest.h>

#include <map>

using tarnwell::host::componentStateOf;
using tarnwell::host::findParameter;
using tarnwell::host::loadTarnwell;
using tarnwell::host::stateOf;
using tarnwell::host::withComponentState;

namespace
{
    // The plug-in's own state element, as the module wrote it.
    std::unique_ptr<juce::XmlElement> productStateOf (juce::AudioPluginInstance& plugin)
    {
        // Two unwrappings: the host's binary XML to the component blob, then that blob to the
        // product's element.
        const auto component = componentStateOf (stateOf (plugin));
        return juce::AudioProcessor::getXmlFromBinary (component.getData(), static_cast<int> (component.getSize()));
    }

    std::vector<float> valuesOf (juce::AudioPluginInstance& plugin)
    {
        std::vector<float> values;

        // Values come out in the table's order, so two vectors compare parameter by parameter.
        for (auto& row : tarnwell::test::parameterTable)
            values.push_back (findParameter (plugin, row.name)->getValue());

        return values;
    }
}

TEST (Vst3State, ASavedStateRestoresEveryParameterExactlyInAnotherInstance)
{
    auto original = loadTarnwell();
    ASSERT_NE (original, nullptr);

    juce::Random random (1234);
    // Number of choices for each choice parameter; all other parameters get a plain random value.
    const std::map<juce::String, int> choiceCounts { { "Filter Frequency", 11 }, { "LFO Wave", 10 }, { "Oversampling", 5 } };

    for (auto& row : tarnwell::test::parameterTable)
    {
        const auto* name = row.name;
        auto* parameter = findParameter (*original, name);
        ASSERT_NE (parameter, nullptr) << name;
        auto value = random.nextFloat();

        // Choices are set on one of their own values: the host remembers what it sent.
        if (const auto choice = choiceCounts.find (name); choice != choiceCounts.end())
            value = static_cast<float> (random.nextInt (choice->second)) / static_cast<float> (choice->second - 1);

        parameter->setValueNotifyingHost (value);
    }

    // Each save raises the counter: if this element holds N, the state taken below holds N + 1,
    // and a save from the restored instance holds N + 2.
    const auto saved = productStateOf (*original);
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (saved->getTagName(), "Tarnwell_SETTINGS");

    auto restored = loadTarnwell();
    ASSERT_NE (restored, nullptr);
    const auto state = stateOf (*original);
    restored->setStateInformation (state.getData(), static_cast<int> (state.getSize()));

    // Every value arrives exactly as the module saved it (the host's own copy of a value it sent
    // may differ in the last bit from what the parameter made of it).
    for (auto& row : tarnwell::test::parameterTable)
    {
        const auto* name = row.name;
        // Attributes are named without spaces, so "Filter Frequency" is stored as
        // "FilterFrequency".
        const auto id = juce::String (name).removeCharacters (" ");
        auto* parameter = findParameter (*restored, name);

        // Choice parameters are saved as their text, so they are compared as text, not as numbers.
        if (choiceCounts.count (name) != 0)
            EXPECT_EQ (parameter->getCurrentValueAsText(), saved->getStringAttribute (id)) << name;
        else
            EXPECT_EQ (parameter->getValue(), static_cast<float> (saved->getDoubleAttribute (id))) << name;
    }

    const auto again = productStateOf (*restored);
    ASSERT_NE (again, nullptr);
    EXPECT_EQ (again->getIntAttribute ("Parameter"), saved->getIntAttribute ("Parameter") + 2)
        << "one save for the host's state above, one for this";
    // With the counter put back, the rest of the element must match the saved one character for
    // character.
    again->setAttribute ("Parameter", saved->getIntAttribute ("Parameter"));
    EXPECT_EQ (again->toString(), saved->toString());
}

TEST (Vst3State, LocksAndThePresetPathComeBackAndTheCounterRisesByOne)
{
    auto first = loadTarnwell();
    ASSERT_NE (first, nullptr);
    const auto hostState = stateOf (*first);
    const auto component = componentStateOf (hostState);
    auto element = juce::AudioProcessor::getXmlFromBinary (component.getData(), static_cast<int> (component.getSize()));
    ASSERT_NE (element, nullptr);
    // A fresh instance has no locks and reports the preset "Init".
    EXPECT_EQ (element->getStringAttribute ("ParameterLock"), "");
    EXPECT_EQ (element->getStringAttribute ("Preset"), "Init");

    element->setAttribute ("ParameterLock", "Mix|Filter Frequency");
    element->setAttribute ("Preset", "/home/someone/Documents/Velmora/Presets/Tarnwell/Dark/Deep.vlp");
    // Saving after a load of counter 17 must give 18, as checked below.
    element->setAttribute ("Parameter", 17);
    element->setAttribute ("Mix", 0.375);
    juce::MemoryBlock edited;
    juce::AudioProcessor::copyXmlToBinary (*element, edited);

    auto second = loadTarnwell();
    ASSERT_NE (second, nullptr);
    const auto state = withComponentState (hostState, edited);
    second->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    // Mix is in the lock list, yet the value from the host state still applies.
    EXPECT_EQ (findParameter (*second, "Mix")->getValue(), 0.375f) << "a host state sets locked parameters too";

    const auto saved = productStateOf (*second);
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (saved->getStringAttribute ("ParameterLock"), "Mix|Filter Frequency");
    EXPECT_EQ (saved->getStringAttribute ("Preset"), "/home/someone/Documents/Velmora/Presets/Tarnwell/Dark/Deep.vlp");
    EXPECT_EQ (saved->getIntAttribute ("Parameter"), 18);
}

TEST (Vst3State, ABrokenForeignOrOversizedStateFromTheHostChangesNothing)
{
    auto plugin = loadTarnwell();
    ASSERT_NE (plugin, nullptr);
    findParameter (*plugin, "Mix")->setValueNotifyingHost (0.625f);

    // Locks and a preset path, which a refused state must leave as they are too.
    auto own = productStateOf (*plugin);
    ASSERT_NE (own, nullptr);
    own->setAttribute ("ParameterLock", "Input");
    own->setAttribute ("Preset", "/home/someone/Documents/Velmora/Presets/Tarnwell/Mine.vlp");
    juce::MemoryBlock ownBlob;
    juce::AudioProcessor::copyXmlToBinary (*own, ownBlob);
    // The edited element is loaded first, so the locks and preset path are live before the bad
    // states arrive.
    const auto hostState = withComponentState (stateOf (*plugin), ownBlob);
    plugin->setStateInformation (hostState.getData(), static_cast<int> (hostState.getSize()));

    const auto before = valuesOf (*plugin);
    ASSERT_EQ (findParameter (*plugin, "Mix")->getValue(), 0.625f);

    juce::Random random (99);
    // 4096 random bytes, fixed by the seed so every run feeds the same bytes.
    juce::MemoryBlock noise (4096);

    for (size_t i = 0; i < noise.getSize(); ++i)
        noise[i] = static_cast<char> (random.nextInt (256));

    juce::MemoryBlock wrongTag;
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("Other_SETTINGS"), wrongTag);

    // Well-formed, of a tag that is not ours, with values that would mean something if it were.
    juce::XmlElement foreign ("Other_SETTINGS");
    foreign.setAttribute ("ParameterLock", "");
    foreign.setAttribute ("Preset", "/etc/passwd");
    foreign.setAttribute ("Mix", 0.1);
    juce::MemoryBlock foreignBlob;
    juce::AudioProcessor::copyXmlToBinary (foreign, foreignBlob);

    // Ours in every way but its size: a preset path of 2 MB.
    auto oversized = juce::XmlElement (*own);
    oversized.setAttribute ("Mix", 0.1);
    // "/.." repeated 700000 times is 2,100,000 characters, about 2 MB.
    oversized.setAttribute ("Preset", juce::String::repeatedString ("/..", 700000));
    juce::MemoryBlock oversizedBlob;
    juce::AudioProcessor::copyXmlToBinary (oversized, oversizedBlob);

    const auto component = componentStateOf (hostState);
    // The first half of a valid component blob, cut off mid-stream.
    const juce::MemoryBlock truncated (component.getData(), component.getSize() / 2);

    struct Case { const char* what; juce::MemoryBlock component; };

    for (const auto& c : { Case { "noise", noise }, Case { "an empty element of another tag", wrongTag },
                           Case { "another product's element", foreignBlob }, Case { "a state of 2 MB", oversizedBlob },
                           Case { "half a state", truncated }, Case { "nothing", juce::MemoryBlock() } })
    {
        // Each bad blob sits inside an otherwise valid host state, so only the component part is
        // wrong.
        const auto state = withComponentState (hostState, c.component);
        plugin->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
        EXPECT_EQ (valuesOf (*plugin), before) << c.what;

        const auto saved = productStateOf (*plugin);
        ASSERT_NE (saved, nullptr) << c.what;
        EXPECT_EQ (saved->getStringAttribute ("ParameterLock"), "Input") << c.what;
        // Compared, not printed: a failure would otherwise show megabytes.
        EXPECT_TRUE (saved->getStringAttribute ("Preset") == "/home/someone/Documents/Velmora/Presets/Tarnwell/Mine.vlp") << c.what;
    }

    // Last, the noise is given as the whole host state, not just as the component part.
    plugin->setStateInformation (noise.getData(), static_cast<int> (noise.getSize()));
    EXPECT_EQ (valuesOf (*plugin), before);
}
