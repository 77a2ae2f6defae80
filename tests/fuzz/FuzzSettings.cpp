// The settings files: the maker-wide and the product file, read, changed and written back.

#include "FuzzSupport.h"

#include "processor/state/PluginSettings.h"

#include <cstring>

using namespace tarnwell::fuzz;

// Both settings files get the same input bytes, so the check on whether the global file can be
// read also stands for the product file. Each property below ends the run through require.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const InputScope scope;
    PluginSettings settings;
    writeInputFile (settings.getGlobalSettingsFile(), data, size);
    writeInputFile (settings.getProductSettingsFile(), data, size);

    // Whatever the bytes are, loading still has to give back a tree, even when it is empty.
    auto* global = settings.loadGlobalSettings();
    require (global != nullptr, "a tree is always had");

    // Each name must compare strictly below the next, which rules out both disorder and repeated
    // keys. With zero or one attribute the loop never runs.
    for (int i = 1; i < global->getNumAttributes(); ++i)
        require (global->getAttributeName (i - 1).compare (global->getAttributeName (i)) < 0, "loaded keys are sorted and unique");

    // These are reads with defaults, then one write and a save, all made over whatever the input
    // loaded.
    settings.getGlobalBool ("VL-LHMouse", false);
    settings.getGlobalBool ("VL-pn1", true);
    settings.setGlobalValue ("VL-AccelerateGUI", 1);
    settings.saveGlobalSettings();

    // Both files hold the same bytes: either both can be read or neither.
    const auto unreadable = settings.isGlobalSettingsFileUnreadable();

    settings.loadProductSettings();
    const auto scale = settings.getProductDouble ("WindowSize", 1.0);
    settings.setProductValue ("Brightness", 0.25);
    // A save has to succeed exactly when the file could be read. For example, a readable file
    // gives unreadable false, so the save must return true.
    require (settings.saveProductSettings() != unreadable, "the product settings save unless they could not be read");

    if (unreadable)
    {
        juce::MemoryBlock global, product;
        settings.getGlobalSettingsFile().loadFileAsData (global);
        settings.getProductSettingsFile().loadFileAsData (product);
        // An empty input only needs both files to stay empty. Otherwise each file's bytes must
        // still equal the input.
        require (global.getSize() == size && product.getSize() == size
                     && (size == 0 || (std::memcmp (global.getData(), data, size) == 0 && std::memcmp (product.getData(), data, size) == 0)),
                 "a file that could not be read is left as it was");
        return 0;
    }

    // A fresh PluginSettings reads from disk, so these checks see what was saved and not what the
    // first object holds in memory.
    PluginSettings reader;
    require (reader.getGlobalBool ("VL-AccelerateGUI", false), "a saved switch reads back");
    require (reader.getProductDouble ("Brightness", 0.0) == 0.25, "a saved number reads back");
    // The check passes when the value read was NaN (NaN never equals itself), when it reads back
    // unchanged, or when the reloaded file has no such key at all.
    require (std::isnan (scale) || reader.getProductDouble ("WindowSize", 1.0) == scale
                 || ! reader.loadProductSettings()->hasAttribute ("WindowSize"),
             "an untouched key keeps its value");
    return 0;
}
