#include "formats/clap/TarnwellClapProduct.h"

#include "processor/Tarnwell.h"

#include <limits>

// The product's one factory function: the only way into its code from outside.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{
    // A filter effect, as the VST3 module's "Fx|Filter" says; stereo is what it is made for, its
    // mono layouts are there besides.
    const char* features[] = { CLAP_PLUGIN_FEATURE_AUDIO_EFFECT, CLAP_PLUGIN_FEATURE_FILTER,
                               CLAP_PLUGIN_FEATURE_STEREO, nullptr };

    // Hosts store the id in their sessions: it never changes. Name, maker and version come from
    // the one place the build states them for every format.
    const clap_plugin_descriptor_t descriptor {
        CLAP_VERSION_INIT,
        "com.Velmora.Tarnwell",
        JucePlugin_Name,
        JucePlugin_Manufacturer,
        "",
        "",
        "",
        JucePlugin_VersionString,
        "",
        features
    };

    juce::AudioProcessor* createProcessor()
    {
        return createPluginFilter();
    }

    bool canRestoreState (juce::AudioProcessor& processor, const void* data, size_t size)
    {
        auto* tarnwell = dynamic_cast<Tarnwell*> (&processor);

        return tarnwell != nullptr
            && size <= static_cast<size_t> (std::numeric_limits<int>::max())
            && tarnwell->isRestorableState (data, static_cast<int> (size));
    }

    // An "Oversampling" choice loaded while the host plays nothing is taken up at the next block;
    // a host that reads the latency before it (at the start of its transport) hears of it anyway.
    int latencyToCome (juce::AudioProcessor& processor)
    {
        auto* tarnwell = dynamic_cast<Tarnwell*> (&processor);
        return tarnwell != nullptr ? tarnwell->latencyOfChosenOversampling() : processor.getLatencySamples();
    }
}

const ClapProduct& tarnwellClapProduct()
{
    static const ClapProduct product { &descriptor, createProcessor, canRestoreState, true, latencyToCome };
    return product;
}
