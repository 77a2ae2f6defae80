/*
 * Builds a copy of the plug-in window from the processor's shared picture bank, JUCE components
 * and the look and feel, then writes snapshots and blown-up details of it as PNG files for people
 * to judge. The other tests measure pixels directly: knob filmstrip frames, background ticks
 * against the band-name labels, the logo's distance from the name, paired rows of the options
 * pictures and the drawn extent of every embedded SVG. The shared helpers decode embedded
 * resources, find the opaque extent of an image or component, rate a colour by its largest channel
 * and enlarge a region with hard pixel edges. Tests that need the band names build a Tarnwell
 * processor to reach its shared data; the others build SharedData alone.
 */
#include "processor/Tarnwell.h"
#include "ui/components/KorvoLabel.h"
#include "ui/components/KorvoTopBox.h"
#include "ui/components/LabelBackground.h"
#include "ui/components/RoundedBox.h"
#include "ui/components/RoundedBoxBack.h"
#include "ui/components/RoundedBoxFront.h"
#include "ui/images/SharedData.h"
#include "ui/lookandfeel/KorvoLookAndFeel.h"

#include "BinaryData.h"
#include "support/Screenshots.h"

#include <gtest/gtest.h>

// The window's pictures composed at the places and sizes the window gives them, with its panels,
// labels and fonts, and written at the three interface sizes, so the artwork is judged in place.
namespace
{
    juce::Image embeddedPng (const char* data, int size)
    {
        // JUCE chooses the decoder from the bytes themselves; data that no format recognises gives
        // an invalid image.
        return juce::ImageFileFormat::loadFrom (data, (size_t) size);
    }

    std::unique_ptr<juce::Drawable> embeddedSvg (const char* data, int size)
    {
        // The caller owns the result; it is null when JUCE cannot read the data as any drawing or
        // image.
        return juce::Drawable::createFromImageData (data, (size_t) size);
    }

    // One frame of a filmstrip, drawn at half its stored size with a scaling transform.
    class Filmstrip final : public juce::Component
    {
    public:
        // Frames are stacked top to bottom, each strip height / frames rows tall, with integer
        // division dropping any leftover rows. The component is half a frame in each direction: a
        // 98-row frame becomes a 49-pixel knob.
        Filmstrip (juce::Image stripToUse, int frameCount, int frameToShow)
            : strip (stripToUse), frames (frameCount), frame (frameToShow)
        {
            setInterceptsMouseClicks (false, false);
            setSize (strip.getWidth() / 2, strip.getHeight() / frames / 2);
        }

        void paint (juce::Graphics& g) override
        {
            const int h = strip.getHeight() / frames;
            // The clipped band starts at row frame * h, so frame 64 of a strip with 98-row frames
            // starts at row 6272; the 0.5 scale maps stored pixel (x, y) to component point (x /
            // 2, y / 2).
            g.drawImageTransformed (strip.getClippedImage ({ 0, frame * h, strip.getWidth(), h }),
                                    juce::AffineTransform::scale (0.5f));
        }

    private:
        juce::Image strip;
        int frames, frame;
    };

    // A picture button as the window shows it: JUCE's image button drawn at half the picture's size.
    std::unique_ptr<juce::ImageButton> pictureButton (juce::Image off, juce::Image on, bool lit, int x, int y)
    {
        auto button = std::make_unique<juce::ImageButton>();
        // The first flag sizes the button to the full picture, and the other two make the images
        // rescale, keeping their proportions, when the size changes later. The "on" picture is
        // passed as the down image, which JUCE's image button also shows while the toggle state is
        // on.
        button->setImages (true, true, true, off, 1.0f, {}, {}, 1.0f, {}, on, 1.0f, {});
        button->setToggleState (lit, juce::dontSendNotification);
        // This comes after setImages because setImages has just sized the button to the whole
        // picture; halving it here makes the rescaling draw the picture at half size.
        button->setBounds (x, y, off.getWidth() / 2, off.getHeight() / 2);
        return button;
    }

    // The editor's resize corner, which the look and feel draws over the window's bottom right.
    struct ResizeCorner final : juce::Component
    {
        void paint (juce::Graphics& g) override
        {
            // Both flags false draw the corner in its idle state, with no hover or drag.
            getLookAndFeel().drawCornerResizer (g, getWidth(), getHeight(), false, false);
        }
    };

    // The editor's window at its 1000 by 330 design size, assembled from components in the same
    // order as their drawing layers. Tests read the public members to measure where labels and the
    // logo put their ink.
    class WindowMockup final : public juce::Component
    {
    public:
        WindowMockup (SharedData& bank, const juce::StringArray& bandNamesToShow)
            : bands (bandNamesToShow)
        {
            setOpaque (true);
            setSize (1000, 330);
            // Children without a look and feel of their own look it up through their parents, so
            // this one reaches every control added below.
            setLookAndFeel (&lookAndFeel);

            background.setImage (bank.background);
            background.setBounds (getLocalBounds());
            // The background is added first, and each later addAndMakeVisible puts its child above
            // the ones before it, so the order of the build calls is the stacking order.
            add (background);

            buildTopBar();
            buildControls (bank);
        }

        // The pointer is cleared before the lookAndFeel member is destroyed; JUCE asserts when a
        // LookAndFeel dies while a component still refers to it, and the test program fails any
        // test in which a JUCE assertion fires.
        ~WindowMockup() override { setLookAndFeel (nullptr); }

        // The editor does not scale its corner with the window: it stays 18 pixels square.
        void showResizeCorner (float scale)
        {
            // The snapshot multiplies every size by the scale, so dividing by it keeps 18 pixels:
            // at 0.5 the corner is 36 units wide, at 2.0 it is 9.
            const auto size = juce::roundToInt (18.0f / scale);
            resizeCorner.setBounds (getWidth() - size, getHeight() - size, size, size);
            addAndMakeVisible (resizeCorner);
        }

        // Because of setOpaque this must cover every pixel, even where the background image leaves
        // gaps.
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff2c2c2d)); }

        // What the tests measure: the band names round the frequency knob, the name and the logo.
        std::vector<KorvoLabel*> bandNames;
        KorvoLabel* name = nullptr;
        std::unique_ptr<juce::Drawable> logo;

    private:
        template <typename C>
        C& add (C& c) { addAndMakeVisible (c); return c; }

        // The reference is taken before the pointer moves into the vector; moving a unique_ptr
        // leaves the object where it is, so the reference stays valid for the window's life.
        template <typename C>
        C& own (std::unique_ptr<C> c)
        {
            auto& ref = *c;
            addAndMakeVisible (ref);
            owned.emplace_back (std::move (c));
            return ref;
        }

        KorvoLabel& label (const juce::String& text, juce::Rectangle<int> bounds, juce::Font font, juce::Colour colour)
        {
            // The first argument is the component name, left empty; the second is the text shown.
            auto& l = own (std::make_unique<KorvoLabel> ("", text));
            l.setBounds (bounds);
            l.setJustificationType (juce::Justification::centred);
            l.setFont (font);
            l.setColour (juce::Label::textColourId, colour);
            return l;
        }

        void buildTopBar()
        {
            logo = embeddedSvg (BinaryData::ProductLogo_svg, BinaryData::ProductLogo_svgSize);
            add (*logo);
            // The drawing is fitted and centred in a 35-pixel square near the top-left corner, and
            // its black parts are recoloured to the name's light grey.
            logo->setTransformToFit ({ 7.0f, 5.0f, 35.0f, 35.0f }, juce::RectanglePlacement::centred);
            logo->replaceColour (juce::Colours::black, juce::Colour (0xffd2d2d2));

            // Only a component name, bounds, justification and colour are set here, so the font is
            // whatever KorvoLabel and the look and feel give it.
            name = &own (std::make_unique<KorvoLabel> ("pluginName", "TARNWELL"));
            name->setBounds (39, 0, 150, 46);
            name->setJustificationType (juce::Justification::centredLeft);
            name->setColour (juce::Label::textColourId, juce::Colour (0xffd2d2d2));

            // The preset bar spans x 338 to 660 and the right-hand group x 889 to 981; the boxes
            // go in before the buttons so the buttons are drawn on top.
            for (auto bounds : { juce::Rectangle<int> (338, 8, 322, 29), juce::Rectangle<int> (889, 8, 92, 29) })
            {
                auto& box = own (std::make_unique<korvo::KorvoTopBox>());
                box.fillColour = juce::Colour (0xff232323);
                box.outlineColour = juce::Colour (0xff0a0a0b);
                box.lowerEdgeColour = juce::Colour (0xb2333535);
                box.setBounds (bounds);
            }

            // The preset buttons, then the right-hand buttons, each in its dark and light picture;
            // a few are shown lit.
            auto picture = [] (const juce::String& resource)
            {
                int size = 0;
                // BinaryData names each resource after its file with the dot turned into an
                // underscore, and writes the byte count into size.
                const auto* data = BinaryData::getNamedResource (resource.toRawUTF8(), size);
                return embeddedPng (data, size);
            };
            // Each entry is glyph, lit, x and y: Prev and Next share x 340 and are stacked 14
            // units apart, and the three right-hand buttons are 30 units apart.
            const std::tuple<const char*, bool, int, int> buttons[] = {
                { "Prev", false, 340, 9 }, { "Next", true, 340, 23 }, { "Save", false, 564, 9 }, { "Delete", false, 596, 9 },
                { "Random", true, 628, 9 }, { "Bell", false, 894, 12 }, { "Options", false, 924, 12 }, { "Bypass", true, 954, 12 } };
            for (auto& [glyph, lit, x, y] : buttons)
                own (pictureButton (picture (juce::String (glyph) + "Dark_png"), picture (juce::String (glyph) + "Light_png"), lit, x, y));
            // The preset name fills the 202-unit gap between the arrows and the Save button.
            label ("Init", { 361, 9, 202, 25 }, juce::Font (14.0f), juce::Colour (0xffd2d2d2));
        }

        void knob (const juce::Image& strip, int frames, int frame, int x, int y)
        {
            // Only the top-left corner is set: the Filmstrip already sized itself to half a frame.
            own (std::make_unique<Filmstrip> (strip, frames, frame)).setTopLeftPosition (x, y);
        }

        void buildControls (SharedData& bank)
        {
            const auto orange = juce::Colour (0xffba6b36), grey = juce::Colour (0xffacb4b8);

            // The frequency knob on its fifth position, and its arc of band names.
            knob (bank.frequencyKnobStrip, 11, 4, 330, 85);
            // The offsets are from the knob's top-left corner at (330, 85): label 5 lands at (403,
            // 68), the highest point of the arc, and dy mirrors round it. Label 4 is drawn orange
            // to match the knob's frame 4; a band list of fewer than eleven names gives empty
            // labels, because StringArray returns an empty string past its end.
            const int dx[] = { -24, -15, 1, 24, 48, 73, 99, 123, 144, 160, 171 };
            const int dy[] = { 51, 30, 9, -6, -15, -17, -15, -6, 9, 30, 51 };
            const int w[] = { 30, 32, 30, 30, 30, 30, 30, 32, 32, 34, 34 };
            for (int i = 0; i < 11; ++i)
                bandNames.push_back (&label (bands[i], { 330 + dx[i], 85 + dy[i], w[i], 20 },
                                             juce::Font (14.0f).withHorizontalScale (1.1f), i == 4 ? orange : grey));

            // With 129 frames numbered 0 to 128, frame 64 is the centre of the travel and frames 0
            // and 128 are its two ends.
            knob (bank.largeKnobStrip, 129, 64, 500, 200);
            knob (bank.mediumKnobStrip, 129, 40, 35, 82);
            own (pictureButton (bank.syncOffImage, bank.syncOnImage, true, 14, 89));
            knob (bank.mediumKnobStrip, 129, 100, 120, 82);

            // Back box, wave preview and front frame are stacked in that order. The preview's 7 by
            // 6 inset in paint puts its wave at (209, 101), 69 by 42, inside the 71 by 49 box.
            auto& back = own (std::make_unique<korvo::RoundedBoxBack>());
            back.fillColour = juce::Colour (0xff18191a);
            back.setBounds (208, 98, 71, 49);
            // WavePreview is declared further down, and a member function body may still use it
            // because the class is complete inside such bodies.
            own (std::make_unique<WavePreview>()).setBounds (202, 95, 83, 54);
            auto& front = own (std::make_unique<korvo::RoundedBoxFront>());
            front.outlineColour = juce::Colour (0xff000000);
            front.lowerEdgeColour = juce::Colour (0x03000000);
            front.setBounds (208, 98, 71, 49);

            knob (bank.mediumKnobStrip, 129, 0, 35, 218);
            knob (bank.mediumKnobStrip, 129, 90, 120, 218);
            knob (bank.mediumKnobStrip, 129, 64, 205, 218);
            knob (bank.largeKnobStrip, 129, 64, 644, 52);
            knob (bank.largeKnobStrip, 129, 128, 749, 52);
            knob (bank.largeKnobStrip, 129, 0, 854, 52);

            auto& panel = own (std::make_unique<korvo::RoundedBox>());
            panel.cornerSize = 8;
            panel.fillColour = juce::Colour (0xff1d1e1e);
            panel.outlineColour = juce::Colour (0xff161616);
            panel.lowerEdgeColour = juce::Colour (0x661f2020);
            panel.setBounds (625, 168, 342, 149);

            // Each screw sits 3 units inside a corner of the panel: 625 + 342 - 12 - 3 = 952 and
            // 168 + 149 - 12 - 3 = 302.
            const juce::Point<int> screwPlaces[] = { { 628, 171 }, { 952, 171 }, { 628, 302 }, { 952, 302 } };
            for (int i = 0; i < 4; ++i)
            {
                auto& screw = own (std::make_unique<juce::ImageComponent>());
                screw.setImage (bank.screws[i]);
                screw.setBounds (screwPlaces[i].x, screwPlaces[i].y, 12, 12);
            }

            // The lit states match the orange captions below: EXTRA HP off, MODE on MEASURED, SOFT
            // CLIP on.
            own (pictureButton (bank.switchOffImage, bank.switchOnImage, false, 671, 189));
            own (pictureButton (bank.switchOffImage, bank.switchOnImage, true, 776, 189));
            own (pictureButton (bank.switchOffImage, bank.switchOnImage, true, 881, 189));
            knob (bank.smallKnobStrip, 129, 0, 649, 237);
            knob (bank.smallKnobStrip, 129, 40, 730, 237);
            knob (bank.smallKnobStrip, 129, 90, 811, 237);
            knob (bank.smallKnobStrip, 129, 128, 892, 237);

            // One locked knob shows its padlock.
            auto& lock = own (std::make_unique<juce::ImageComponent>());
            lock.setImage (embeddedPng (BinaryData::Padlock_png, BinaryData::Padlock_pngSize));
            // The padlock sits just inside the top-left corner of the large knob placed at (644,
            // 52).
            lock.setBounds (646, 54, 13, 13);

            auto& lfoBack = own (std::make_unique<LabelBackground>());
            lfoBack.setBounds (99, 54, 120, 25);
            auto& envBack = own (std::make_unique<LabelBackground>());
            envBack.setBounds (99, 190, 120, 25);

            const auto bold14 = juce::Font (14.0f, juce::Font::bold);
            // Each title is one unit shorter than its LabelBackground, so the background's bottom
            // row shows below the text.
            label ("LFO", { 99, 54, 120, 24 }, bold14, grey);
            label ("ENV", { 99, 190, 120, 24 }, bold14, grey);
            const std::pair<const char*, juce::Rectangle<int>> titles[] = {
                { "CUTOFF", { 315, 265, 208, 16 } }, { "IMPEDANCE", { 485, 288, 121, 16 } },
                { "CHARACTER", { 715, 286, 79, 16 } }, { "ARTEFACTS", { 877, 286, 79, 16 } },
                { "MAGNETISM", { 629, 286, 89, 16 } }, { "DYNAMICS", { 796, 286, 79, 16 } },
                { "INPUT", { 629, 140, 121, 16 } }, { "MIX", { 734, 140, 121, 16 } }, { "OUTPUT", { 839, 140, 121, 16 } },
                { "SPEED", { 20, 161, 109, 16 } }, { "AMOUNT", { 105, 161, 109, 16 } }, { "ATTACK", { 20, 297, 109, 16 } },
                { "RELEASE", { 105, 297, 109, 16 } }, { "AMOUNT", { 190, 297, 109, 16 } }, { "WAVE", { 187, 161, 113, 16 } } };
            for (auto& [text, bounds] : titles)
                label (text, bounds, bold14, grey);

            const auto bold13 = juce::Font (13.0f, juce::Font::bold);
            label ("EXTRA HP", { 656, 215, 69, 12 }, bold13, grey);
            label ("SOFT CLIP", { 866, 215, 69, 12 }, bold13, grey);
            label ("MODE", { 761, 215, 69, 12 }, bold13, grey);

            const auto small = juce::Font (10.5f);
            // The leading and trailing spaces push the two words of each pair apart within their
            // overlapping centred boxes.
            label (" OFF", { 641, 177, 59, 12 }, small, orange);
            label ("ON ", { 680, 177, 59, 12 }, small, grey);
            label (" OFF", { 851, 177, 59, 12 }, small, grey);
            label ("ON ", { 890, 177, 59, 12 }, small, orange);
            label (" ORIGINAL", { 739, 177, 59, 12 }, small, grey);
            label ("MEASURED ", { 793, 177, 59, 12 }, small, orange);

            // The LFO power button is shown on and the ENV one off.
            own (pictureButton (bank.powerOffImage, bank.powerOnImage, true, 196, 56));
            own (pictureButton (bank.powerOffImage, bank.powerOnImage, false, 196, 192));
        }

        // A stand-in for the LFO box: one cycle of a sine in the window's wave colours.
        struct WavePreview final : juce::Component
        {
            void paint (juce::Graphics& g) override
            {
                juce::Path wave;
                const auto area = getLocalBounds().toFloat().reduced (7.0f, 6.0f);
                // 65 points, i from 0 to 64, cover exactly one cycle; the minus sign puts the
                // positive half above the centre line, and 0.42 of the height leaves a margin at
                // the peaks.
                for (int i = 0; i <= 64; ++i)
                {
                    const auto t = (float) i / 64.0f;
                    const auto p = juce::Point<float> (area.getX() + t * area.getWidth(),
                                                       area.getCentreY() - 0.42f * area.getHeight() * std::sin (t * juce::MathConstants<float>::twoPi));
                    if (i == 0) wave.startNewSubPath (p); else wave.lineTo (p);
                }
                // The copy is closed along the centre line, so the fill covers only the area
                // between the curve and that line; the curve itself is stroked separately on top.
                auto fill = wave;
                fill.lineTo (area.getRight(), area.getCentreY());
                fill.lineTo (area.getX(), area.getCentreY());
                fill.closeSubPath();
                // Alpha becomes 0xcc times 0.35, roughly 71 out of 255.
                g.setColour (juce::Colour (0xcc537059).withMultipliedAlpha (0.35f));
                g.fillPath (fill);
                g.setColour (juce::Colour (0xff537059));
                g.strokePath (wave, juce::PathStrokeType (1.5f));
            }
        };

        juce::StringArray bands;
        // Declared before the components, so it is destroyed after them and outlives every child
        // that uses it.
        korvo::KorvoLookAndFeel lookAndFeel;
        juce::ImageComponent background;
        ResizeCorner resizeCorner;
        std::vector<std::unique_ptr<juce::Component>> owned;
    };

    juce::File outputFile (const juce::String& name)
    {
        // Files go under the folder the screenshot support gives for "artwork".
        return tarnwell::test::screenshotFolder ("artwork").getChildFile (name);
    }

    void writePng (const juce::Image& image, const juce::File& file)
    {
        // JUCE's FileOutputStream writes on from the end of an existing file, so the old file is
        // deleted first or the new PNG would follow the old bytes.
        file.deleteFile();
        juce::FileOutputStream out (file);
        // ASSERT_TRUE returns only from this helper; the calling test goes on to its next file.
        ASSERT_TRUE (out.openedOk());
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
    }

    // The smallest rectangle holding every pixel at least this opaque.
    juce::Rectangle<int> inkBounds (const juce::Image& image, float alpha = 0.35f)
    {
        // The result stays empty when no pixel reaches the threshold. The right and bottom edges
        // lie one past the last inked column and row.
        juce::Rectangle<int> ink;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getFloatAlpha() >= alpha)
                    ink = ink.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : ink.getUnion ({ x, y, 1, 1 });
        return ink;
    }

    // Where a component alone puts its ink, in its parent's pixels at the window's normal size.
    juce::Rectangle<int> inkOf (juce::Component& c)
    {
        // The snapshot covers only the component's own bounds at scale 1, and adding the position
        // moves it into parent coordinates; component transforms are not taken into account.
        return inkBounds (c.createComponentSnapshot (c.getLocalBounds(), false, 1.0f)) + c.getPosition();
    }

    // A value from 0 to 255: the panel colour 0xff1d1e1e rates 30.
    float brightness (juce::Colour c) { return (float) juce::jmax (c.getRed(), c.getGreen(), c.getBlue()); }

    // A part of a composed window blown up with hard pixel edges, for judging details.
    juce::Image closeUp (const juce::Image& window, juce::Rectangle<int> area, int factor)
    {
        juce::Image zoomed (juce::Image::RGB, area.getWidth() * factor, area.getHeight() * factor, false,
                            juce::SoftwareImageType());
        juce::Graphics g (zoomed);
        // Low quality resampling copies each source pixel into a factor by factor block, so a 200
        // by 48 area at factor 4 gives an 800 by 192 image.
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        g.drawImageTransformed (window.getClippedImage (area), juce::AffineTransform::scale ((float) factor));
        return zoomed;
    }
}

TEST (ArtworkComposition, WritesTheWindowAtEveryInterfaceSize)
{
    Tarnwell processor;
    WindowMockup window (*processor.sharedData, processor.bandShortNamesOriginal);

    for (auto scale : { 0.5f, 1.0f, 2.0f })
    {
        window.showResizeCorner (scale);
        // The snapshot is 500, 1000 or 2000 pixels wide; the resize corner, once added, stays for
        // the later, larger sizes.
        const auto shot = window.createComponentSnapshot (window.getLocalBounds(), true, scale);
        EXPECT_EQ (shot.getWidth(), juce::roundToInt (1000.0f * scale));
        const auto file = outputFile ("artwork-window-" + juce::String (scale, 1) + "x.png");
        writePng (shot, file);
        std::cout << "artwork in place: " << file.getFullPathName() << std::endl;

        // Details blown up to four times the design size, whatever the interface size.
        const std::pair<const char*, juce::Rectangle<int>> details[] = {
            { "name", { 0, 0, 200, 48 } }, { "presets", { 334, 4, 330, 37 } }, { "buttons", { 884, 4, 102, 37 } },
            { "frequency", { 296, 60, 250, 230 } }, { "modulation", { 0, 50, 300, 280 } },
            { "gain", { 615, 48, 385, 125 } }, { "filter-panel", { 615, 160, 385, 170 } } };
        // Areas are given in design units and scaled into the snapshot's pixels, and the factor
        // (8, 4 or 2) brings each close-up back to four times the design size: the name area at
        // 0.5 is 100 by 24 pixels, enlarged to 800 by 192.
        for (auto& [name, area] : details)
            writePng (closeUp (shot, (area.toFloat() * scale).getSmallestIntegerContainer(), juce::roundToInt (4.0f / scale)),
                      outputFile ("artwork-detail-" + juce::String (scale, 1) + "x-" + name + ".png"));
    }

    // The frequency arc with the other voicing's longer names.
    WindowMockup measured (*processor.sharedData, processor.bandShortNamesMeasured);
    // The second window gets no resize corner; only the arc region is kept.
    const auto shot = measured.createComponentSnapshot (measured.getLocalBounds(), true, 1.0f);
    writePng (closeUp (shot, { 296, 60, 250, 230 }, 4), outputFile ("artwork-detail-1.0x-frequency-measured.png"));
}

TEST (ArtworkComposition, KnobFramesFadeOutBeforeTheirEdges)
{
    SharedData bank;
    const std::pair<juce::Image*, int> strips[] = { { &bank.frequencyKnobStrip, 11 }, { &bank.largeKnobStrip, 129 },
                                                     { &bank.mediumKnobStrip, 129 }, { &bank.smallKnobStrip, 129 } };
    for (auto [strip, frames] : strips)
    {
        // Every frame's four edges are checked, and any pixel with alpha above zero counts as
        // touching.
        const int w = strip->getWidth(), h = strip->getHeight() / frames;
        int touching = 0;
        for (int f = 0; f < frames; ++f)
        {
            const auto frame = strip->getClippedImage ({ 0, f * h, w, h });
            for (int x = 0; x < w; ++x)
                touching += (frame.getPixelAt (x, 0).getAlpha() > 0) + (frame.getPixelAt (x, h - 1).getAlpha() > 0);
            for (int y = 0; y < h; ++y)
                touching += (frame.getPixelAt (0, y).getAlpha() > 0) + (frame.getPixelAt (w - 1, y).getAlpha() > 0);
        }
        EXPECT_EQ (touching, 0) << w << " x " << h << " frames: a shadow or scale is cut off by the frame's edge";
    }
}

TEST (ArtworkComposition, SmallKnobScalesShowOnTheFilterPanel)
{
    Tarnwell processor;
    WindowMockup window (*processor.sharedData, processor.bandShortNamesOriginal);
    const auto shot = window.createComponentSnapshot (window.getLocalBounds(), true, 1.0f);
    // The panel rates 30, so a tick needs a pixel brighter than 90.
    const auto panel = brightness (juce::Colour (0xff1d1e1e));

    for (int x : { 649, 730, 811, 892 })
        for (float degrees : { -135.0f, -81.0f, 0.0f, 54.0f, 135.0f })
        {
            // Ticks stand between 19 and 22 pixels from the centre of the 49-pixel knob.
            const auto tick = juce::Point<float> ((float) x + 24.5f, 261.5f)
                                  .getPointOnCircumference (20.5f, juce::degreesToRadians (degrees)).roundToInt();
            // JUCE measures angles clockwise from twelve o'clock, so 0 degrees is straight up and
            // -135 and 135 are the lower-left and lower-right ends of the scale. The brightest of
            // the 3 by 3 pixels round the point is used, so a tick one pixel off still counts.
            float brightest = 0.0f;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    brightest = juce::jmax (brightest, brightness (shot.getPixelAt (tick.x + dx, tick.y + dy)));
            EXPECT_GT (brightest, panel + 60.0f) << "no tick at " << degrees << " degrees round the knob at x " << x;
        }
}

TEST (ArtworkComposition, FrequencyTicksRunUpToTheirBandNames)
{
    Tarnwell processor;
    const auto& background = processor.sharedData->background;
    // The frequency knob's axis in window pixels: its top-left corner (330, 85) plus (89, 90).
    const juce::Point<float> centre (330.0f + 89.0f, 85.0f + 90.0f);

    // The names of the default voicing sit a few pixels past their ticks; the longer names of the
    // other voicing come closer but never touch.
    const std::pair<const juce::StringArray*, float> voicings[] = { { &processor.bandShortNamesOriginal, 7.5f },
                                                                    { &processor.bandShortNamesMeasured, 6.0f } };
    for (auto [names, widest] : voicings)
    {
        WindowMockup window (*processor.sharedData, *names);
        // The eleven detents are 15 degrees apart from -75 to 75, so detent 5 points straight up
        // and matches band name 5.
        for (int i = 0; i < 11; ++i)
        {
            // The tick's outer end: the last bright pixel of the background along the detent's ray.
            const auto angle = juce::degreesToRadians (-75.0f + 15.0f * (float) i);
            juce::Point<float> end;
            // The background is stored at twice window size, so each point is read at doubled
            // coordinates; the last pixel along the ray brighter than 110 marks the tick's outer
            // end.
            for (float r = 70.0f; r < 110.0f; r += 0.25f)
            {
                const auto p = centre.getPointOnCircumference (r, angle);
                if (brightness (background.getPixelAt (juce::roundToInt (p.x * 2.0f), juce::roundToInt (p.y * 2.0f))) > 110.0f)
                    end = p;
            }
            // A point left at the origin means the ray found no bright pixel at all.
            ASSERT_FALSE (end.isOrigin()) << "no tick for band name " << i;

            const auto ink = inkOf (*window.bandNames[(size_t) i]).toFloat();
            // Clamping the tick end into the ink rectangle gives the rectangle's nearest point,
            // and a gap of zero when the end lies inside the ink.
            const auto nearest = juce::Point<float> (juce::jlimit (ink.getX(), ink.getRight(), end.x),
                                                     juce::jlimit (ink.getY(), ink.getBottom(), end.y));
            const auto gap = end.getDistanceFrom (nearest);
            // The gap must lie between 1.5 pixels and the voicing's limit, 7.5 or 6.
            EXPECT_GE (gap, 1.5f) << "the tick runs into " << (*names)[i];
            EXPECT_LE (gap, widest) << (*names)[i] << " floats off the end of its tick";
        }
    }
}

TEST (ArtworkComposition, FrequencySkirtLooksTheSameAtEveryDetent)
{
    // One step turns the skirt by exactly one flute, and only the cap carries a mark, so the skirt
    // of two neighbouring positions is the same picture.
    SharedData bank;
    const auto& strip = bank.frequencyKnobStrip;
    const int h = strip.getHeight() / 11;
    // Coordinates are in the strip's stored pixels; only the ring from 92 to 110 pixels round this
    // centre is compared.
    const juce::Point<float> centre (178.0f, 180.0f);

    for (int f = 0; f < 10; ++f)
    {
        double difference = 0.0;
        int count = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < strip.getWidth(); ++x)
            {
                const auto r = centre.getDistanceFrom ({ (float) x + 0.5f, (float) y + 0.5f });
                if (r < 92.0f || r > 110.0f)
                    continue;
                const auto a = strip.getPixelAt (x, f * h + y), b = strip.getPixelAt (x, (f + 1) * h + y);
                difference += std::abs (brightness (a) - brightness (b));
                ++count;
            }
        // Ten neighbouring pairs cover the eleven frames; the mean difference in largest channel
        // must stay under 3.
        EXPECT_LT (difference / count, 3.0) << "the skirt changes between positions " << f << " and " << f + 1;
    }
}

TEST (ArtworkComposition, ProductLogoStaysClearOfTheName)
{
    Tarnwell processor;
    WindowMockup window (*processor.sharedData, processor.bandShortNamesOriginal);
    juce::Image logo (juce::Image::ARGB, 200, 46, true, juce::SoftwareImageType());
    {
        juce::Graphics g (logo);
        // Drawable::draw applies the logo's own fit transform, so its ink lands where the window
        // shows it, inside this 200 by 46 image.
        window.logo->draw (g, 1.0f);
    }
    // Both rectangles' right edges lie one past their last column, so the difference counts the
    // clear columns between the logo and the name.
    EXPECT_GE (inkOf (*window.name).getX() - inkBounds (logo).getRight(), 3);
}

TEST (ArtworkComposition, OptionsBarsFillWholePixelRows)
{
    // Drawn at half size, every pair of stored rows becomes one window row: rows that pair up
    // exactly give bars with hard edges.
    const std::pair<const char*, int> pictures[] = { { BinaryData::OptionsDark_png, BinaryData::OptionsDark_pngSize },
                                                     { BinaryData::OptionsLight_png, BinaryData::OptionsLight_pngSize } };
    for (auto [data, size] : pictures)
    {
        const auto picture = embeddedPng (data, size);
        // Rows are paired 0 with 1, 2 with 3 and so on across columns 12 to 27; an odd last row
        // has no partner and is skipped.
        for (int y = 0; y + 1 < picture.getHeight(); y += 2)
            for (int x = 12; x < 28; ++x)
                EXPECT_EQ (picture.getPixelAt (x, y).getARGB(), picture.getPixelAt (x, y + 1).getARGB())
                    << "rows " << y << " and " << y + 1 << " differ at column " << x;
    }
}

TEST (ArtworkComposition, DrawingsStayInsideTheirViewBoxes)
{
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        // originalFilenames and namedResourceList are parallel arrays with one entry per embedded
        // resource.
        const juce::String file (BinaryData::originalFilenames[i]);
        if (! file.endsWith (".svg"))
            continue;

        int size = 0;
        const auto* data = BinaryData::getNamedResource (BinaryData::namedResourceList[i], size);
        const auto xml = juce::parseXML (juce::String::fromUTF8 (data, size));
        ASSERT_NE (xml, nullptr) << file;
        // viewBox holds four numbers split on spaces: minimum x, minimum y, width and height; only
        // the last two are used.
        const auto box = juce::StringArray::fromTokens (xml->getStringAttribute ("viewBox"), " ", "");
        ASSERT_EQ (box.size(), 4) << file;
        const auto width = box[2].getFloatValue(), height = box[3].getFloatValue();

        // Drawn at 256 pixels across its view box, with room all round to catch what spills over.
        const auto drawable = embeddedSvg (data, size);
        // The longer side of the box becomes 256 pixels, with a 32-pixel margin on each side to
        // catch anything drawn beyond it.
        const float scale = 256.0f / juce::jmax (width, height), margin = 32.0f;
        juce::Image image (juce::Image::ARGB, juce::roundToInt (width * scale + 2 * margin),
                           juce::roundToInt (height * scale + 2 * margin), true, juce::SoftwareImageType());
        {
            juce::Graphics g (image);
            drawable->draw (g, 1.0f, juce::AffineTransform::scale (scale).translated (margin, margin));
        }
        const auto inside = juce::Rectangle<float> (margin, margin, width * scale, height * scale).expanded (1.0f);
        // Ink counts from alpha 0.1, and the box is widened by one pixel so antialiased edges on
        // its border pass.
        EXPECT_TRUE (inside.contains (inkBounds (image, 0.1f).toFloat())) << file << " draws outside its view box";
    }
}
