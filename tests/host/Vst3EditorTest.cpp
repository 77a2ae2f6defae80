// The built module's own editor, opened by JUCE's VST3 host in a window on the display: its size
// comes from the stored interface scale, and the host can resize it only within its limits and
// at its aspect ratio. Skipped without a display.

#include "HostedPlugin.h"
#include "platform/SystemFolders.h"
#include "support/RealInput.h"
#include "support/Screenshots.h"
#include "support/UiTestSupport.h"

#include <gtest/gtest.h>
#include <set>
#include <juce_gui_basics/juce_gui_basics.h>

using Vst3Editor = tarnwell::host::PluginHostTest;

namespace
{
    bool hasDisplay() { return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr; }

    bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = 60000)
    {
        return uitest::pumpUntil (condition, timeoutMs);
    }

    juce::File productSettingsFile()
    {
        return juce::File (korvo::SystemFolders::getDocumentsPath()).getChildFile ("Velmora/Settings/Tarnwell.vls");
    }

    // The host's side of the editor, in a window of its own, closed as a host closes it.
    struct HostWindow
    {
        explicit HostWindow (juce::AudioPluginInstance& p) : plugin (p), editor (p.createEditorIfNeeded())
        {
            if (editor == nullptr)
                return;
            editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
            editor->setVisible (true);
        }

        ~HostWindow()
        {
            if (editor == nullptr)
                return;
            // The plug-in's view goes while the host's window that holds it is still there.
            plugin.editorBeingDeleted (editor.get());
            editor.reset();
        }

        juce::AudioPluginInstance& plugin;
        std::unique_ptr<juce::AudioProcessorEditor> editor;
    };
}

TEST_F (Vst3Editor, OpensAtTheStoredSizeAndResizesOnlyWithinTheLimitsAndTheAspectRatio)
{
    if (! hasDisplay())
        GTEST_SKIP() << "no display";

    // The scale the last editor was left at.
    const auto settings = productSettingsFile();
    ASSERT_TRUE (settings.getParentDirectory().createDirectory());
    ASSERT_TRUE (settings.replaceWithText ("<Tarnwell_GLOBAL_SETTINGS WindowSize=\"0.75\"/>"));

    auto plugin = tarnwell::host::loadTarnwell();
    ASSERT_NE (plugin, nullptr);
    EXPECT_TRUE (plugin->hasEditor());

    {
        HostWindow window (*plugin);
        ASSERT_NE (window.editor, nullptr);
        auto& editor = *window.editor;
        ASSERT_TRUE (pumpUntil ([&] { return editor.isShowing(); }));
        // JUCE's plug-in side passes the first size through the aspect ratio once more, which
        // may take a pixel off the width (247 x 1000 / 330 = 748.5).
        EXPECT_NEAR (editor.getWidth(), 750, 1);
        EXPECT_EQ (editor.getHeight(), 247);

        struct Case { int offeredWidth, offeredHeight, width, height; };
        const Case cases[] = {
            { 400, 132, 500, 165 },     // below the smallest size
            { 1234, 407, 1234, 407 },   // anywhere in between, at the aspect ratio
            { 3000, 990, 2000, 660 },   // above the largest
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.offeredWidth);
            editor.setSize (c.offeredWidth, c.offeredHeight);
            pumpUntil ([&] { return editor.getWidth() == c.width; }, 5000);
            EXPECT_EQ (editor.getWidth(), c.width);
            EXPECT_NEAR (editor.getHeight(), c.height, 1);
        }
    }

    plugin.reset();
    settings.deleteFile();
}

TEST_F (Vst3Editor, DrawsItsWholeWindowInTheHostInARealWindow)
{
    if (! hasDisplay() || ! realinput::available())
        GTEST_SKIP() << "no display";

    const auto settings = productSettingsFile();
    ASSERT_TRUE (settings.getParentDirectory().createDirectory());
    ASSERT_TRUE (settings.replaceWithText ("<Tarnwell_GLOBAL_SETTINGS WindowSize=\"1.0\"/>"));

    auto plugin = tarnwell::host::loadTarnwell();
    ASSERT_NE (plugin, nullptr);

    {
        HostWindow window (*plugin);
        ASSERT_NE (window.editor, nullptr);
        auto& editor = *window.editor;

        // The module's view is a window of its own inside the host's, so the picture is read back
        // from the screen. Drawn and still: two grabs a while apart agree, and they hold the many
        // colours of the controls rather than a plain fill.
        const auto manyColours = [] (const juce::Image& image)
        {
            std::set<juce::uint32> seen;
            for (int y = 0; y < image.getHeight(); y += 4)
                for (int x = 0; x < image.getWidth(); x += 4)
                    seen.insert (image.getPixelAt (x, y).getARGB());
            return seen.size() > 200;
        };
        const auto same = [] (const juce::Image& a, const juce::Image& b)
        {
            if (! a.isValid() || a.getBounds() != b.getBounds())
                return false;
            for (int y = 0; y < a.getHeight(); y += 2)
                for (int x = 0; x < a.getWidth(); x += 2)
                    if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                        return false;
            return true;
        };

        juce::Image shot;
        const bool settled = realinput::waitUntilShown (editor, [&]
        {
            auto next = realinput::grab (editor.getScreenBounds());
            const bool still = same (shot, next);
            shot = next;
            if (! still)
                uitest::pumpFor (300);
            return still && manyColours (shot);
        }, 60000);

        // Kept beside the other editor pictures, named for the system that drew it; kept before
        // it is judged, so that a failure leaves its own picture.
        const auto system = (juce::SystemStats::getOperatingSystemType() & juce::SystemStats::Windows) != 0 ? "windows" : "linux";
        const auto folder = tarnwell::test::screenshotFolder ("editor");
        ASSERT_TRUE (folder.isDirectory());
        const auto file = folder.getChildFile (juce::String ("editor-in-host-") + system + "-1x.png");
        file.deleteFile();
        {
            juce::FileOutputStream out (file);
            ASSERT_TRUE (out.openedOk());
            const auto picture = shot.isValid() ? shot : realinput::grab (editor.getScreenBounds());
            EXPECT_TRUE (picture.isValid() && juce::PNGImageFormat().writeImageToStream (picture, out));
        }

        ASSERT_TRUE (settled);
        EXPECT_EQ (shot.getWidth(), 1000);
        EXPECT_EQ (shot.getHeight(), 330);
    }

    plugin.reset();
    settings.deleteFile();
}
