#include "support/clap/StandInClapProduct.h"

#include "support/clap/StandInProcessor.h"

namespace tarnwell::clap
{

namespace
{
    const char* features[] = { CLAP_PLUGIN_FEATURE_AUDIO_EFFECT, nullptr };

    const clap_plugin_descriptor_t descriptor {
        CLAP_VERSION_INIT, "com.Velmora.StandIn", "Stand-in", "Velmora", "", "", "", "1.0.0", "", features
    };

    juce::AudioProcessor* withEditor() { return new StandInProcessor (true); }
    juce::AudioProcessor* withoutEditor() { return new StandInProcessor (false); }
}

const ClapProduct& standInClapProduct (bool editor)
{
    static const ClapProduct products[] { { &descriptor, withoutEditor, nullptr, true },
                                          { &descriptor, withEditor, nullptr, true } };
    return products[editor ? 1 : 0];
}

} // namespace tarnwell::clap
