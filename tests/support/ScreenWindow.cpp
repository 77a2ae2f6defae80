/*
 * Hosts a processor's own editor in a real desktop window at a chosen scale and feeds it mouse
 * input through the window's peer. The processor's uiScale is set inside the editor member's
 * initialiser, so the editor opens at that scale and the window then takes the editor's size.
 * Points are given in design coordinates and multiplied by the scale to get peer coordinates.
 * Screenshots come from the component's own rendering, not from the screen, and can be saved as
 * PNG files in the screenshot folder.
 */
#include "support/ScreenWindow.h"

#include "support/Screenshots.h"
#include "support/UiTestSupport.h"

namespace uitest
{
    namespace
    {
        // The editor takes its size, and so its scale, from the processor when it opens.
        Tarnwell& atScale (Tarnwell& processor, float scale)
        {
            // This runs while the editor member is being initialised, so the scale is in place
            // before the editor is made.
            processor.uiScale = scale;
            return processor;
        }
    }

    ScreenWindow::ScreenWindow (Tarnwell& processor, float scaleToUse)
        : scale (scaleToUse), editor (atScale (processor, scaleToUse))
    {
        setOpaque (true);
        addAndMakeVisible (*editor.editor);
        // With the editor at the window's origin, the window's local coordinates are the editor's.
        editor.editor->setTopLeftPosition (0, 0);
        setBounds (40, 40, editor.editor->getWidth(), editor.editor->getHeight());
        // No style flags means no title bar or border, so the peer's area is exactly the editor's
        // area.
        addToDesktop (0);
        setVisible (true);
        // Waits up to 5000 ms for a peer; the constructor returns even if the window never shows.
        pumpUntil ([this] { return isShowing() && getPeer() != nullptr; }, 5000);
    }

    ScreenWindow::~ScreenWindow()
    {
        // The window goes before the editor: a host takes the editor out of its window first.
        removeChildComponent (editor.editor.get());
        removeFromDesktop();
    }

    bool ScreenWindow::displayAvailable()
    {
        // Only DISPLAY is checked, the X11 variable.
        return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty();
    }

    juce::Point<float> ScreenWindow::toPeer (juce::Point<int> designPoint) const
    {
        // For example, at scale 1.5 the design point (100, 20) becomes (150, 30).
        return designPoint.toFloat() * scale;
    }

    void ScreenWindow::mouseEventAt (juce::Point<int> designPoint, juce::ModifierKeys modifiers)
    {
        // Does nothing when the window has no peer.
        if (auto* peer = getPeer())
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, toPeer (designPoint), modifiers,
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                    juce::Time::currentTimeMillis());
    }

    void ScreenWindow::click (juce::Point<int> designPoint)
    {
        // A move with no button comes first, so the pointer is over the target before the press;
        // the left-button modifier makes the press and the empty modifiers after it make the
        // release.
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
        // Renders the component itself at scale 1.0, so other windows covering it on the screen
        // never appear in the picture.
        return createComponentSnapshot (getLocalBounds(), true, 1.0f);
    }

    juce::File ScreenWindow::saveScreenshot (const juce::Image& image, const juce::String& name)
    {
        // Beside the editor's and the controls' folders.
        const auto file = tarnwell::test::screenshotFolder().getChildFile (name + ".png");
        // JUCE's FileOutputStream appends to an existing file, so an older picture is removed
        // first.
        file.deleteFile();

        juce::FileOutputStream out (file);
        juce::PNGImageFormat png;

        if (out.openedOk())
            png.writeImageToStream (image, out);

        // The file is returned even when it could not be opened for writing.
        return file;
    }
}
