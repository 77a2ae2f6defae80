#include "HostedPlugin.h"

#include <pluginterfaces/base/ipluginbase.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using Vst3Module = tarnwell::host::PluginHostTest;

namespace
{
    struct FactoryClass
    {
        std::string category, name;
        Steinberg::TUID id;
    };

    /** The classes that the module's own factory lists, read straight from its entry points. */
    std::vector<FactoryClass> readFactoryClasses()
    {
        juce::DynamicLibrary module;

        if (! module.open (TARNWELL_VST3_BINARY))
        {
            ADD_FAILURE() << "could not open " << TARNWELL_VST3_BINARY;
            return {};
        }

        // The module starts and ends through ModuleEntry and ModuleExit on Linux, InitDll and
        // ExitDll on Windows; only one pair is there.
        using Entry = bool (*) (void*);
        using Exit = bool (*)();
        auto* entry = reinterpret_cast<Entry> (module.getFunction ("ModuleEntry"));
        auto* exit = reinterpret_cast<Exit> (module.getFunction ("ModuleExit"));
        auto* initDll = reinterpret_cast<Exit> (module.getFunction ("InitDll"));
        auto* exitDll = reinterpret_cast<Exit> (module.getFunction ("ExitDll"));
        auto* getFactory = reinterpret_cast<Steinberg::IPluginFactory* (PLUGIN_API*) ()> (module.getFunction ("GetPluginFactory"));

        if (getFactory == nullptr || ! (entry != nullptr ? entry (module.getNativeHandle()) : initDll != nullptr && initDll()))
        {
            ADD_FAILURE() << "the module did not start";
            return {};
        }

        std::vector<FactoryClass> classes;

        if (auto* factory = getFactory())
        {
            for (Steinberg::int32 i = 0; i < factory->countClasses(); ++i)
            {
                Steinberg::PClassInfo info;

                if (factory->getClassInfo (i, &info) == Steinberg::kResultOk)
                {
                    auto& added = classes.emplace_back (FactoryClass { info.category, info.name, {} });
                    std::copy (std::begin (info.cid), std::end (info.cid), added.id);
                }
            }

            factory->release();
        }

        if (exit != nullptr)
            exit();
        else if (exitDll != nullptr)
            exitDll();

        return classes;
    }

    bool sameId (const Steinberg::TUID& a, const Steinberg::TUID& b)
    {
        return std::equal (std::begin (a), std::end (a), std::begin (b));
    }
}

// Hosts store these class IDs in their projects: a changed one orphans every saved session.
TEST_F (Vst3Module, ItsFactoryOffersTheProcessorAndItsControllerUnderFixedClassIds)
{
    const auto classes = readFactoryClasses();

    // JUCE's wrapper registers no "Plugin Compatibility Class".
    ASSERT_EQ (classes.size(), 2u);
    EXPECT_EQ (classes[0].category, "Audio Module Class");
    EXPECT_EQ (classes[1].category, "Component Controller Class");
    EXPECT_EQ (classes[0].name, "Tarnwell");

    // JUCE's own IDs, from the maker code 'VeLm' and the plug-in code 'tWl7'; an SDK with the VST2
    // headers gives the VST2-compatible ones instead.
    const Steinberg::TUID component = INLINE_UID (0xABCDEF01, 0x9182FAEB, 0x56654C6D, 0x74576C37);
    const Steinberg::TUID controller = INLINE_UID (0xABCDEF01, 0x1234ABCD, 0x56654C6D, 0x74576C37);
    const bool vst2Compatible = TARNWELL_VST3_CAN_REPLACE_VST2;

    EXPECT_EQ (sameId (classes[0].id, component), ! vst2Compatible);
    EXPECT_EQ (sameId (classes[1].id, controller), ! vst2Compatible);
}
