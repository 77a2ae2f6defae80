// A preset file and the clipboard's text: the same documents, with and without the marker check.

#include "FuzzSupport.h"

#include "processor/state/XmlStore.h"

using namespace tarnwell::fuzz;

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const InputScope scope;
    auto& tarnwell = processor();
    static const auto file = tarnwell.settings.getPresetsFolder().getChildFile ("Fuzz/Input.vlp");

    tarnwell.setLockedParameters ({ "Mix" });
    writeInputFile (file, data, size);
    tarnwell.loadPreset (file);
    require (tarnwell.getCurrentPresetFile() == file, "a loaded file becomes the current preset");

    tarnwell.loadPresetText (korvo::XmlStore::textFromBytes (data, size));

    // Whatever was loaded saves as a preset that loads again.
    static const auto saved = tarnwell.settings.getPresetsFolder().getChildFile ("Fuzz/Saved.vlp");
    require (tarnwell.savePreset (saved).isEmpty(), "the current values save as a preset");
    const auto text = tarnwell.createPresetText();
    tarnwell.loadPreset (saved);
    require (tarnwell.createPresetText() == text, "a saved preset loads back to the same values");
    return 0;
}
