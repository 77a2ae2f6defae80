/*
 * Builds a single PNG contact sheet of every picture the program embeds and saves it under the
 * test screenshot folder. collectTiles gathers the tiles in two passes. The first pass takes
 * SharedData's bank images, cutting each filmstrip into its first, middle and last frames. The
 * second pass takes every other BinaryData resource, rendering drawings into small images and
 * loading PNGs the first pass did not already show. The test lays the tiles out in a grid below a
 * row kept for the background, records any file that failed to decode, then writes the sheet and
 * reads it back.
 */
#include "ui/lookandfeel/KorvoLookAndFeel.h"
#include "ui/images/SharedData.h"

#include "BinaryData.h"
#include "support/Screenshots.h"

#include <gtest/gtest.h>

namespace
{
    juce::File contactSheetFile()
    {
        // The sheet is saved under the same name on each run, so it replaces the previous one.
        return tarnwell::test::screenshotFolder ("artwork").getChildFile ("artwork-contact-sheet.png");
    }

    // The bank's own pictures are already on the sheet, frame by frame.
    bool isBankPicture (const juce::String& file)
    {
        // Any file whose name merely begins with one of these prefixes is skipped by the second
        // pass, since SharedData already supplies it.
        for (auto* prefix : { "Background", "FrequencyKnob", "LargeKnob", "MediumKnob", "SmallKnob",
                              "SwitchO", "PowerO", "SyncO", "Screw" })
            if (file.startsWith (prefix))
                return true;
        return false;
    }

    // source is the part of image to draw: a whole image, or one frame of a filmstrip.
    struct Tile { juce::String caption; juce::Image image; juce::Rectangle<int> source; };

    // Every picture the program embeds; files that do not decode or parse are listed in unreadable.
    std::vector<Tile> collectTiles (juce::StringArray& unreadable)
    {
        std::vector<Tile> tiles;
        // Frame counts for the first five bank images, in SharedData's order; every later image
        // counts as a single frame.
        const int frames[] = { 1, 11, 129, 129, 129 };

        // The bank's filmstrips: first, middle and last frame of each.
        for (int i = 0; i < SharedData::numImages; ++i)
        {
            const auto image = SharedData::decodeEmbeddedImage (i);
            const int count = i < 5 ? frames[i] : 1;
            // Frames are stacked vertically, e.g. a 1290-pixel strip of 129 frames gives h = 10,
            // and the tiles come from frames 0, 64 and 128, captioned 1/129, 65/129 and 129/129.
            const int h = image.getHeight() / count;
            if (count == 1)
            {
                tiles.push_back ({ SharedData::getImageName (i), image, image.getBounds() });
                continue;
            }
            for (int f : { 0, count / 2, count - 1 })
                tiles.push_back ({ juce::String (SharedData::getImageName (i)) + " " + juce::String (f + 1) + "/" + juce::String (count),
                                   image, { 0, f * h, image.getWidth(), h } });
        }

        // Every other embedded picture, drawings included.
        for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
        {
            const juce::String file (BinaryData::originalFilenames[i]);
            int size = 0;
            const auto* data = BinaryData::getNamedResource (BinaryData::namedResourceList[i], size);

            if (file.endsWith (".svg"))
            {
                auto drawable = juce::Drawable::createFromImageData (data, (size_t) size);
                // A drawing that fails to parse, or parses with empty bounds, is recorded and
                // still gets a blank tile, so its place on the sheet shows the gap.
                if (drawable == nullptr || drawable->getDrawableBounds().isEmpty())
                    unreadable.add (file);
                juce::Image image (juce::Image::ARGB, 96, 96, true, juce::SoftwareImageType());
                juce::Graphics g (image);
                if (drawable != nullptr)
                {
                    // Black parts are lightened so they stay visible on the sheet's dark fill.
                    drawable->replaceColour (juce::Colours::black, juce::Colour (0xffd2d2d2));
                    drawable->drawWithin (g, image.getBounds().toFloat().reduced (6.0f), juce::RectanglePlacement::centred, 1.0f);
                }
                tiles.push_back ({ file, image, image.getBounds() });
            }
            else if (file.endsWith (".png") && ! isBankPicture (file))
            {
                const auto image = juce::ImageFileFormat::loadFrom (data, (size_t) size);
                if (image.isValid())
                    tiles.push_back ({ file, image, image.getBounds() });
                else
                    unreadable.add (file);
            }
        }
        return tiles;
    }
}

// Renders the artwork into one picture, so it can be looked at without a host.
TEST (ArtworkContactSheet, RendersEveryPictureIntoTheBuildTree)
{
    juce::StringArray unreadable;
    const auto tiles = collectTiles (unreadable);
    EXPECT_TRUE (unreadable.isEmpty()) << unreadable.joinIntoString (", ");
    const int cell = 200, columns = 8, captionHeight = 18;

    // The background gets a row of its own at half size.
    const int backgroundHeight = 340;
    // The minus one leaves out the background tile, which has its own row, and the rest is rounded
    // up to whole rows: 17 tiles give (16 + 7) / 8 = 2 rows.
    const int rows = ((int) tiles.size() - 1 + columns - 1) / columns;
    juce::Image sheet (juce::Image::RGB, cell * columns, backgroundHeight + rows * (cell + captionHeight), true,
                       juce::SoftwareImageType());
    {
        juce::Graphics g (sheet);
        g.fillAll (juce::Colour (0xff2c2c2d));
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.setFont (korvo::KorvoLookAndFeel::regularFont (12.0f));

        int index = 0;
        for (const auto& tile : tiles)
        {
            // The background tile is drawn across the top row and does not advance index, so the
            // grid starts at the first cell.
            if (tile.caption == "background")
            {
                g.drawImage (tile.image, { 0.0f, 0.0f, 1000.0f, 330.0f });
                continue;
            }

            const int x = (index % columns) * cell, y = backgroundHeight + (index / columns) * (cell + captionHeight);
            ++index;

            auto dest = juce::Rectangle<float> ((float) tile.source.getWidth(), (float) tile.source.getHeight());
            // Only tiles larger than a cell less its margin are shrunk, keeping their proportions:
            // 300 × 150 scales by min (192/300, 192/150) = 0.64 to 192 × 96. Smaller ones keep
            // their own size.
            if (dest.getWidth() > cell - 8 || dest.getHeight() > cell - 8)
                dest = dest * juce::jmin ((cell - 8) / dest.getWidth(), (cell - 8) / dest.getHeight());
            dest = dest.withCentre ({ x + cell * 0.5f, y + cell * 0.5f });

            g.drawImage (tile.image, (int) dest.getX(), (int) dest.getY(), (int) dest.getWidth(), (int) dest.getHeight(),
                         tile.source.getX(), tile.source.getY(), tile.source.getWidth(), tile.source.getHeight());
            g.setColour (juce::Colour (0xffacb4b8));
            g.drawText (tile.caption, x, y + cell, cell, captionHeight, juce::Justification::centred, true);
        }
    }

    const auto file = contactSheetFile();
    // A JUCE FileOutputStream appends to an existing file, so the old sheet is removed first.
    file.deleteFile();
    {
        // The stream's scope ends before the reread, so the file is complete when it is loaded.
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (sheet, out));
    }

    const auto reread = juce::ImageFileFormat::loadFrom (file);
    EXPECT_EQ (reread.getWidth(), sheet.getWidth());
    std::cout << "artwork contact sheet: " << file.getFullPathName() << std::endl;
}
