/*
 * Checks the built VST3 module from a host's side. JUCE's VST3 format scans the bundle for its
 * description, and the factory is read straight from the binary's entry points. The parameters are
 * compared in host order against the shared parameter table, the bus layouts are checked for which
 * are accepted, and one block is processed. Each test loads or opens the module on its own, so
 * they share no state.
 */
#include "HostedPlugin.h"
#include "support/ParameterTable.h"

#include <gtest/gtest.h>
#include <pluginterfaces/base/ipluginbase.h>

#include <vector>

using tarnwell::host::loadTarnwell;
using Vst3Module = tarnwell::host::PluginHostTest;

TEST_F (Vst3Module, DescribesItselfToTheHost)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    // The scan adds one description for each audio class the bundle offers, so exactly one is
    // expected.
    format.findAllTypesForFile (found, TARNWELL_VST3_PATH);
    ASSERT_EQ (found.size(), 1);

    const auto& description = *found[0];
    EXPECT_EQ (description.name, "Tarnwell");
    EXPECT_EQ (description.manufacturerName, "Velmora");
    EXPECT_EQ (description.version, "1.0.1");
    EXPECT_FALSE (description.isInstrument);
    // Matched by containment, so the order of the sub-categories and any others beside them do not
    // matter.
    EXPECT_TRUE (description.category.contains ("Fx"));
    EXPECT_TRUE (description.category.contains ("Filter"));
}

TEST_F (Vst3Module, ItsFactoryOffersTheProcessorAndItsControllerAsFilterEffects)
{
    // Read as a host reads it: enter the module, ask its factory for every class, leave.
    const juce::File binary (TARNWELL_VST3_BINARY);
    juce::DynamicLibrary module;
    ASSERT_TRUE (module.open (binary.getFullPathName())) << binary.getFullPathName();

   #if JUCE_WINDOWS
    // Windows enters through InitDll and ExitDll, other systems through ModuleEntry, which takes
    // the library's handle, and ModuleExit. Entry must succeed before GetPluginFactory is called.
    auto* enter = reinterpret_cast<bool (*)()> (module.getFunction ("InitDll"));
    auto* leave = reinterpret_cast<bool (*)()> (module.getFunction ("ExitDll"));
    ASSERT_TRUE (enter != nullptr && leave != nullptr && enter());
   #else
    auto* enter = reinterpret_cast<bool (*) (void*)> (module.getFunction ("ModuleEntry"));
    auto* leave = reinterpret_cast<bool (*)()> (module.getFunction ("ModuleExit"));
    ASSERT_TRUE (enter != nullptr && leave != nullptr && enter (module.getNativeHandle()));
   #endif

    using GetFactory = Steinberg::IPluginFactory* (PLUGIN_API*) ();
    auto* getFactory = reinterpret_cast<GetFactory> (module.getFunction ("GetPluginFactory"));
    ASSERT_NE (getFactory, nullptr);
    auto* factory = getFactory();
    ASSERT_NE (factory, nullptr);

    Steinberg::PFactoryInfo about;
    EXPECT_EQ (factory->getFactoryInfo (&about), Steinberg::kResultOk);
    EXPECT_STREQ (about.vendor, "Velmora");

    struct Listed { std::string category, name, subCategories, vendor, version; };
    std::vector<Listed> listed;
    Steinberg::IPluginFactory2* factory2 = nullptr;

    // Sub-categories, vendor and version come only through IPluginFactory2. If the factory lacks
    // it, listed stays empty and the size check below fails. The reference that queryInterface
    // adds is released after the loop.
    if (factory->queryInterface (Steinberg::IPluginFactory2::iid, reinterpret_cast<void**> (&factory2)) == Steinberg::kResultOk)
    {
        for (Steinberg::int32 i = 0; i < factory2->countClasses(); ++i)
        {
            Steinberg::PClassInfo2 info;

            if (factory2->getClassInfo2 (i, &info) == Steinberg::kResultOk)
                listed.push_back ({ info.category, info.name, info.subCategories, info.vendor, info.version });
        }

        factory2->release();
    }

    // Both references go before the module is left, so nothing is used after its exit.
    factory->release();
    leave();

    ASSERT_EQ (listed.size(), 2u) << "the audio module and its controller";
    EXPECT_EQ (listed[0].category, "Audio Module Class");
    EXPECT_EQ (listed[1].category, "Component Controller Class");

    for (const auto& entry : listed)
    {
        SCOPED_TRACE (entry.category);
        EXPECT_EQ (entry.name, "Tarnwell");
        EXPECT_EQ (entry.subCategories, "Fx|Filter");
        EXPECT_EQ (entry.vendor, "Velmora");
        EXPECT_EQ (entry.version, "1.0.1");
    }
}

TEST_F (Vst3Module, ShowsTheTwentyFourParametersInHostOrderWithTheirDefaultTexts)
{
    auto plugin = loadTarnwell();
    ASSERT_NE (plugin, nullptr);

    const auto& parameters = plugin->getParameters();
    // At least the table's rows; anything beyond them, such as the wrapper's own bypass, is not
    // checked.
    ASSERT_GE (parameters.size(), tarnwell::test::numParameters);

    for (int i = 0; i < tarnwell::test::numParameters; ++i)
    {
        const auto& row = tarnwell::test::parameterTable[i];
        EXPECT_EQ (parameters[i]->getName (100), row.name) << i;
        // The table's texts are UTF-8, so units outside ASCII compare correctly.
        EXPECT_EQ (parameters[i]->getCurrentValueAsText(), juce::String (juce::CharPointer_UTF8 (row.defaultText))) << row.name;
    }
}

TEST_F (Vst3Module, AcceptsTheThreeLayoutsOnly)
{
    auto plugin = loadTarnwell();
    ASSERT_NE (plugin, nullptr);

    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();
    struct Case { juce::AudioChannelSet in, out; bool accepted; };

    // Of the four pairs, only stereo in with mono out is to be refused.
    for (auto& c : { Case { mono, mono, true }, Case { mono, stereo, true }, Case { stereo, stereo, true },
                     Case { stereo, mono, false } })
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (plugin->checkBusesLayoutSupported (layout), c.accepted)
            << c.in.size() << " in, " << c.out.size() << " out";
    }
}

TEST_F (Vst3Module, ProcessesABlock)
{
    auto plugin = loadTarnwell (48000.0, 256);
    ASSERT_NE (plugin, nullptr);
    // Prepared before the first block, at the same rate and size the instance was loaded with.
    plugin->prepareToPlay (48000.0, 256);

    juce::AudioBuffer<float> buffer (2, 256);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 256; ++i)
            buffer.setSample (ch, i, 0.5f * std::sin (0.05f * static_cast<float> (i)));

    juce::MidiBuffer midi;
    plugin->processBlock (buffer, midi);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 256; ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)));

    // The magnitude is taken over both channels and all 256 samples, so 0.1 fails only if the
    // output is near silence.
    EXPECT_GT (buffer.getMagnitude (0, 256), 0.1f) << "the default sound passes the input";
    plugin->releaseResources();
}
