// The built CLAP module as a host first meets it: its entry, factory and descriptor, its audio
// ports and their layouts, its instances, and the licence texts it ships with.

#include "support/clap/ClapHostedPlugin.h"
#include "support/clap/ClapLibrary.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <memory>
#include <string>
#include <vector>

using tarnwell::clap::ClapHostedPlugin;
using tarnwell::clap::ClapLibrary;

// Each check here needs a null or an exact match, so a module that offers more than asked fails as
// surely as one that offers less.
TEST (ClapModule, ExportsItsEntryAloneAndDescribesOnePlugin)
{
    ClapLibrary module (TARNWELL_CLAP_PATH);
    ASSERT_EQ (module.error(), "");

    // The entry's version must equal the headers' constants field by field, which is stricter than
    // the compatibility check on the descriptor further down.
    const auto& entry = *module.entry();
    EXPECT_EQ (entry.clap_version.major, CLAP_VERSION_MAJOR);
    EXPECT_EQ (entry.clap_version.minor, CLAP_VERSION_MINOR);
    EXPECT_EQ (entry.clap_version.revision, CLAP_VERSION_REVISION);
    // A null lookup shows this mangled C++ name is not exported from the library, while the entry
    // itself is found.
    EXPECT_EQ (module.symbol ("_Z18createPluginFilterv"), nullptr) << "the product's own code stays inside";
    // An id the module does not serve, and a null id, must both give null; the null case shows the
    // module checks its argument before comparing it.
    EXPECT_EQ (entry.get_factory ("clap.plugin-invalidation-factory/draft0"), nullptr);
    EXPECT_EQ (entry.get_factory (nullptr), nullptr);

    const auto* factory = module.factory();
    ASSERT_NE (factory, nullptr);
    ASSERT_EQ (factory->get_plugin_count (factory), 1u);
    // With a count of 1, index 1 is already one past the end.
    EXPECT_EQ (factory->get_plugin_descriptor (factory, 1), nullptr);

    const auto* descriptor = factory->get_plugin_descriptor (factory, 0);
    ASSERT_NE (descriptor, nullptr);
    EXPECT_TRUE (clap_version_is_compatible (descriptor->clap_version));
    EXPECT_STREQ (descriptor->id, "com.Velmora.Tarnwell");
    EXPECT_STREQ (descriptor->name, "Tarnwell");
    EXPECT_STREQ (descriptor->vendor, "Velmora");
    EXPECT_STREQ (descriptor->version, "1.0.1");
    ASSERT_NE (descriptor->features, nullptr);
    std::vector<std::string> features;

    // The walk stops at the list's null terminator, or after 16 names so that a list without one
    // cannot run on through memory.
    for (auto* feature = descriptor->features; *feature != nullptr && features.size() < 16; ++feature)
        features.emplace_back (*feature);

    // A filter effect, as the VST3 module's "Fx|Filter" says, made for stereo.
    EXPECT_EQ (features, (std::vector<std::string> { "audio-effect", "filter", "stereo" }));
}

TEST (ClapModule, MakesOnlyItsOwnPluginAndKeepsSeveralAliveSideBySide)
{
    ClapLibrary module (TARNWELL_CLAP_PATH);
    ASSERT_EQ (module.error(), "");
    const auto& factory = *module.factory();

    // The factory is given an id it does not make, so no instance comes back.
    ClapHostedPlugin stranger (factory, "com.Velmora.Other");
    EXPECT_EQ (stranger.plugin(), nullptr);

    // Round 0 destroys the first instance and round 1 the second, so each in turn must keep
    // processing after the other is gone; both are destroyed at the end of each round.
    for (int round = 0; round < 2; ++round)
    {
        // Made and destroyed in different orders; the last one gone stops JUCE, the next starts it again.
        auto first = std::make_unique<ClapHostedPlugin> (factory);
        auto second = std::make_unique<ClapHostedPlugin> (factory);
        ASSERT_NE (first->plugin(), nullptr);
        ASSERT_NE (second->plugin(), nullptr);
        // The two are activated at different rates and maximum block sizes; 64 samples fits the
        // smaller maximum, so either can take the same buffers.
        ASSERT_TRUE (first->activate (48000.0, 128));
        ASSERT_TRUE (second->activate (44100.0, 64));

        // Input and output share these buffers, so the block is processed in place.
        std::vector<float> left (64, 0.25f), right (64, -0.25f);
        EXPECT_EQ (second->process ({ left.data(), right.data() }, { left.data(), right.data() }, 64), CLAP_PROCESS_CONTINUE);
        (round == 0 ? first : second).reset();
        // The survivor: the second instance in round 0, the first in round 1.
        EXPECT_EQ ((round == 0 ? second : first)->process ({ left.data(), right.data() }, { left.data(), right.data() }, 64),
                   CLAP_PROCESS_CONTINUE);
    }
}

TEST (ClapModule, HasOneMainInputAndOutputInEveryLayoutItOffers)
{
    ClapLibrary module (TARNWELL_CLAP_PATH);
    ASSERT_EQ (module.error(), "");
    ClapHostedPlugin clap (*module.factory());
    ASSERT_NE (clap.plugin(), nullptr);

    const auto* ports = clap.extension<clap_plugin_audio_ports_t> (CLAP_EXT_AUDIO_PORTS);
    const auto* configs = clap.extension<clap_plugin_audio_ports_config_t> (CLAP_EXT_AUDIO_PORTS_CONFIG);
    ASSERT_NE (ports, nullptr);
    ASSERT_NE (configs, nullptr);

    struct Layout { const char* name; uint32_t inputs, outputs; const char* inputType; const char* outputType; };
    const Layout expected[] = { { "Stereo", 2, 2, "stereo", "stereo" },
                                { "Mono", 1, 1, "mono", "mono" },
                                { "Mono to stereo", 1, 2, "mono", "stereo" } };
    // The three layouts must come in this order, since index i is checked against expected[i].
    ASSERT_EQ (configs->count (clap.plugin()), 3u);

    for (uint32_t i = 0; i < 3; ++i)
    {
        const auto& want = expected[i];
        SCOPED_TRACE (want.name);
        clap_audio_ports_config_t config {};
        ASSERT_TRUE (configs->get (clap.plugin(), i, &config));
        EXPECT_STREQ (config.name, want.name);
        EXPECT_EQ (config.main_input_channel_count, want.inputs);
        EXPECT_EQ (config.main_output_channel_count, want.outputs);
        EXPECT_TRUE (config.has_main_input && config.has_main_output);
        EXPECT_EQ (config.input_port_count, 1u);
        EXPECT_EQ (config.output_port_count, 1u);

        // The layout is selected first, so the port counts and port info read below describe that
        // layout.
        ASSERT_TRUE (configs->select (clap.plugin(), config.id));

        for (const bool input : { true, false })
        {
            ASSERT_EQ (ports->count (clap.plugin(), input), 1u);
            clap_audio_port_info_t info {};
            ASSERT_TRUE (ports->get (clap.plugin(), 0, input, &info));
            // Index 1 is past the single port and must fail; the next call refills info, so the
            // checks below do not depend on what the failed call left there.
            EXPECT_FALSE (ports->get (clap.plugin(), 1, input, &info));
            ASSERT_TRUE (ports->get (clap.plugin(), 0, input, &info));
            EXPECT_STREQ (info.name, input ? "Input" : "Output");
            EXPECT_EQ (info.channel_count, input ? want.inputs : want.outputs);
            EXPECT_STREQ (info.port_type, input ? want.inputType : want.outputType);
            EXPECT_NE (info.flags & CLAP_AUDIO_PORT_IS_MAIN, 0u);
            // Equal channel counts pair the port with port id 0 for in-place processing; mono to
            // stereo cannot pair one channel with two, so no pair is given.
            EXPECT_EQ (info.in_place_pair, want.inputs == want.outputs ? 0u : CLAP_INVALID_ID);
        }
    }

    // No layout has id 99.
    EXPECT_FALSE (configs->select (clap.plugin(), 99));

    // The layout holds still while the plug-in is active.
    ASSERT_TRUE (clap.activate (48000.0, 256));
    // Selecting a layout must fail while the plug-in is active.
    EXPECT_FALSE (configs->select (clap.plugin(), 0));
}

TEST (ClapModule, ShipsTheTypefaceLicenceBesideItselfAndInsideTheVst3Bundle)
{
    const auto fonts = juce::File (TARNWELL_SOURCE_DIR).getChildFile ("assets/fonts");
    // The module's licence folder is a sibling of the CLAP file, named after the plug-in.
    const auto besideModule = juce::File (TARNWELL_CLAP_PATH).getSiblingFile ("Tarnwell");
    const auto insideBundle = juce::File (TARNWELL_VST3_PATH).getChildFile ("Contents/Resources");

    for (auto* name : { "OpenSans-LICENSE.txt", "OpenSans-COPYRIGHT.txt" })
    {
        const auto original = fonts.getChildFile (name).loadFileAsString();
        // A missing file loads as an empty string, so without this check the equality checks below
        // would pass with every copy absent.
        ASSERT_TRUE (original.contains ("Apache")) << name;
        EXPECT_EQ (besideModule.getChildFile (name).loadFileAsString(), original) << name;
        EXPECT_EQ (insideBundle.getChildFile (name).loadFileAsString(), original) << name;
    }
}
