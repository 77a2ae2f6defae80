// The module's one exported symbol. JUCE and the processor start with the first plug-in a host
// initialises, not here, so that a host's scan of the module stays quick.

#include "formats/clap/ClapFactory.h"
#include "formats/clap/TarnwellClapProduct.h"

namespace
{
    bool CLAP_ABI enterModule (const char*)
    {
        return true;
    }

    void CLAP_ABI leaveModule() {}

    const void* CLAP_ABI factoryFor (const char* factoryId)
    {
        return ClapFactory::find (tarnwellClapProduct(), factoryId);
    }
}

extern "C" CLAP_EXPORT const clap_plugin_entry_t clap_entry { CLAP_VERSION_INIT, enterModule, leaveModule, factoryFor };
