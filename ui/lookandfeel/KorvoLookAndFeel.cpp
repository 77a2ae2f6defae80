/*
 * Restyles JUCE's standard widgets for the plug-in. The constructor installs a colour scheme, and
 * the drawing methods read it back through findColour, apart from a few fixed colours for the menu
 * outline and the resize corner. Most fonts here come from two embedded typefaces created once per
 * process, and getTypefaceForFont and getLabelFont steer other fonts onto them. Pop-up menus open
 * inside the target control's parent, combo boxes leave their box drawing to the owning control,
 * and tooltips are measured and drawn from one shared text layout.
 */
#include "ui/lookandfeel/KorvoLookAndFeel.h"

#include "BinaryData.h"

namespace korvo
{
    // The scheme is set once per instance; a widget's own setColour for the same id still takes
    // precedence over these look-and-feel colours.
    KorvoLookAndFeel::KorvoLookAndFeel()
    {
        // Alert windows use the operating system's dialogs instead of being drawn by this class.
        setUsingNativeAlertWindows (true);

        // Each entry pairs a JUCE colour id with a 32-bit ARGB value for juce::Colour; the methods
        // below read these back through findColour, so changing an entry restyles every widget
        // that draws with that id.
        const std::pair<int, juce::uint32> scheme[] = {
            { juce::PopupMenu::backgroundColourId,             0x00000000 },
            { juce::PopupMenu::textColourId,                   0xff202020 },
            { juce::PopupMenu::highlightedBackgroundColourId,  0xffd2d2d2 },
            { juce::PopupMenu::highlightedTextColourId,        0xff151515 },
            { juce::PopupMenu::headerTextColourId,             0xff202020 },
            { juce::Label::textColourId,                       0xff202020 },
            { juce::Label::textWhenEditingColourId,            0xff202020 },
            { juce::ComboBox::textColourId,                    0xffd2d2d2 },
            { juce::ComboBox::arrowColourId,                   0xffd2d2d2 },
            { juce::BubbleComponent::backgroundColourId,       0xf2d2d2d2 },
            { juce::BubbleComponent::outlineColourId,          0x73969696 },
            { juce::TooltipWindow::backgroundColourId,         0xffd2d2d2 },
            { juce::TooltipWindow::textColourId,               0xff202020 },
            { juce::TextButton::buttonColourId,                0x80d2d2d2 },
            { juce::TextButton::buttonOnColourId,              0xff3b3b3b },
            { juce::TextButton::textColourOffId,               0xff000000 },
            { juce::TextButton::textColourOnId,                0xff202020 },
            { juce::ToggleButton::textColourId,                0xff202020 },
            { juce::ToggleButton::tickColourId,                0xff202020 },
            { juce::TextEditor::backgroundColourId,            0x00000000 },
            { juce::TextEditor::textColourId,                  0xff202020 },
            { juce::TextEditor::outlineColourId,               0x00000000 },
            { juce::TextEditor::focusedOutlineColourId,        0x00000000 },
            { juce::TextEditor::highlightColourId,             0xffa1a1a1 },
            { juce::TextEditor::highlightedTextColourId,       0xff181818 },
            { juce::CaretComponent::caretColourId,             0xff535353 },
            { juce::ScrollBar::thumbColourId,                  0xffa1a1a1 },
            { juce::ListBox::backgroundColourId,               0x00000000 },
            { juce::ListBox::textColourId,                     0xff202020 },
            { juce::Slider::thumbColourId,                     0xff788593 },
            { juce::Slider::trackColourId,                     0xff35495e },
            { juce::Slider::backgroundColourId,                0xff18191a },
        };

        for (auto& [id, argb] : scheme)
            setColour (id, juce::Colour (argb));
    }

    KorvoLookAndFeel::~KorvoLookAndFeel() = default;

    //==============================================================================
    juce::Typeface::Ptr KorvoLookAndFeel::getRegularTypeface()
    {
        // Function-local statics: made once, thread-safely, on first use; released at exit.
        static const juce::Typeface::Ptr face = juce::Typeface::createSystemTypefaceFor (
            BinaryData::OpenSansRegular_ttf, (size_t) BinaryData::OpenSansRegular_ttfSize);
        // Each call hands out another reference to the same typeface, so all fonts built from it
        // share one parsed copy of the embedded data.
        return face;
    }

    juce::Typeface::Ptr KorvoLookAndFeel::getBoldTypeface()
    {
        static const juce::Typeface::Ptr face = juce::Typeface::createSystemTypefaceFor (
            BinaryData::OpenSansBold_ttf, (size_t) BinaryData::OpenSansBold_ttfSize);
        return face;
    }

    // Both helpers start from the embedded typeface and set only the height; callers add kerning
    // or other changes to the returned copy.
    juce::Font KorvoLookAndFeel::regularFont (float height) { return juce::Font (getRegularTypeface()).withHeight (height); }
    juce::Font KorvoLookAndFeel::boldFont (float height)    { return juce::Font (getBoldTypeface()).withHeight (height); }

    //==============================================================================
    int KorvoLookAndFeel::getMinimumScrollbarThumbSize (juce::ScrollBar& scrollbar)
    {
        // Twice the bar's thickness: for a vertical bar 8 wide and 200 tall the thumb never gets
        // shorter than 16.
        return juce::jmin (scrollbar.getWidth(), scrollbar.getHeight()) * 2;
    }

    juce::Typeface::Ptr KorvoLookAndFeel::getTypefaceForFont (const juce::Font& font)
    {
        // Only fonts whose style flags equal bold exactly get the bold face; bold italic, bold
        // underlined, italic and plain fonts all map to the regular one.
        return font.getStyleFlags() == juce::Font::bold ? getBoldTypeface() : getRegularTypeface();
    }

    //==============================================================================
    void KorvoLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                                 bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
    {
        // Enabled buttons keep 90% of the given colour's alpha, disabled ones half; hovering then
        // darkens it by 15%.
        auto base = backgroundColour.withMultipliedAlpha (button.isEnabled() ? 0.9f : 0.5f);
        if (shouldDrawButtonAsHighlighted)
            base = base.darker (0.15f);

        // One pixel comes off each size and the outline starts at 0.5, so the 1-pixel stroke falls
        // inside the first and last pixel rows and columns; a button 1 pixel or less in either
        // size draws nothing.
        const auto width = (float) button.getWidth() - 1.0f;
        const auto height = (float) button.getHeight() - 1.0f;
        if (width <= 0.0f || height <= 0.0f)
            return;

        // A corner is rounded only when neither side meeting there is connected to a neighbour;
        // connected on the left keeps both left corners square.
        const bool left = button.isConnectedOnLeft(), right = button.isConnectedOnRight();
        const bool top = button.isConnectedOnTop(), bottom = button.isConnectedOnBottom();

        juce::Path outline;
        outline.addRoundedRectangle (0.5f, 0.5f, width, height, 3.0f, 3.0f,
                                     ! (left || top), ! (right || top), ! (left || bottom), ! (right || bottom));
        g.setColour (base);
        g.fillPath (outline);

        // The edge takes the look-and-feel's off-state text colour, not the button's own, and
        // darkens by 20% while pressed.
        auto edge = findColour (juce::TextButton::textColourOffId);
        if (shouldDrawButtonAsDown)
            edge = edge.darker (0.2f);
        g.setColour (edge);
        g.strokePath (outline, juce::PathStrokeType (1.0f));
    }

    // Fixed at 16 whatever button height is passed in.
    juce::Font KorvoLookAndFeel::getTextButtonFont (juce::TextButton&, int)
    {
        return regularFont (16.0f);
    }

    void KorvoLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
    {
        // The on-state text colour is used whatever the toggle and highlight flags, which this
        // override ignores; disabled buttons draw at half alpha.
        const auto font = getTextButtonFont (button, button.getHeight());
        g.setFont (font);
        g.setColour (button.findColour (juce::TextButton::textColourOnId)
                         .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));

        // For a 100 x 30 button with a 16-high font: yIndent = min(4, 15) = 4, leftIndent =
        // min(16, 2 + 30/8) = 5, so the text is centred in a 90 x 22 box.
        const int yIndent = juce::jmin (4, juce::roundToInt ((float) button.getHeight() * 0.5f));
        const int fontHeight = juce::roundToInt (font.getHeight());
        const int leftIndent = juce::jmin (fontHeight, 2 + juce::jmin (button.getWidth(), button.getHeight()) / 8);

        g.drawText (button.getButtonText(), leftIndent, yIndent,
                    button.getWidth() - leftIndent * 2, button.getHeight() - yIndent * 2,
                    juce::Justification::centred, true);
    }

    void KorvoLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                             bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
    {
        // Focus held by a child also counts; the rectangle takes TextEditor's focused-outline
        // colour from the scheme.
        if (button.hasKeyboardFocus (true))
        {
            g.setColour (button.findColour (juce::TextEditor::focusedOutlineColourId));
            g.drawRect (0, 0, button.getWidth(), button.getHeight());
        }

        // The tick box follows the button height up to a cap of 14: a 20-high button gives
        // fontSize min(15, 14) = 14, a 15.4-wide box, placed at y = 2.3.
        const auto fontSize = juce::jmin ((float) button.getHeight() * 0.75f, 14.0f);
        const auto tickWidth = fontSize * 1.1f;

        drawTickBox (g, button, 4.0f, ((float) button.getHeight() - tickWidth) * 0.5f, tickWidth, tickWidth,
                     button.getToggleState(), button.isEnabled(), shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);

        g.setColour (button.findColour (juce::ToggleButton::textColourId));
        // The label is always 14 high, independent of fontSize above; disabled buttons drop to
        // half opacity after the colour is set.
        g.setFont (regularFont (14.0f));
        if (! button.isEnabled())
            g.setOpacity (0.5f);

        // Text begins 5 pixels past the tick box, keeps 2 pixels clear on the right, and may wrap
        // to at most 10 lines.
        g.drawFittedText (button.getButtonText(), (int) tickWidth + 5, 0,
                          button.getWidth() - (int) tickWidth - 7, button.getHeight(),
                          juce::Justification::centredLeft, 10);
    }

    // The enabled, highlighted and down flags are ignored; only the ticked state changes what is
    // drawn.
    void KorvoLookAndFeel::drawTickBox (juce::Graphics& g, juce::Component&, float x, float y, float w, float h,
                                        bool ticked, bool, bool, bool)
    {
        // A round tick box: a thin circle, and a dot inside it when ticked.
        const auto size = w * 0.7f;
        // The circle is 70% of the given width, centred vertically and shifted 2 pixels left; the
        // dot is 6 smaller, clamped at zero, and offset 3 on both axes, which puts its centre on
        // the circle's: for w = 15.4, circle 10.78, dot 4.78.
        const auto top = y + 0.5f + (h - size) * 0.5f;
        g.setColour (findColour (juce::ToggleButton::textColourId));
        g.drawEllipse (x - 2.0f, top, size, size, 1.0f);

        if (ticked)
        {
            const auto dot = juce::jmax (size - 6.0f, 0.0f);
            g.setColour (findColour (juce::ToggleButton::tickColourId));
            g.fillEllipse (x + 1.0f, top + 3.0f, dot, dot);
        }
    }

    //==============================================================================
    void KorvoLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
    {
        // The base fill comes first, then a rounded panel in the highlighted colour at menuOpacity
        // alpha with a fixed outline colour.
        g.fillAll (findColour (juce::PopupMenu::backgroundColourId));

        const juce::Rectangle<float> area (0.0f, 0.0f, (float) width, (float) height);
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId).withAlpha (menuOpacity));
        g.fillRoundedRectangle (area, 2.0f);
        g.setColour (juce::Colour (0x73969696));
        g.drawRoundedRectangle (area, 2.0f, 1.0f);
    }

    void KorvoLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                              bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                              const juce::String& text, const juce::String& shortcutKeyText,
                                              const juce::Drawable* icon, const juce::Colour* textColour)
    {
        // Items use the shared menu font; its height also sizes the shortcut text and the submenu
        // arrow below.
        const auto font = getPopupMenuFont();
        g.setFont (font);

        const auto x = (float) area.getX(), y = (float) area.getY();
        const auto w = (float) area.getWidth(), h = (float) area.getHeight();

        if (isSeparator)
        {
            // A separator is a 1-pixel line near the middle, inset 5 on each side: for a 9-high
            // area removed = round(4.0) = 4, so the line sits at y + 4.
            const auto height = juce::jmax (h, 0.0f);
            const auto removed = juce::jmin (height, (float) juce::roundToInt (height * 0.5f - 0.5f));
            const auto rest = height - removed;
            g.setColour (findColour (juce::PopupMenu::textColourId).withAlpha (0.3f));
            g.fillRect (juce::Rectangle<float> (x + 5.0f, y + removed, juce::jmax (w - 10.0f, 0.0f), juce::jmin (1.0f, rest)));
            return;
        }

        // The r values are the item area shrunk by 1 pixel on each side, never below zero size; a
        // caller-supplied text colour overrides the menu's.
        const auto rx = x + 1.0f, ry = y + 1.0f;
        const auto rw = juce::jmax (w - 2.0f, 0.0f), rh = juce::jmax (h - 2.0f, 0.0f);
        const auto colour = textColour != nullptr ? *textColour : findColour (juce::PopupMenu::textColourId);

        // The highlight bar sits at fixed offsets 5 and 3 in the graphics context, darkened by
        // menuHighlightDarkening, and the text switches to the highlighted text colour.
        if (isHighlighted)
        {
            g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId)
                             .darker (menuHighlightDarkening).withAlpha (menuOpacity));
            g.fillRoundedRectangle (5.0f, 3.0f, rw - 8.0f, rh - 4.0f, 3.0f);
            g.setColour (findColour (juce::PopupMenu::highlightedTextColourId));
        }
        else
        {
            g.setColour (colour);
        }

        // Dims everything drawn after this point, icon, dot, arrow and text, to 30% opacity.
        if (! isActive)
            g.setOpacity (0.3f);

        // A square slot as wide as the shrunk item is tall goes before the text, holding either
        // the icon or the tick dot.
        const auto iconSize = juce::jmin (rw, rh);
        if (icon != nullptr)
        {
            icon->drawWithin (g, { x + 9.0f, y + 5.0f, juce::jmax (iconSize - 8.0f, 0.0f), juce::jmax (rh - 8.0f, 0.0f) },
                              juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
        }
        else if (isTicked)
        {
            // A dot, not a tick mark.
            g.fillEllipse (0.5f * juce::jmax (iconSize - 2.0f, 0.0f) + 4.0f,
                           0.5f * juce::jmax (rh - 2.0f, 0.0f) - 2.0f + tickDotOffset, 6.0f, 6.0f);
        }

        // For a 200 x 24 item at 0,0 with no submenu: rw = 198, rh = 22, iconSize = 22, textWidth
        // = 176, and the text box starts at x = 30 and is 176 - 9 = 167 wide.
        auto textWidth = rw - iconSize;
        if (hasSubMenu)
        {
            // The arrow is 65% of the font ascent tall and 0.6 of that wide, 5 pixels in from the
            // right and centred vertically; the space reserved for it is that height truncated to
            // whole pixels, capped at the text width.
            const auto arrow = font.getAscent() * 0.65f;
            const auto reserved = juce::jmin (textWidth, (float) (int) arrow);
            textWidth -= reserved;
            const auto ax = rx + rw - reserved - 5.0f;
            const auto cy = ry + rh * 0.5f;
            juce::Path triangle;
            triangle.addTriangle (ax, cy - arrow * 0.5f, ax, cy + arrow * 0.5f, ax + 0.6f * arrow, cy);
            g.fillPath (triangle);
        }

        // Up to 9 pixels stay clear at the right of the text, and the item text is fitted onto a
        // single line.
        const juce::Rectangle<float> textArea (rx + iconSize + 7.0f, y, textWidth - juce::jmin (textWidth, 9.0f), rh);
        g.drawFittedText (text, textArea.toNearestIntEdges(), juce::Justification::centredLeft, 1);

        // Shortcuts share the item's text box but are right-aligned, at 75% of the font height and
        // horizontally scaled by the same menuOpacity value.
        if (shortcutKeyText.isNotEmpty())
        {
            auto shortcutFont = font;
            shortcutFont.setHeight (font.getHeight() * 0.75f);
            shortcutFont.setHorizontalScale (menuOpacity);
            g.setFont (shortcutFont);
            g.drawText (shortcutKeyText, textArea, juce::Justification::centredRight, true);
        }
    }

    void KorvoLookAndFeel::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                       const juce::String& name)
    {
        // Headers are bold 16, indented 12 with 4 spare on the right, and bottom-aligned within
        // the top 80% of the row.
        g.setFont (boldFont (16.0f));
        g.setColour (findColour (juce::PopupMenu::headerTextColourId));
        g.drawFittedText (name, area.getX() + 12, area.getY(), area.getWidth() - 16,
                          (int) ((float) area.getHeight() * 0.8f), juce::Justification::bottomLeft, 1);
    }

    juce::Font KorvoLookAndFeel::getPopupMenuFont()
    {
        // Also the tooltip font, through layoutTooltipText.
        return regularFont (16.0f).withExtraKerningFactor (0.01f);
    }

    void KorvoLookAndFeel::drawPopupMenuUpDownArrow (juce::Graphics&, int, int, bool)
    {
        // Menus have no scroll arrows.
    }

    int KorvoLookAndFeel::getDefaultMenuBarHeight() { return 24; }

    juce::Component* KorvoLookAndFeel::getParentComponentForMenuOptions (const juce::PopupMenu::Options& options)
    {
        // Menus open inside the control's parent, so they scale with the plug-in window.
        if (auto* target = options.getTargetComponent())
            if (auto* parent = target->getParentComponent())
                return parent;

        // Without a target or a parent of it, the options' own parent is used; JUCE opens the menu
        // on the desktop when that is null.
        return options.getParentComponent();
    }

    int KorvoLookAndFeel::getPopupMenuBorderSize() { return 2; }

    //==============================================================================
    void KorvoLookAndFeel::drawComboBox (juce::Graphics&, int, int, bool, int, int, int, int, juce::ComboBox&)
    {
        // The owning control draws its own box and arrows.
    }

    juce::Font KorvoLookAndFeel::getComboBoxFont (juce::ComboBox&)
    {
        // Combo box text is 14 high with the menus' slight kerning; positionComboBoxText hands it
        // to the label.
        return regularFont (14.0f).withExtraKerningFactor (0.01f);
    }

    void KorvoLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
    {
        // The label spans the full box width from x = 1, one pixel in from top and bottom; the
        // font is reapplied and the label repainted each time the text is positioned.
        label.setBounds (1, 1, box.getWidth(), box.getHeight() - 2);
        label.setFont (getComboBoxFont (box));
        label.repaint();
    }

    juce::PopupMenu::Options KorvoLookAndFeel::getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label)
    {
        // The box is the menu's target, so getParentComponentForMenuOptions opens it in the box's
        // parent; the menu is at least as wide as the box, has one column, and its rows are as
        // tall as the label.
        return juce::PopupMenu::Options().withTargetComponent (&box)
                                         .withMinimumWidth (box.getWidth())
                                         .withMaximumNumColumns (1)
                                         .withStandardItemHeight (label.getHeight());
    }

    //==============================================================================
    juce::Font KorvoLookAndFeel::getLabelFont (juce::Label& label)
    {
        // Labels are styled by component name: "pluginName" gets the bold title font, "ignoreFont"
        // keeps its own font untouched, and any other label keeps its point size but moves to the
        // typeface getTypefaceForFont picks.
        const auto name = label.getName();
        if (name == "pluginName")
            return boldFont (27.0f).withExtraKerningFactor (0.01f);

        if (name == "ignoreFont")
            return label.getFont();

        const auto own = label.getFont();
        return juce::Font (getTypefaceForFont (own)).withPointHeight (own.getHeightInPoints());
    }

    juce::Font KorvoLookAndFeel::getSliderPopupFont (juce::Slider&)
    {
        // Slider value pop-ups use a 14-high font from juce::Font's height constructor rather than
        // regularFont.
        return juce::Font (14.0f).withExtraKerningFactor (0.01f);
    }

    //==============================================================================
    void KorvoLookAndFeel::drawCornerResizer (juce::Graphics& g, int w, int h, bool isMouseOver, bool)
    {
        // The SVG is parsed on every paint; when parsing fails the corner is not drawn.
        auto corner = juce::Drawable::createFromImageData (BinaryData::ResizeCorner_svg, (size_t) BinaryData::ResizeCorner_svgSize);
        if (corner == nullptr)
            return;

        // The 2-pixel inset applies only when the corner is larger than 4 pixels each way;
        // otherwise the SVG draws at its own coordinates.
        if (w - 4 > 0 && h - 4 > 0)
            corner->setTransformToFit ({ 2.0f, 2.0f, (float) (w - 4), (float) (h - 4) },
                                       juce::RectanglePlacement::stretchToFit);

        // Black parts of the SVG are recoloured: the stronger colour under the mouse, the same RGB
        // at a lower alpha otherwise.
        corner->replaceColour (juce::Colours::black, isMouseOver ? juce::Colour (0xffd3d3d3) : juce::Colour (0x4cd3d3d3));
        corner->draw (g, 1.0f);
    }

    // Draws nothing, so the resizable frame shows no border.
    void KorvoLookAndFeel::drawResizableFrame (juce::Graphics&, int, int, const juce::BorderSize<int>&)
    {
    }

    //==============================================================================
    juce::TextLayout KorvoLookAndFeel::layoutTooltipText (const juce::String& text, juce::Colour colour)
    {
        // Centred, in the menu font, wrapped with balanced line lengths at up to 400 pixels;
        // getTooltipBounds and drawTooltip both build the text this way, so the measured and drawn
        // layouts agree.
        juce::AttributedString s;
        s.setJustification (juce::Justification::centred);
        s.append (text, getPopupMenuFont(), colour);

        juce::TextLayout layout;
        layout.createLayoutWithBalancedLineLengths (s, 400.0f);
        return layout;
    }

    juce::Rectangle<int> KorvoLookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                             juce::Rectangle<int> parentArea)
    {
        // Only the size is used here, so the colour has no effect; 18 and 9 pixels of padding are
        // added around the text.
        const auto layout = layoutTooltipText (tipText, juce::Colours::black);
        const auto w = (int) (layout.getWidth() + 18.0f);
        const auto h = (int) (layout.getHeight() + 9.0f);

        // Open away from the nearer edges: left of and above the pointer past the middle.
        const auto x = screenPos.x > parentArea.getX() + parentArea.getWidth() / 2 ? screenPos.x - w - 12 : screenPos.x + 24;
        const auto y = screenPos.y > parentArea.getY() + parentArea.getHeight() / 2 ? screenPos.y - h - 6 : screenPos.y + 6;
        // With a parent 1000 wide, the pointer at x 700 and w 100: past the middle, so x = 700 -
        // 100 - 12 = 588; constrainedWithin then moves the box back inside the parent if it still
        // sticks out.
        return juce::Rectangle<int> (x, y, w, h).constrainedWithin (parentArea);
    }

    void KorvoLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
    {
        // Filled and outlined with 3-pixel corners; the outline is inset half a pixel so its
        // 1-pixel stroke stays inside the bounds.
        g.setColour (findColour (juce::TooltipWindow::backgroundColourId));
        g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, 3.0f);

        g.setColour (findColour (juce::TooltipWindow::outlineColourId));
        g.drawRoundedRectangle (0.5f, 0.5f, (float) juce::jmax (width - 1, 0), (float) juce::jmax (height - 1, 0), 3.0f, 1.0f);

        // Laid out again with the real text colour, using the same font and wrap width as the
        // measurement.
        layoutTooltipText (text, findColour (juce::TooltipWindow::textColourId))
            .draw (g, { 0.0f, 0.0f, (float) width, (float) height });
    }
}
