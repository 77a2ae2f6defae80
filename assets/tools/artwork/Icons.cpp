#include "Icons.h"

namespace art
{
    namespace
    {
        juce::Path glyphPath (TopBarGlyph glyph)
        {
            juce::Path p;
            switch (glyph)
            {
                // The straight edges of every glyph lie on even stored pixels, which are whole
                // pixels at the window's normal size, so they stay sharp there.
                case TopBarGlyph::previous:
                    p.addTriangle (21.0f, 5.25f, 31.5f, 18.75f, 10.5f, 18.75f);   // its rounded base ends on row 20
                    break;

                case TopBarGlyph::next:
                    p.addTriangle (21.0f, 18.75f, 31.5f, 5.25f, 10.5f, 5.25f);
                    break;

                case TopBarGlyph::save:
                {
                    // Floppy disk: body with a clipped corner, a shutter and a label window.
                    p.startNewSubPath (18.0f, 10.0f);
                    p.lineTo (40.0f, 10.0f);
                    p.lineTo (46.0f, 16.0f);
                    p.lineTo (46.0f, 38.0f);
                    p.quadraticTo (46.0f, 40.0f, 44.0f, 40.0f);
                    p.lineTo (18.0f, 40.0f);
                    p.quadraticTo (16.0f, 40.0f, 16.0f, 38.0f);
                    p.lineTo (16.0f, 12.0f);
                    p.quadraticTo (16.0f, 10.0f, 18.0f, 10.0f);
                    p.closeSubPath();
                    p.addRoundedRectangle (20.0f, 26.0f, 22.0f, 12.0f, 1.5f);   // label window (hole)
                    p.addRectangle (22.0f, 10.0f, 14.0f, 8.0f);                 // shutter opening (hole)
                    p.addRectangle (30.0f, 12.0f, 4.0f, 6.0f);                  // the metal inside it
                    p.setUsingNonZeroWinding (false);
                    break;
                }

                case TopBarGlyph::remove:
                {
                    // Waste bin: lid with a handle, a tapered can with three slots.
                    p.addRoundedRectangle (16.0f, 12.0f, 30.0f, 4.0f, 1.5f);
                    p.addRoundedRectangle (26.0f, 8.0f, 10.0f, 6.0f, 1.5f);
                    juce::Path can;
                    can.startNewSubPath (19.0f, 18.0f);
                    can.lineTo (43.0f, 18.0f);
                    can.lineTo (41.2f, 38.0f);
                    can.quadraticTo (41.0f, 40.0f, 39.0f, 40.0f);
                    can.lineTo (23.0f, 40.0f);
                    can.quadraticTo (21.0f, 40.0f, 20.8f, 38.0f);
                    can.closeSubPath();
                    for (float x : { 24.0f, 30.0f, 36.0f })
                        can.addRoundedRectangle (x, 22.0f, 2.0f, 14.0f, 1.0f);
                    can.setUsingNonZeroWinding (false);
                    p.addPath (can);
                    p.setUsingNonZeroWinding (false);
                    break;
                }

                case TopBarGlyph::random:
                {
                    // A die showing five.
                    p.addRoundedRectangle (16.0f, 10.0f, 30.0f, 30.0f, 6.0f);
                    const float r = 2.8f;
                    for (auto pip : { juce::Point<float> (23.5f, 17.5f), { 38.5f, 17.5f }, { 31.0f, 25.0f },
                                      { 23.5f, 32.5f }, { 38.5f, 32.5f } })
                        p.addEllipse (pip.x - r, pip.y - r, r * 2.0f, r * 2.0f);
                    p.setUsingNonZeroWinding (false);
                    break;
                }

                case TopBarGlyph::bell:
                {
                    p.startNewSubPath (9.5f, 29.0f);
                    p.lineTo (12.0f, 25.5f);
                    p.lineTo (12.0f, 19.0f);
                    p.cubicTo (12.0f, 13.5f, 15.5f, 10.0f, 20.0f, 10.0f);
                    p.cubicTo (24.5f, 10.0f, 28.0f, 13.5f, 28.0f, 19.0f);
                    p.lineTo (28.0f, 25.5f);
                    p.lineTo (30.5f, 29.0f);
                    p.closeSubPath();
                    p.addEllipse (18.0f, 6.5f, 4.0f, 4.0f);
                    p.addPieSegment (16.5f, 27.5f, 7.0f, 7.0f, juce::MathConstants<float>::halfPi,
                                     juce::MathConstants<float>::pi * 1.5f, 0.0f);
                    break;
                }

                case TopBarGlyph::options:
                    // Even rows and heights: at the window's normal size each bar is exactly two
                    // pixel rows, with two clear rows between bars.
                    for (float y : { 10.0f, 18.0f, 26.0f })
                        p.addRoundedRectangle (8.0f, y, 24.0f, 4.0f, 1.5f);
                    break;

                case TopBarGlyph::power:
                {
                    juce::Path stroke;
                    stroke.addCentredArc (20.0f, 20.5f, 10.0f, 10.0f, 0.0f,
                                          juce::degreesToRadians (40.0f), juce::degreesToRadians (320.0f), true);
                    stroke.startNewSubPath (20.0f, 8.0f);
                    stroke.lineTo (20.0f, 19.0f);
                    juce::PathStrokeType (3.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
                        .createStrokedPath (p, stroke);
                    break;
                }
            }
            return p;
        }

        juce::Point<int> pictureSize (TopBarGlyph glyph)
        {
            switch (glyph)
            {
                case TopBarGlyph::previous:
                case TopBarGlyph::next:    return { 42, 24 };
                case TopBarGlyph::save:
                case TopBarGlyph::remove:
                case TopBarGlyph::random:  return { 62, 50 };
                case TopBarGlyph::bell:
                case TopBarGlyph::options:
                case TopBarGlyph::power:   return { 40, 40 };
            }
            return {};
        }
    }

    juce::Image paintTopBarPicture (TopBarGlyph glyph, bool light)
    {
        const auto size = pictureSize (glyph);
        auto image = makeImage (size.x, size.y, true);
        juce::Graphics g (image);
        const auto path = glyphPath (glyph);

        // Soft corners on the triangles, and a faint shadow under every glyph.
        const bool triangle = glyph == TopBarGlyph::previous || glyph == TopBarGlyph::next;
        // The shadow drops by one whole window pixel, so it stays as crisp as the glyph.
        const auto drop = juce::AffineTransform::translation (0.0f, 2.0f);
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.fillPath (path, drop);
        if (triangle)
            g.strokePath (path, juce::PathStrokeType (2.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded), drop);

        g.setColour (light ? iconLight : iconDark);
        g.fillPath (path);
        if (triangle)
            g.strokePath (path, juce::PathStrokeType (2.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        return image;
    }

    namespace
    {
        juce::String svg (int width, int height, const juce::String& body)
        {
            return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + juce::String (width) + " "
                 + juce::String (height) + "\">" + body + "</svg>\n";
        }

        juce::String path (const juce::String& d, bool evenOdd = false)
        {
            return "<path" + juce::String (evenOdd ? " fill-rule=\"evenodd\"" : "") + " d=\"" + d + "\"/>";
        }
    }

    std::vector<SvgAsset> svgAssets()
    {
        std::vector<SvgAsset> assets;

        // The window's resize corner: a thick right-angle bracket with rounded ends.
        assets.push_back ({ "ResizeCorner.svg", svg (512, 512, path (
            "m386.54199 38.43001c-48.11 0-87.028 38.918-87.028 87.028v174.056h-174.056c-48.11 0-87.028 38.918-87.028 87.028"
            "s38.918 87.028 87.028 87.028h261.084c48.11 0 87.028-38.918 87.028-87.028v-261.084c0-48.137-38.891-87.028-87.028-87.028z")) });

        // Product mark: a ring holding a response that climbs in steps to a resonant peak. The
        // window fits a drawing by the bounds of what it holds, so an empty square the size of
        // the view box keeps a margin round the ring (it stays clear of the name beside it).
        assets.push_back ({ "ProductLogo.svg", svg (512, 512,
            "<rect width=\"512\" height=\"512\" fill=\"none\"/>"
          + path ("M256 30A226 226 0 1 1 255.9 30ZM256 70A186 186 0 1 0 256.1 70Z", true)
          + "<path fill=\"none\" stroke=\"#000000\" stroke-width=\"32\" stroke-linecap=\"round\" stroke-linejoin=\"round\""
            " d=\"M129 333H182V289H230V245H274L306 146L337 333H383\"/>") });

        // Maker mark: a V cut from a rounded square, with a gap at its point: two straight bars
        // of even width, mirror images of each other.
        assets.push_back ({ "MakerLogo.svg", svg (1500, 1500,
            path ("M300 100H1200Q1400 100 1400 300V1200Q1400 1400 1200 1400H300Q100 1400 100 1200V300Q100 100 300 100Z"
                  "M330 360H540L720 1150H510Z"
                  "M1170 360H960L780 1150H990Z", true)) });

        // Padlocks for the lock menus, closed and open; the open one's shackle is raised and
        // free on the right, and stays inside the view box.
        const juce::String lockBody = "M64 224H384Q416 224 416 256V448Q416 480 384 480H64Q32 480 32 448V256Q32 224 64 224Z"
                                      "M224 300A36 36 0 1 0 224.1 300ZM206 350H242V416H206Z";
        assets.push_back ({ "PadlockClosed.svg", svg (448, 512,
            path (lockBody, true) + path ("M96 224V160A128 128 0 0 1 352 160V224H296V160A72 72 0 0 0 152 160V224Z")) });
        assets.push_back ({ "PadlockOpen.svg", svg (448, 512,
            path (lockBody, true) + path ("M96 224V136A128 128 0 0 1 352 136V176H296V136A72 72 0 0 0 152 136V224Z")) });

        // Five small glyphs for the links menu.
        assets.push_back ({ "SocialChat.svg", svg (512, 512, path (
            "M112 72H400Q464 72 464 136V296Q464 360 400 360H232L120 448L144 360H112Q48 360 48 296V136Q48 72 112 72Z"
            "M176 188A28 28 0 1 0 176.1 188ZM256 188A28 28 0 1 0 256.1 188ZM336 188A28 28 0 1 0 336.1 188Z", true)) });
        assets.push_back ({ "SocialCamera.svg", svg (512, 512, path (
            "M160 48H352Q464 48 464 160V352Q464 464 352 464H160Q48 464 48 352V160Q48 48 160 48Z"
            "M168 96H344Q416 96 416 168V344Q416 416 344 416H168Q96 416 96 344V168Q96 96 168 96Z"
            "M256 160A96 96 0 1 0 256.1 160ZM256 200A56 56 0 1 1 255.9 200Z"
            "M360 128A24 24 0 1 0 360.1 128Z", true)) });
        assets.push_back ({ "SocialButterfly.svg", svg (512, 512,
            path ("M250 246C200 120 64 52 56 142C50 222 150 258 250 246Z")
          + path ("M262 246C312 120 448 52 456 142C462 222 362 258 262 246Z")
          + path ("M248 262C168 268 104 330 148 388C186 432 238 360 248 262Z")
          + path ("M264 262C344 268 408 330 364 388C326 432 274 360 264 262Z")) });
        assets.push_back ({ "SocialLetterF.svg", svg (512, 512, path (
            "M112 48H400Q464 48 464 112V400Q464 464 400 464H112Q48 464 48 400V112Q48 48 112 48Z"
            "M280 464V304H344L354 240H280V200Q280 168 312 168H356V112Q332 108 304 108Q216 108 216 196V240H160V304H216V464Z", true)) });
        assets.push_back ({ "SocialPlay.svg", svg (512, 512, path (
            "M112 112H400Q480 112 480 192V320Q480 400 400 400H112Q32 400 32 320V192Q32 112 112 112Z"
            "M208 184V328L328 256Z", true)) });

        // Icons of the notification list: a download, a face and a newspaper.
        assets.push_back ({ "NoticeDownload.svg", svg (512, 512, path (
            "M224 32H288V256H368L256 376L144 256H224Z"
            "M32 336H96V416H416V336H480V448Q480 480 448 480H64Q32 480 32 448Z")) });
        assets.push_back ({ "NoticeFace.svg", svg (496, 512, path (
            "M248 16A240 240 0 1 1 247.9 16Z"
            "M168 184A32 32 0 1 0 168.1 184ZM328 184A32 32 0 1 0 328.1 184Z"
            "M144 312Q248 416 352 312L376 336Q248 464 120 336Z", true)) });
        assets.push_back ({ "NoticeNews.svg", svg (576, 512, path (
            "M96 48H544Q576 48 576 80V416Q576 464 528 464H64Q0 464 0 400V144H64V400Q64 416 80 416Q96 416 96 400Z"
            "M144 112H280V240H144ZM320 112H512V144H320ZM320 176H512V208H320ZM144 288H512V320H144ZM144 352H512V384H144Z", true)) });

        return assets;
    }
}
