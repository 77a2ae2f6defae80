/*
 * Describes StandInProcessor as four CLAP products that share one audio-effect descriptor. The
 * products differ only in the function that makes the processor, and so in the editor it has.
 */
#include "support/clap/StandInClapProduct.h"

#include "support/clap/StandInProcessor.h"

namespace tarnwell::clap
{

namespace
{
    // CLAP reads the feature list up to its null entry.
    const char* features[] = { CLAP_PLUGIN_FEATURE_AUDIO_EFFECT, nullptr };

    const clap_plugin_descriptor_t descriptor {
        CLAP_VERSION_INIT, "com.Velmora.StandIn", "Stand-in", "Velmora", "", "", "", "1.0.0", "", features
    };

    using Shape = StandInEditor::Shape;

    juce::AudioProcessor* withoutEditor() { return new StandInProcessor (std::nullopt); }
    juce::AudioProcessor* withFixedAspect() { return new StandInProcessor (Shape::fixedAspect); }
    juce::AudioProcessor* withFixedSize() { return new StandInProcessor (Shape::fixedSize); }
    juce::AudioProcessor* withAnySize() { return new StandInProcessor (Shape::anySize); }
}

const ClapProduct& standInClapProduct (std::optional<StandInEditor::Shape> editorShape)
{
    static const ClapProduct products[] { { &descriptor, withoutEditor, nullptr, true },
                                          { &descriptor, withFixedAspect, nullptr, true },
                                          { &descriptor, withFixedSize, nullptr, true },
                                          { &descriptor, withAnySize, nullptr, true } };
    // No shape picks entry 0. A shape picks 1 plus its enum value, so fixedAspect, fixedSize and
    // anySize give 1, 2 and 3, matching the order of the table.
    return products[editorShape.has_value() ? 1 + (int) *editorShape : 0];
}

} // namespace tarnwell::clap
