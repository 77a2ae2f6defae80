// Where the Windows module keeps its files: the maker folder in the shared (all users) Documents
// folder, which every user and every host finds.

#include "HostedPlugin.h"

#include <gtest/gtest.h>

#include <cstdlib>

using tarnwell::host::findParameter;
using tarnwell::host::loadTarnwell;
using Vst3SharedDocuments = tarnwell::host::PluginHostTest;

namespace
{
    // Asked of the system's environment, not of our own folder code.
    juce::File sharedDocuments()
    {
        const auto* publicFolder = std::getenv ("PUBLIC");
        return publicFolder != nullptr ? juce::File (juce::String (publicFolder) + "\\Documents") : juce::File();
    }
}

TEST_F (Vst3SharedDocuments, SettingsAndPresetsLiveInTheMakerFolderThere)
{
    ASSERT_TRUE (sharedDocuments().isDirectory()) << sharedDocuments().getFullPathName();
    const auto maker = sharedDocuments().getChildFile ("Velmora");
    maker.deleteRecursively();

    {
        auto plugin = loadTarnwell();
        ASSERT_NE (plugin, nullptr);
    }

    EXPECT_TRUE (maker.getChildFile ("Settings\\Velmora.vls").existsAsFile());
    EXPECT_TRUE (maker.getChildFile ("Settings\\Tarnwell.vls").existsAsFile());
    EXPECT_TRUE (maker.getChildFile ("Presets\\Tarnwell").isDirectory());

    // An init preset there gives a new instance its values.
    ASSERT_TRUE (maker.getChildFile ("Presets\\Tarnwell\\Init.vlp")
                     .replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
                                       "<Tarnwell_SETTINGS Mix=\"0.25\" Version=\"1.0.1\"/>\r\n"));
    auto plugin = loadTarnwell();
    ASSERT_NE (plugin, nullptr);
    EXPECT_EQ (findParameter (*plugin, "Mix")->getValue(), 0.25f);

    plugin.reset();
    maker.deleteRecursively();
}
