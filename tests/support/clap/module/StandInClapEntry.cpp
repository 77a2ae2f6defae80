// The stand-in's CLAP module: the adapter over the stand-in processor with its editor, built for
// the tests only. Unlike the product's module it reports JUCE's assertions on standard error,
// where the test run fails on them.

#include "formats/clap/ClapFactory.h"
#include "processor/framework/AssertionHook.h"
#include "support/clap/StandInClapProduct.h"

#include <cstdio>

namespace
{
    void report (const char* file, int line)
    {
        std::fprintf (stderr, "JUCE Assertion failure in the stand-in module: %s:%d\n", file, line);
    }

    bool CLAP_ABI enterModule (const char*)
    {
        korvo::AssertionHook::setHandler (report);
        return true;
    }

    void CLAP_ABI leaveModule() {}

    const void* CLAP_ABI factoryFor (const char* factoryId)
    {
        return ClapFactory::find (tarnwell::clap::standInClapProduct (tarnwell::clap::StandInEditor::Shape::fixedAspect), factoryId);
    }
}

extern "C" CLAP_EXPORT const clap_plugin_entry_t clap_entry { CLAP_VERSION_INIT, enterModule, leaveModule, factoryFor };
