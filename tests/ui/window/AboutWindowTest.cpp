#include "ui/window/AboutWindow.h"
#include "ui/lookandfeel/KorvoLookAndFeel.h"

#include "support/UiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
    // The panel as the plug-in window holds it: over the whole window, shown by the About item.
    struct Panel
    {
        Panel()
        {
            window.setLookAndFeel (&lookAndFeel);
            window.setSize (1000, 330);
            window.setVisible (true);
            window.addChildComponent (about);
            about.setBounds (window.getLocalBounds());
            about.show();
            about.animator.cancelAllAnimations (true);
        }

        ~Panel() { window.setLookAndFeel (nullptr); }

        // Logo from (380, 26) to (620, 74): the panel starts at (380, 15).
        void pressLogo (int times = 1)
        {
            for (int i = 0; i < times; ++i)
            {
                about.mouseDown (uitest::pressAt (about, { 500.0f, 50.0f }));
                about.bubble.animator.cancelAllAnimations (true);   // the fade as if its time had passed
            }
        }

        void pressOutside (juce::Point<float> at = { 500.0f, 300.0f }) { about.mouseDown (uitest::pressAt (about, at)); }

        void pressBubble()
        {
            auto& bubble = about.bubble;
            const auto event = uitest::pressAt (bubble, { 20.0f, 10.0f });
            bubble.mouseDown (event);   // JUCE gives the press to the bubble, then to the panel listening to it
            about.mouseDown (event);
        }

        korvo::KorvoLookAndFeel lookAndFeel;
        juce::Component window;
        AboutWindow about;
    };
}

TEST (AboutWindow, TheBoxSitsInTheMiddleWithLogoNameVersionAndCredits)
{
    Panel p;
    auto& about = p.about;
    EXPECT_TRUE (about.isVisible());
    EXPECT_TRUE (about.isAlwaysOnTop());
    EXPECT_EQ (about.panelX, 380);
    EXPECT_EQ (about.panelY, 15);

    EXPECT_EQ (about.labels[AboutWindow::productName].getText(), "Tarnwell");
    EXPECT_EQ (about.labels[AboutWindow::title1].getText(), "DSP & Code");
    EXPECT_EQ (about.labels[AboutWindow::title2].getText(), "Additional DSP");
    EXPECT_EQ (about.labels[AboutWindow::title3].getText(), "Design");
    EXPECT_EQ (about.labels[AboutWindow::line3].getText().length(), 11);

    const auto version = about.labels[AboutWindow::version].getText();
    EXPECT_TRUE (version.startsWith ("Version 1.0.1 (build ") && version.endsWith (")")) << version;
    EXPECT_EQ (version.fromFirstOccurrenceOf ("(build ", false, false).dropLastCharacters (1).length(), 3);

    // Every line fits its 240 pixels in the look and feel's Open Sans, bold where the font is bold.
    const int tops[] = { 73, 93, 125, 141, 170, 186, 215, 231, 267 };
    for (int i = 0; i < AboutWindow::numLabels; ++i)
    {
        auto& label = about.labels[(size_t) i];
        const auto font = p.lookAndFeel.getLabelFont (label);
        EXPECT_EQ (label.getY(), 15 + tops[i]);
        EXPECT_EQ (label.getWidth(), 240);
        EXPECT_EQ (font.getTypefacePtr(), (label.getFont().isBold() ? korvo::KorvoLookAndFeel::getBoldTypeface()
                                                                     : korvo::KorvoLookAndFeel::getRegularTypeface()));
        EXPECT_LT (font.getStringWidthFloat (label.getText()), 230.0f) << label.getText();
        EXPECT_EQ (label.getJustificationType(), juce::Justification::centred);
    }

    // A light rounded box with a thin outline; the window shows around it; the logo in ink.
    const auto image = uitest::snapshot (about);
    EXPECT_EQ (image.getPixelAt (200, 150).getAlpha(), 0);
    EXPECT_TRUE (uitest::sameColour (image.getPixelAt (390, 300), juce::Colour (0xf2d2d2d2), 2));

    int logoInk = 0;
    for (int y = 26; y <= 74; ++y)
        for (int x = 380; x <= 620; ++x)
            if (uitest::sameColour (image.getPixelAt (x, y).withAlpha (1.0f), juce::Colour (0xff202020), 6))
                ++logoInk;
    EXPECT_GT (logoInk, 300);
}

TEST (AboutWindow, TheFourthPressOnTheLogoBringsTheBubbleAndLaterOnesChangeItsText)
{
    Panel p;
    auto& about = p.about;
    auto& bubble = about.bubble;

    p.pressLogo (3);
    EXPECT_FALSE (bubble.isVisible());
    EXPECT_TRUE (about.isVisible()) << "presses on the logo never close the panel";

    p.pressLogo();
    EXPECT_TRUE (bubble.isVisible());
    EXPECT_EQ (bubble.text, AboutWindow::firstBubbleText);
    EXPECT_EQ (bubble.getBounds(), juce::Rectangle<int> (395, 93, 210, 38));

    // After the seventh press the bubble is sent away by a press on it; the later texts change unseen.
    juce::StringArray seen;
    for (int press = 5; press <= 44; ++press)
    {
        const auto before = bubble.text;
        p.pressLogo();
        if (bubble.text != before)
            seen.add (juce::String (press) + ": " + bubble.text);

        if (press == 7)
        {
            p.pressBubble();
            EXPECT_FALSE (bubble.isVisible());
            EXPECT_TRUE (about.isVisible()) << "a press on the bubble leaves the panel open";
        }
    }

    juce::StringArray expected;
    expected.add ("6: " + AboutWindow::getBubbleTextAfter (6));
    expected.addArray ({ "8: Banana Hammock.", "10: What happens if you\nclick it 42 times?", "38: The answer is...", "42: 42" });
    EXPECT_EQ (seen, expected);
    EXPECT_TRUE (AboutWindow::getBubbleTextAfter (6).containsChar ('\n')) << "the quotation takes two lines";
    EXPECT_FALSE (bubble.isVisible());
    EXPECT_TRUE (about.isVisible());
    EXPECT_EQ (about.outsideClicks, 0);
}

TEST (AboutWindow, APressOutsideTheLogoClosesAndReopeningStartsAfresh)
{
    Panel p;
    auto& about = p.about;

    // Labels and the logo take no presses of their own: a press on a label is the panel's.
    EXPECT_EQ (p.window.getComponentAt (500, 15 + 73 + 10), &about);
    EXPECT_EQ (p.window.getComponentAt (500, 50), &about);

    p.pressLogo (10);
    ASSERT_TRUE (about.bubble.isVisible());

    p.pressOutside ({ 500.0f, 15.0f + 80.0f });   // on the name label
    EXPECT_FALSE (about.isVisible());

    about.show();
    about.animator.cancelAllAnimations (true);
    EXPECT_TRUE (about.isVisible());
    EXPECT_EQ (about.logoClicks, 0);
    EXPECT_EQ (about.outsideClicks, 0);
    EXPECT_FALSE (about.bubble.isVisible());
    EXPECT_EQ (about.bubble.text, AboutWindow::firstBubbleText);

    p.pressLogo (3);
    EXPECT_FALSE (about.bubble.isVisible()) << "the count starts again";
    p.pressLogo();
    EXPECT_TRUE (about.bubble.isVisible());

    // The logo's edges count as the logo.
    for (auto at : { juce::Point<float> (380.0f, 26.0f), juce::Point<float> (620.0f, 74.0f) })
    {
        about.mouseDown (uitest::pressAt (about, at));
        EXPECT_TRUE (about.isVisible()) << at.toString();
    }

    p.pressOutside ({ 500.0f, 75.0f });   // just below the logo
    EXPECT_FALSE (about.isVisible());
}
