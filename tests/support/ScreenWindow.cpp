#include "support/ScreenWindow.h"

#include "support/Screenshots.h"
#include "support/UiTestSupport.h"

namespace uitest
{
    ScreenWindow::ScreenWindow (juce::Component& designContent, float scaleToUse)
        : scale (scaleToUse), content (designContent)
    {
        setOpaque (true);
        addAndMakeVisible (content);
        content.setBounds (0, 0, 1000, 330);
        content.setTransform (juce::AffineTransform::scale (scale));
        setBounds (40, 40, juce::roundToInt (1000.0f * scale), juce::roundToInt (330.0f * scale));
        addToDesktop (0);
        setVisible (true);
        pumpUntil ([this] { return isShowing() && getPeer() != nullptr; }, 5000);
    }

    ScreenWindow::~ScreenWindow()
    {
        removeChildComponent (&content);
        removeFromDesktop();
    }

    bool ScreenWindow::displayAvailable()
    {
        return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty();
    }

    juce::Point<float> ScreenWindow::toPeer (juce::Point<int> designPoint) const
    {
        return designPoint.toFloat() * scale;
    }

    void ScreenWindow::mouseEventAt (juce::Point<int> designPoint, juce::ModifierKeys modifiers)
    {
        if (auto* peer = getPeer())
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, toPeer (designPoint), modifiers,
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                    juce::Time::currentTimeMillis());
    }

    void ScreenWindow::click (juce::Point<int> designPoint)
    {
        mouseEventAt (designPoint, {});
        mouseEventAt (designPoint, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
        mouseEventAt (designPoint, {});
    }

    void ScreenWindow::moveTo (juce::Point<int> designPoint)
    {
        mouseEventAt (designPoint, {});
    }

    void ScreenWindow::wheel (juce::Point<int> designPoint, float deltaY)
    {
        if (auto* peer = getPeer())
        {
            juce::MouseWheelDetails details {};
            details.deltaY = deltaY;
            peer->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, toPeer (designPoint),
                                    juce::Time::currentTimeMillis(), details);
        }
    }

    void ScreenWindow::paint (juce::Graphics& g)
    {
        // Seen only where a scaled content leaves a pixel uncovered.
        g.fillAll (juce::Colours::black);
    }

    juce::Image ScreenWindow::screenshot()
    {
        return createComponentSnapshot (getLocalBounds(), true, 1.0f);
    }

    juce::File ScreenWindow::saveScreenshot (const juce::Image& image, const juce::String& name)
    {
        // Beside the editor's and the controls' folders.
        const auto file = tarnwell::test::screenshotFolder().getChildFile (name + ".png");
        file.deleteFile();

        juce::FileOutputStream out (file);
        juce::PNGImageFormat png;

        if (out.openedOk())
            png.writeImageToStream (image, out);

        return file;
    }
}
