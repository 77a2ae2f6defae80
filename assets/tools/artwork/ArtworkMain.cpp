// Tarnwell artwork generator: paints every picture of the product at its stored size and writes
// it into the given folder (assets/images, or a scratch folder to compare against it).
//   TarnwellArtwork <images folder>
// The pictures are judged in place by the ArtworkComposition test, which lays them out as the
// window does.

#include "Background.h"
#include "Controls.h"
#include "Icons.h"
#include "Knobs.h"
#include "PngWriter.h"

namespace
{
    struct Written { juce::String name; juce::Image image; art::PngKind kind; };
}

int main (int argc, char* argv[])
{
    juce::ScopedJuceInitialiser_GUI juce;

    if (argc != 2)
    {
        std::cerr << "usage: TarnwellArtwork <images folder>" << std::endl;
        return 2;
    }

    const auto images = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    if (! images.createDirectory())
    {
        std::cerr << "cannot make " << images.getFullPathName() << std::endl;
        return 1;
    }

    std::vector<Written> written;
    // The big pictures become palette images, which keeps the plug-in small; the small ones are
    // stored without loss.
    auto add = [&written] (const juce::String& name, juce::Image image)
    {
        const bool big = image.getWidth() * image.getHeight() > 100000;
        written.push_back ({ name, image, big ? art::PngKind::palette : art::PngKind::exact });
    };

    // The fifteen pictures of the image bank.
    add ("Background.png", art::paintBackground());
    add ("FrequencyKnob.png", art::paintKnobStrip (art::frequencyKnobGeometry()));
    add ("LargeKnob.png", art::paintKnobStrip (art::largeKnobGeometry()));
    add ("MediumKnob.png", art::paintKnobStrip (art::mediumKnobGeometry()));
    add ("SmallKnob.png", art::paintKnobStrip (art::smallKnobGeometry()));
    add ("SwitchOn.png", art::paintSwitch (true));
    add ("SwitchOff.png", art::paintSwitch (false));
    add ("PowerOn.png", art::paintPowerButton (true));
    add ("PowerOff.png", art::paintPowerButton (false));
    add ("SyncOn.png", art::paintSyncButton (true));
    add ("SyncOff.png", art::paintSyncButton (false));
    for (int i = 0; i < 4; ++i)
        add ("Screw" + juce::String (i + 1) + ".png", art::paintScrew (i));

    // The padlock of locked controls.
    add ("Padlock.png", art::paintPadlock());

    // The top-bar pictures, dark and light.
    const std::pair<const char*, art::TopBarGlyph> glyphs[] = {
        { "Prev", art::TopBarGlyph::previous }, { "Next", art::TopBarGlyph::next },
        { "Save", art::TopBarGlyph::save }, { "Delete", art::TopBarGlyph::remove },
        { "Random", art::TopBarGlyph::random }, { "Bell", art::TopBarGlyph::bell },
        { "Options", art::TopBarGlyph::options }, { "Bypass", art::TopBarGlyph::power } };
    for (auto& [name, glyph] : glyphs)
    {
        add (juce::String (name) + "Dark.png", art::paintTopBarPicture (glyph, false));
        add (juce::String (name) + "Light.png", art::paintTopBarPicture (glyph, true));
    }

    bool ok = true;
    for (auto& w : written)
        ok = art::writePng (w.image, images.getChildFile (w.name), w.kind) && ok;
    for (auto& svg : art::svgAssets())
        ok = art::writeText (svg.text, images.getChildFile (svg.fileName)) && ok;

    std::cout << (ok ? "wrote " : "FAILED writing ") << written.size() << " pictures and "
              << art::svgAssets().size() << " drawings to " << images.getFullPathName() << std::endl;
    return ok ? 0 : 1;
}
