// Tarnwell artwork generator: paints every picture of the product at its stored size and writes
// it into the assets folder.
//   TarnwellArtwork write <images folder> <fonts folder>
//   TarnwellArtwork preview <images folder> <fonts folder> <preview.png>
// The preview is a mock-up of the whole window made from the files on disk, for judging the artwork by eye.

#include "Background.h"
#include "Controls.h"
#include "Icons.h"
#include "Knobs.h"

namespace
{
    struct Written { juce::String name; juce::Image image; };

    void paintMockup (const juce::File& folder, const juce::File& file)
    {
        auto find = [&folder] (const juce::String& name)
        {
            auto image = juce::ImageFileFormat::loadFrom (folder.getChildFile (name));
            if (! image.isValid())
                std::cerr << "missing " << name << std::endl;
            return image;
        };

        auto mock = art::makeImage (2000, 660, false);
        juce::Graphics g (mock);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImageAt (find ("Background.png"), 0, 0);
        g.addTransform (juce::AffineTransform::scale (2.0f));

        auto frame = [&] (const juce::String& name, int frames, int index, float x, float y)
        {
            auto strip = find (name);
            const int h = strip.getHeight() / frames;
            g.drawImage (strip, x, y, (float) strip.getWidth() * 0.5f, (float) h * 0.5f,
                         0, index * h, strip.getWidth(), h);
        };
        auto picture = [&] (const juce::String& name, float x, float y)
        {
            auto image = find (name);
            g.drawImage (image, { x, y, (float) image.getWidth() * 0.5f, (float) image.getHeight() * 0.5f });
        };
        auto box = [&] (juce::Rectangle<float> r, float corner, juce::Colour fill, juce::Colour outline, juce::Colour lower)
        {
            const auto w = r.getWidth(), h = r.getHeight();
            g.setColour (fill);    g.fillRoundedRectangle (r.getX() + 1, r.getY() + 1, w - 2, h - 3, corner);
            g.setColour (lower);   g.drawRoundedRectangle (r.getX() + 1, r.getY() + 1, w - 2, h - 2, corner, 1.0f);
            g.setColour (outline); g.drawRoundedRectangle (r.getX() + 1, r.getY() + 1, w - 2, h - 3, corner, 1.0f);
        };
        auto label = [&] (const juce::String& text, juce::Rectangle<float> r, juce::Font font, juce::Colour colour)
        {
            g.setFont (font);
            g.setColour (colour);
            g.drawText (text, r, juce::Justification::centred, false);
        };

        // Top bar.
        for (auto& svg : art::svgAssets())
            if (juce::String (svg.fileName) == "ProductLogo.svg")
                if (auto logo = juce::Drawable::createFromImageData (svg.text.toRawUTF8(), svg.text.getNumBytesAsUTF8()))
                {
                    logo->replaceColour (juce::Colours::black, juce::Colour (0xffd2d2d2));
                    logo->setTransformToFit ({ 7.0f, 5.0f, 35.0f, 35.0f }, juce::RectanglePlacement::centred);
                    logo->draw (g, 1.0f);
                }
        box ({ 338, 8, 322, 29 }, 3, juce::Colour (0xff232323), juce::Colour (0xff0a0a0b), juce::Colour (0xb2333535));
        box ({ 889, 8, 92, 29 }, 3, juce::Colour (0xff232323), juce::Colour (0xff0a0a0b), juce::Colour (0xb2333535));
        picture ("PrevDark.png", 340, 9);
        picture ("NextLight.png", 340, 23);
        label ("Init", { 361, 9, 202, 25 }, art::regularFont (14.0f), juce::Colour (0xffd2d2d2));
        picture ("SaveDark.png", 564, 9);
        picture ("DeleteDark.png", 596, 9);
        picture ("RandomLight.png", 628, 9);
        picture ("BellDark.png", 894, 12);
        picture ("OptionsDark.png", 924, 12);
        picture ("BypassLight.png", 954, 12);
        g.setFont (art::boldFont (27.0f).withExtraKerningFactor (0.01f));
        g.setColour (juce::Colour (0xffd2d2d2));
        g.drawText ("TARNWELL", juce::Rectangle<float> (44, 0, 150, 46), juce::Justification::centredLeft, false);

        // Filter section.
        frame ("FrequencyKnob.png", 11, 4, 330, 85);
        const char* original[] = { "off", "70", "100", "150", "250", "500", "1K", "2K", "3K", "5K", "7.5K" };
        const int dx[] = { -24, -15, 1, 24, 48, 73, 99, 123, 144, 160, 171 };
        const int dy[] = { 51, 30, 9, -6, -15, -17, -15, -6, 9, 30, 51 };
        const int lw[] = { 30, 32, 30, 30, 30, 30, 30, 32, 32, 34, 34 };
        for (int i = 0; i < 11; ++i)
            label (original[i], { 330.0f + (float) dx[i], 85.0f + (float) dy[i], (float) lw[i], 20.0f },
                   art::regularFont (14.0f), i == 4 ? art::orange : art::labelGrey);
        frame ("LargeKnob.png", 129, 64, 500, 200);

        // Modulation section.
        frame ("MediumKnob.png", 129, 40, 35, 82);
        picture ("SyncOn.png", 14, 89);
        frame ("MediumKnob.png", 129, 100, 120, 82);
        box ({ 208, 98, 71, 49 }, 3, juce::Colour (0xff18191a), juce::Colours::transparentBlack, juce::Colours::transparentBlack);
        {
            juce::Path wave;
            for (int i = 0; i <= 70; ++i)
            {
                const auto x = 209.0f + (float) i;
                const auto y = 122.5f - 18.0f * std::sin ((float) i / 70.0f * juce::MathConstants<float>::twoPi);
                if (i == 0) wave.startNewSubPath (x, y); else wave.lineTo (x, y);
            }
            g.setColour (juce::Colour (0xff537059));
            g.strokePath (wave, juce::PathStrokeType (1.5f));
        }
        box ({ 208, 98, 71, 49 }, 3, juce::Colours::transparentBlack, juce::Colour (0xff000000), juce::Colour (0x03000000));
        frame ("MediumKnob.png", 129, 0, 35, 218);
        frame ("MediumKnob.png", 129, 90, 120, 218);
        frame ("MediumKnob.png", 129, 64, 205, 218);
        for (auto y : { 54.0f, 190.0f })
        {
            g.setColour (juce::Colour (0xff222b22));
            g.fillRoundedRectangle (100, y + 1, 118, 23, 5);
        }

        // Gain and tone section.
        frame ("LargeKnob.png", 129, 64, 644, 52);
        frame ("LargeKnob.png", 129, 128, 749, 52);
        frame ("LargeKnob.png", 129, 50, 854, 52);
        box ({ 625, 168, 342, 149 }, 8, juce::Colour (0xff1d1e1e), juce::Colour (0xff161616), juce::Colour (0x661f2020));
        picture ("Screw1.png", 628, 171);
        picture ("Screw2.png", 952, 171);
        picture ("Screw3.png", 628, 302);
        picture ("Screw4.png", 952, 302);
        picture ("SwitchOff.png", 671, 189);
        picture ("SwitchOn.png", 776, 189);
        picture ("SwitchOn.png", 881, 189);
        frame ("SmallKnob.png", 129, 30, 649, 237);
        frame ("SmallKnob.png", 129, 64, 730, 237);
        frame ("SmallKnob.png", 129, 90, 811, 237);
        frame ("SmallKnob.png", 129, 128, 892, 237);
        g.drawImage (find ("Padlock.png"), { 646.0f, 54.0f, 13.0f, 13.0f });

        const auto bold14 = art::boldFont (14.0f);
        const auto grey = art::labelGrey;
        label ("CUTOFF", { 315, 265, 208, 16 }, bold14, grey);
        label ("IMPEDANCE", { 485, 288, 121, 16 }, bold14, grey);
        label ("MAGNETISM", { 629, 286, 89, 16 }, bold14, grey);
        label ("CHARACTER", { 715, 286, 79, 16 }, bold14, grey);
        label ("DYNAMICS", { 796, 286, 79, 16 }, bold14, grey);
        label ("ARTEFACTS", { 877, 286, 79, 16 }, bold14, grey);
        label ("INPUT", { 629, 140, 121, 16 }, bold14, grey);
        label ("MIX", { 734, 140, 121, 16 }, bold14, grey);
        label ("OUTPUT", { 839, 140, 121, 16 }, bold14, grey);
        label ("LFO", { 99, 54, 120, 24 }, bold14, grey);
        label ("SPEED", { 20, 161, 109, 16 }, bold14, grey);
        label ("AMOUNT", { 105, 161, 109, 16 }, bold14, grey);
        label ("ENV", { 99, 190, 120, 24 }, bold14, grey);
        label ("ATTACK", { 20, 297, 109, 16 }, bold14, grey);
        label ("RELEASE", { 105, 297, 109, 16 }, bold14, grey);
        label ("AMOUNT", { 190, 297, 109, 16 }, bold14, grey);
        label ("WAVE", { 187, 161, 113, 16 }, bold14, grey);
        const auto bold13 = art::boldFont (13.0f);
        label ("EXTRA HP", { 656, 215, 69, 12 }, bold13, grey);
        label ("MODE", { 761, 215, 69, 12 }, bold13, grey);
        label ("SOFT CLIP", { 866, 215, 69, 12 }, bold13, grey);
        const auto small = art::regularFont (10.5f);
        label (" OFF", { 641, 177, 59, 12 }, small, art::orange);
        label ("ON ", { 680, 177, 59, 12 }, small, grey);
        label (" ORIGINAL", { 739, 177, 59, 12 }, small, grey);
        label ("MEASURED ", { 793, 177, 59, 12 }, small, art::orange);
        label (" OFF", { 851, 177, 59, 12 }, small, grey);
        label ("ON ", { 890, 177, 59, 12 }, small, art::orange);
        picture ("PowerOn.png", 196, 56);
        picture ("PowerOff.png", 196, 192);

        art::writePng (mock, file);

        // Close-ups at full stored size, three slices of the window.
        for (int i = 0; i < 3; ++i)
            art::writePng (mock.getClippedImage ({ i * 600, 0, 800, 660 }),
                           file.getSiblingFile (file.getFileNameWithoutExtension() + "-" + juce::String (i + 1) + ".png"));
    }
}

int main (int argc, char* argv[])
{
    juce::ScopedJuceInitialiser_GUI juce;

    const juce::String mode (argc > 1 ? argv[1] : "");
    if (argc < 4 || ! (mode == "write" || (mode == "preview" && argc > 4)))
    {
        std::cerr << "usage: TarnwellArtwork write <images folder> <fonts folder>\n"
                     "       TarnwellArtwork preview <images folder> <fonts folder> <preview.png>" << std::endl;
        return 2;
    }

    const auto cwd = juce::File::getCurrentWorkingDirectory();
    const auto images = cwd.getChildFile (argv[2]);
    art::loadFonts (cwd.getChildFile (argv[3]));

    if (mode == "preview")
    {
        paintMockup (images, cwd.getChildFile (argv[4]));
        return 0;
    }

    images.createDirectory();

    std::vector<Written> written;
    auto add = [&written] (const juce::String& name, juce::Image image) { written.push_back ({ name, image }); };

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
        ok = art::writePng (w.image, images.getChildFile (w.name)) && ok;
    for (auto& svg : art::svgAssets())
        ok = art::writeText (svg.text, images.getChildFile (svg.fileName)) && ok;

    std::cout << (ok ? "wrote " : "FAILED writing ") << written.size() << " pictures and "
              << art::svgAssets().size() << " drawings to " << images.getFullPathName() << std::endl;
    return ok ? 0 : 1;
}
