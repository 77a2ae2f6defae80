// "Next Preset" and "Prev Preset" in the plug-in window of a real processor, over a presets
// folder that holds a preset whose file name is not UTF-8 (as a preset pack unpacked with the
// wrong encoding leaves it): a step lands on it and says why it cannot be loaded, and the next
// step goes on past it, so the presets after it are reached.

#include "processor/Tarnwell.h"
#include "support/TestSupport.h"
#include "support/UiTestSupport.h"
#include "ui/editor/TarnwellEditor.h"
#include "ui/window/TarnwellPluginWindow.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace
{
    // A preset whose "Mix" tells which one was loaded, under a name given as raw bytes.
    void writePreset (Tarnwell& processor, const juce::File& folder, const char* rawName, float mix)
    {
        processor.mix->setValueNotifyingHost (mix);
        const std::string text (processor.createPresetText().toRawUTF8());
        const auto path = std::string (folder.getFullPathName().toRawUTF8()) + "/" + rawName;
        const int handle = open (path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        ASSERT_GE (handle, 0) << path;
        ASSERT_EQ (write (handle, text.data(), text.size()), (ssize_t) text.size());
        close (handle);
    }
}

TEST (PresetSteps, NextAndPreviousGoOnPastAPresetWhoseNameIsNotUtf8)
{
    tarnwell::test::CleanMakerFolder clean;
    auto processor = std::make_unique<Tarnwell>();
    const auto folder = processor->settings.getPresetsFolder();
    writePreset (*processor, folder, "1 First.vlp", 0.1f);
    writePreset (*processor, folder, "2 \xc0\xaf.vlp", 0.2f);
    writePreset (*processor, folder, "3 Third.vlp", 0.3f);
    processor->mix->setValueNotifyingHost (0.9f);

    std::unique_ptr<TarnwellEditor> editor (dynamic_cast<TarnwellEditor*> (processor->createEditorIfNeeded()));
    ASSERT_NE (editor, nullptr);
    auto& window = *editor->window;
    juce::StringArray problems;
    window.presetBox.showProblem = [&] (const juce::String&, const juce::String& message) { problems.add (message); };

    const auto unreadable = juce::String::fromUTF8 ("2 \xef\xbf\xbd\xef\xbf\xbd");

    // The window opens on the processor's first preset, "Init", which stands for item 1.
    struct Step { const char* button; juce::String shown; float mix; bool reported; };
    const Step steps[] = {
        { "next", unreadable, 0.9f, true },      // nothing loaded
        { "next", "3 Third", 0.3f, false },      // on past it, not back to the first
        { "prev", unreadable, 0.3f, true },
        { "prev", "1 First", 0.1f, false },      // back past it, not round to the last
        { "prev", "3 Third", 0.3f, false },      // round from the first to the last
    };

    for (const auto& step : steps)
    {
        problems.clear();
        auto& button = juce::String (step.button) == "next" ? window.nextButton : window.prevButton;
        button.onClick();

        // The window loads on the browser's change message: what it loads becomes the current preset.
        ASSERT_TRUE (uitest::pumpUntil ([&]
        {
            return processor->getCurrentPresetFile().getFullPathName() == window.presetBox.currentPresetPath();
        })) << step.button << " to " << step.shown;

        EXPECT_EQ (window.presetBox.getShownName(), step.shown) << step.button;
        EXPECT_NEAR (processor->mix->getValue(), step.mix, 1e-6f) << step.button << " to " << step.shown;
        EXPECT_EQ (problems.size(), step.reported ? 1 : 0) << step.button << " to " << step.shown;

        if (step.reported && ! problems.isEmpty())
        {
            EXPECT_TRUE (problems[0].contains ("its file name holds characters that cannot be read here")) << problems[0];
        }
    }

    processor->editorBeingDeleted (editor.get());
    editor.reset();
}
