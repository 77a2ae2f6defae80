/*
 * Checks the look-and-feel's typefaces, font rules, colours, drawing and placement by asking it
 * directly or by painting into blank ARGB images and reading pixels back. The two embedded
 * typefaces are shared statics that each font rule hands out. Fonts are picked by style flags or
 * by a label's component name, and drawing results are checked through alpha and colour at chosen
 * pixels.
 */
#include "ui/lookandfeel/KorvoLookAndFeel.h"
#include "support/UiTestSupport.h"

#include <gtest/gtest.h>

using korvo::KorvoLookAndFeel;

namespace
{
    // Cleared to fully transparent, so any non-zero alpha afterwards was drawn by the
    // look-and-feel.
    juce::Image blank (int w, int h)
    {
        return juce::Image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    }

    // Returns the highest alpha found anywhere in the image, which measures how strongly something
    // was drawn regardless of where it landed.
    int maxAlpha (const juce::Image& image)
    {
        int most = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                most = juce::jmax (most, (int) image.getPixelAt (x, y).getAlpha());
        return most;
    }
}

TEST (KorvoLookAndFeel, TypefacesAreTheEmbeddedOpenSans)
{
    const auto regular = KorvoLookAndFeel::getRegularTypeface();
    const auto bold = KorvoLookAndFeel::getBoldTypeface();
    ASSERT_NE (regular, nullptr);
    ASSERT_NE (bold, nullptr);
    // Linux names the family and the style apart; on Windows the style is part of the name.
    const auto regularName = regular->getName() + " " + regular->getStyle();
    const auto boldName = bold->getName() + " " + bold->getStyle();
    EXPECT_TRUE (regularName.startsWith ("Open Sans ")) << regularName;
    EXPECT_TRUE (boldName.startsWith ("Open Sans ")) << boldName;
    EXPECT_FALSE (regularName.contains ("Bold")) << regularName;
    EXPECT_TRUE (boldName.contains ("Bold")) << boldName;

    // Made once per process.
    EXPECT_EQ (KorvoLookAndFeel::getRegularTypeface().get(), regular.get());
}

TEST (KorvoLookAndFeel, OnlyExactlyBoldFontsGetTheBoldTypeface)
{
    KorvoLookAndFeel lf;
    // Raw pointers are compared, which relies on the typefaces being the same shared objects on
    // every call.
    const auto bold = KorvoLookAndFeel::getBoldTypeface().get();
    const auto regular = KorvoLookAndFeel::getRegularTypeface().get();

    struct Case { int style; juce::Typeface* expected; };
    // Any flag beyond bold, even italic or underline, falls back to the regular typeface.
    const Case cases[] = {
        { juce::Font::bold, bold },
        { juce::Font::plain, regular },
        { juce::Font::bold | juce::Font::italic, regular },
        { juce::Font::bold | juce::Font::underlined, regular },
        { juce::Font::italic, regular },
    };
    for (const auto& c : cases)
        EXPECT_EQ (lf.getTypefaceForFont (juce::Font (12.0f, c.style)).get(), c.expected) << "style " << c.style;
}

TEST (KorvoLookAndFeel, LabelFontsFollowTheLabelsName)
{
    KorvoLookAndFeel lf;

    juce::Label name ("pluginName", "TARNWELL");
    // A label named pluginName gets the bold typeface at height 27 with kerning 0.01, whatever
    // font the label was given.
    name.setFont (juce::Font (9.0f, juce::Font::italic));
    const auto nameFont = lf.getLabelFont (name);
    EXPECT_EQ (nameFont.getTypefacePtr().get(), KorvoLookAndFeel::getBoldTypeface().get());
    EXPECT_FLOAT_EQ (nameFont.getHeight(), 27.0f);
    EXPECT_FLOAT_EQ (nameFont.getExtraKerningFactor(), 0.01f);

    // A label named ignoreFont keeps its own font exactly, horizontal scale included.
    juce::Label ignored ("ignoreFont", "x");
    const auto own = juce::Font (11.0f, juce::Font::italic).withHorizontalScale (1.3f);
    ignored.setFont (own);
    EXPECT_TRUE (lf.getLabelFont (ignored) == own);

    juce::Label title ({}, "CUTOFF");
    // A bold title keeps its point height but loses its horizontal scale, which is reset to 1.
    title.setFont (juce::Font (14.0f, juce::Font::bold).withHorizontalScale (1.1f));
    const auto titleFont = lf.getLabelFont (title);
    EXPECT_EQ (titleFont.getTypefacePtr().get(), KorvoLookAndFeel::getBoldTypeface().get());
    EXPECT_NEAR (titleFont.getHeightInPoints(), title.getFont().getHeightInPoints(), 0.01f);
    EXPECT_FLOAT_EQ (titleFont.getHorizontalScale(), 1.0f);

    juce::Label plain ({}, "70");
    plain.setFont (juce::Font (14.0f));
    EXPECT_EQ (lf.getLabelFont (plain).getTypefacePtr().get(), KorvoLookAndFeel::getRegularTypeface().get());
}

TEST (KorvoLookAndFeel, ColoursWithAlphaFractionsBecomeTheRightBytes)
{
    KorvoLookAndFeel lf;
    // The expected bytes follow from alpha fractions rounded to the nearest byte, for example 0.95
    // x 255 = 242.25 gives 0xf2 and 0.45 x 255 = 114.75 gives 0x73.
    EXPECT_EQ (lf.findColour (juce::BubbleComponent::backgroundColourId).getARGB(), 0xf2d2d2d2u);
    EXPECT_EQ (lf.findColour (juce::BubbleComponent::outlineColourId).getARGB(), 0x73969696u);
    EXPECT_EQ (lf.findColour (juce::TextButton::buttonColourId).getARGB(), 0x80d2d2d2u);
    EXPECT_EQ (lf.findColour (juce::PopupMenu::backgroundColourId).getARGB(), 0x00000000u);
    EXPECT_EQ (lf.findColour (juce::Slider::backgroundColourId).getARGB(), 0xff18191au);

    // Exactly as JUCE's own conversion makes them.
    EXPECT_EQ (juce::Colour (0xffd2d2d2).withAlpha (0.95f).getARGB(), 0xf2d2d2d2u);
    EXPECT_EQ (juce::Colour (0xff969696).withAlpha (0.45f).getARGB(), 0x73969696u);
}

TEST (KorvoLookAndFeel, FontRules)
{
    KorvoLookAndFeel lf;
    juce::ComboBox box;
    juce::TextButton button;
    juce::Slider slider;

    const auto menu = lf.getPopupMenuFont();
    EXPECT_EQ (menu.getTypefacePtr().get(), KorvoLookAndFeel::getRegularTypeface().get());
    EXPECT_FLOAT_EQ (menu.getHeight(), 16.0f);
    EXPECT_FLOAT_EQ (menu.getExtraKerningFactor(), 0.01f);

    EXPECT_FLOAT_EQ (lf.getComboBoxFont (box).getHeight(), 14.0f);
    EXPECT_FLOAT_EQ (lf.getTextButtonFont (button, 80).getHeight(), 16.0f);

    // The slider popup keeps JUCE's default sans-serif, not the embedded typeface.
    const auto popup = lf.getSliderPopupFont (slider);
    EXPECT_NE (popup.getTypefacePtr().get(), KorvoLookAndFeel::getRegularTypeface().get());
    EXPECT_FLOAT_EQ (popup.getHeight(), 14.0f);
}

TEST (KorvoLookAndFeel, ResizeCornerIsFaintUntilTheMouseIsOver)
{
    KorvoLookAndFeel lf;
    for (const bool over : { false, true })
    {
        auto image = blank (24, 24);
        {
            juce::Graphics g (image);
            lf.drawCornerResizer (g, 24, 24, over, false);
        }
        // When the mouse is not over it the corner reaches alpha 0x4c, about 30 percent, and fully
        // opaque when it is.
        EXPECT_NEAR (maxAlpha (image), over ? 0xff : 0x4c, 1) << "mouse over " << over;

        // The bracket sits in the bottom-right corner, in light grey.
        const auto corner = image.getPixelAt (19, 19);
        EXPECT_GT (corner.getAlpha(), 0);
        EXPECT_NEAR (corner.getRed(), 0xd3, 2);
        // The top-left pixel must stay empty, which shows the bracket is confined to the corner.
        EXPECT_EQ (image.getPixelAt (4, 4).getAlpha(), 0);
    }
}

TEST (KorvoLookAndFeel, MenuItemsDrawDotsTrianglesAndDimmedText)
{
    KorvoLookAndFeel lf;
    const juce::Rectangle<int> area (0, 0, 200, 24);
    // The dot sits in a 6 x 6 box, so (17, 11) lies inside it for a 24 pixel high row.
    const auto dot = juce::Point<int> (17, 11);   // centre of the 6 x 6 tick dot

    auto paint = [&] (bool active, bool highlighted, bool ticked, bool subMenu, const juce::Colour* colour)
    {
        auto image = blank (200, 24);
        // The Graphics object stays alive until the lambda returns; the image shares its pixel
        // data, so what is drawn is already in the returned copy.
        juce::Graphics g (image);
        lf.drawPopupMenuItem (g, area, false, active, highlighted, ticked, subMenu, {}, {}, nullptr, colour);
        return image;
    };

    // A ticked item shows a dot in the text colour.
    EXPECT_TRUE (uitest::sameColour (paint (true, false, true, false, nullptr).getPixelAt (dot.x, dot.y),
                                     juce::Colour (0xff202020), 2));
    EXPECT_EQ (paint (true, false, false, false, nullptr).getPixelAt (dot.x, dot.y).getAlpha(), 0);

    // Disabled: the same dot at opacity 0.3.
    EXPECT_NEAR (paint (false, false, true, false, nullptr).getPixelAt (dot.x, dot.y).getAlpha(), 77, 2);

    // Highlighted: the darkened highlight behind, and the highlight text colour even when the item has its own.
    const juce::Colour red (0xffff0000);
    const auto lit = paint (true, true, true, false, &red);
    // When highlighted, the dot takes the highlight text colour instead of the item's own red.
    EXPECT_TRUE (uitest::sameColour (lit.getPixelAt (dot.x, dot.y), juce::Colour (0xff151515), 2));
    EXPECT_TRUE (uitest::sameColour (lit.getPixelAt (100, 12), juce::Colour (0xffc6c6c6), 1));
    // The same item's red is used only when it is not highlighted.
    EXPECT_TRUE (uitest::sameColour (paint (true, false, true, false, &red).getPixelAt (dot.x, dot.y), red, 2));

    // A sub-menu item has a filled triangle at its right end.
    const auto sub = paint (true, false, false, true, nullptr);
    // x 187 is near the right end of the 200 pixel row, where only a sub-menu item draws its
    // triangle.
    EXPECT_GT (sub.getPixelAt (187, 12).getAlpha(), 200);
    EXPECT_EQ (paint (true, false, false, false, nullptr).getPixelAt (187, 12).getAlpha(), 0);
}

TEST (KorvoLookAndFeel, SeparatorIsOneFaintLineAcrossTheMiddle)
{
    KorvoLookAndFeel lf;
    auto image = blank (100, 9);
    {
        juce::Graphics g (image);
        lf.drawPopupMenuItem (g, { 0, 0, 100, 9 }, true, true, false, false, false, {}, {}, nullptr, nullptr);
    }
    // The separator is a single line at the middle row of the 9 pixel item, drawn at the same 77
    // alpha as disabled items.
    EXPECT_NEAR (image.getPixelAt (50, 4).getAlpha(), 77, 2);
    EXPECT_EQ (image.getPixelAt (50, 3).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (50, 5).getAlpha(), 0);
    // x 3 is left empty, so the line starts indented from the item's left edge.
    EXPECT_EQ (image.getPixelAt (3, 4).getAlpha(), 0);
}

TEST (KorvoLookAndFeel, TooltipsOpenAwayFromTheFarSide)
{
    KorvoLookAndFeel lf;
    const juce::Rectangle<int> parent (0, 0, 1000, 600);

    const auto nearTopLeft = lf.getTooltipBounds ("Randomizer", { 100, 100 }, parent);
    // Near the top-left corner the tooltip opens below and to the right, 24 pixels right of the
    // point and 6 pixels below it.
    EXPECT_EQ (nearTopLeft.getX(), 124);
    EXPECT_EQ (nearTopLeft.getY(), 106);

    const auto nearBottomRight = lf.getTooltipBounds ("Randomizer", { 900, 500 }, parent);
    // Near the bottom-right corner it flips, ending 12 pixels left of the point and 6 pixels above
    // it, with the same width.
    EXPECT_EQ (nearBottomRight.getRight(), 900 - 12);
    EXPECT_EQ (nearBottomRight.getBottom(), 500 - 6);
    EXPECT_EQ (nearBottomRight.getWidth(), nearTopLeft.getWidth());
}

TEST (KorvoLookAndFeel, MenusOpenInsideTheTargetsParent)
{
    KorvoLookAndFeel lf;
    juce::Component window, control;
    window.addAndMakeVisible (control);

    EXPECT_EQ (lf.getParentComponentForMenuOptions (juce::PopupMenu::Options().withTargetComponent (&control)), &window);
    // A target with no parent gets a null parent, which leaves the menu to JUCE's default
    // placement.
    EXPECT_EQ (lf.getParentComponentForMenuOptions (juce::PopupMenu::Options().withTargetComponent (&window)), nullptr);
}
