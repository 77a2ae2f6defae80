// The preset browser over large and awkward presets folders: what one Next step costs with
// 20,000 presets, what reading the folder and building the menu cost (when the menu opens;
// after a save or a delete the folder is read before the list is next used), what a click on
// the box costs until JUCE has the menu's window laid out, and what opening the whole editor
// costs with those presets on disk.
//
// Each folder is made once, in a documents folder of its own inside the benchmarks' throw-away
// home:
//   flat20000       20,000 presets in the presets folder itself
//   banks200x100    200 folders of 100 presets
//   branchingLinks  a chain of 18 folders, each holding two links to the next (two links to the
//                   first stand in the presets folder): followed naively, 2^19 menu entries
//   nested1500      1,500 folders, each inside the one before
//   linkToUsr       a link to /usr, the shape of a link to a system or network folder
//   empty           no presets at all, for comparison

#include "processor/Tarnwell.h"
#include "processor/state/PluginSettings.h"
#include "ui/controls/ComboboxSubmenu.h"
#include "ui/editor/TarnwellEditor.h"
#include "ui/lookandfeel/KorvoLookAndFeel.h"

#include "support/TestPlatform.h"
#include "support/TestSupport.h"
#include "support/UiTestSupport.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <memory>

namespace
{
    void writePresets (const juce::File& folder, int count)
    {
        folder.createDirectory();

        for (int i = 1; i <= count; ++i)
            folder.getChildFile ("Preset " + juce::String (i).paddedLeft ('0', 5) + ".vlp")
                .replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Tarnwell_SETTINGS Mix=\"0.5\"/>\r\n");
    }

    // The scenarios by name, each filling the presets folder it is given.
    const std::map<juce::String, std::function<void (const juce::File& presets, const juce::File& outside)>>& scenarios()
    {
        static const std::map<juce::String, std::function<void (const juce::File&, const juce::File&)>> all {
            { "empty", [] (const juce::File&, const juce::File&) {} },
            { "flat20000", [] (const juce::File& presets, const juce::File&) { writePresets (presets, 20000); } },
            { "banks200x100", [] (const juce::File& presets, const juce::File&)
              {
                  for (int bank = 1; bank <= 200; ++bank)
                      writePresets (presets.getChildFile ("Bank " + juce::String (bank).paddedLeft ('0', 3)), 100);
              } },
            { "branchingLinks", [] (const juce::File& presets, const juce::File& outside)
              {
                  constexpr int chainLength = 18;
                  auto folderAt = [&] (int i) { return outside.getChildFile ("F" + juce::String (i).paddedLeft ('0', 2)); };

                  for (int i = 1; i <= chainLength; ++i)
                      folderAt (i).createDirectory();

                  for (int i = 0; i < chainLength; ++i)
                  {
                      const auto from = i == 0 ? presets : folderAt (i);
                      tarnwell::test::TestPlatform::makeFolderLink (from.getChildFile ("a"), folderAt (i + 1));
                      tarnwell::test::TestPlatform::makeFolderLink (from.getChildFile ("b"), folderAt (i + 1));
                  }
              } },
            { "nested1500", [] (const juce::File& presets, const juce::File&)
              {
                  auto folder = presets;

                  for (int level = 0; level < 1500; ++level)
                      folder = folder.getChildFile ("d");

                  folder.createDirectory();
                  writePresets (folder, 1);
              } },
            { "linkToUsr", [] (const juce::File& presets, const juce::File&)
              {
                  tarnwell::test::TestPlatform::makeFolderLink (presets.getChildFile ("usr"), juce::File ("/usr"));
              } },
        };

        return all;
    }

    // Points the documents folder at the scenario's own folder, made on first use, for as long
    // as the object lives.
    class ScenarioFolder
    {
    public:
        explicit ScenarioFolder (const juce::String& name)
            : root (juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("browser-" + name)),
              documents ("XDG_DOCUMENTS_DIR", root.getChildFile ("Documents").getFullPathName().toRawUTF8())
        {
            if (! root.getChildFile ("made").existsAsFile())
            {
                scenarios().at (name) (PluginSettings().getPresetsFolder(), root.getChildFile ("outside"));
                root.getChildFile ("made").create();
            }
        }

        const juce::File root;

    private:
        tarnwell::test::ScopedEnvironmentVariable documents;
    };

    void nextStep (benchmark::State& state, const juce::String& scenario)
    {
        juce::ScopedJuceInitialiser_GUI juce;
        ScenarioFolder folder (scenario);
        korvo::ComboboxSubmenu box;
        box.showProblem = nullptr;
        box.showPresetName ("", true);

        for (auto _ : state)
            box.nextPreset();

        state.counters["presets"] = box.getNumPresets();
    }

    // What a save or a delete leaves to the next step: the folder read again, without the menu.
    void readList (benchmark::State& state, const juce::String& scenario)
    {
        juce::ScopedJuceInitialiser_GUI juce;
        ScenarioFolder folder (scenario);
        korvo::ComboboxSubmenu box;
        box.showProblem = nullptr;

        for (auto _ : state)
        {
            box.showPresetName ("", true);
            benchmark::DoNotOptimize (box.getNumPresets());
        }

        state.counters["presets"] = box.getNumPresets();
    }

    // What opening the menu costs before JUCE shows it: the folder read and the menu made.
    void buildMenu (benchmark::State& state, const juce::String& scenario)
    {
        juce::ScopedJuceInitialiser_GUI juce;
        ScenarioFolder folder (scenario);
        korvo::ComboboxSubmenu box;
        box.showProblem = nullptr;

        for (auto _ : state)
            box.buildPresetMenu (false);

        int entries = 0;

        for (juce::PopupMenu::MenuItemIterator it (box.getMenu(), true); it.next();)
            ++entries;

        state.counters["presets"] = box.getNumPresets();
        state.counters["entries"] = entries;
    }

    // A click on the box, as far as JUCE takes it at once: the folder read, the menu made, and
    // the menu's window made and laid out (inside its parent, as the window's look and feel
    // has it), then closed again. Needs a display.
    void clickTheBox (benchmark::State& state, const juce::String& scenario)
    {
        juce::ScopedJuceInitialiser_GUI juce;

        if (! uitest::hasDisplay())
        {
            state.SkipWithError ("menus need a display");
            return;
        }

        ScenarioFolder folder (scenario);
        korvo::KorvoLookAndFeel lookAndFeel;
        juce::Component window;
        window.setSize (1000, 330);
        korvo::ComboboxSubmenu box;
        box.showProblem = nullptr;
        window.addAndMakeVisible (box);
        box.setBounds (361, 9, 202, 25);
        window.setLookAndFeel (&lookAndFeel);
        // As the window opens it.
        box.showPresetName ("", true);

        const juce::Point<float> at (4.0f, 4.0f);
        const auto now = juce::Time::getCurrentTime();
        const juce::MouseEvent press (juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys::leftButtonModifier,
                                      1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &box, &box, now, at, now, 1, false);

        for (auto _ : state)
        {
            box.mouseDown (press);
            juce::PopupMenu::dismissAllActiveMenus();
            uitest::pumpUntil ([&] { return window.getNumChildComponents() == 1; });
        }

        window.setLookAndFeel (nullptr);
        window.removeChildComponent (&box);
    }

    void openEditor (benchmark::State& state, const juce::String& scenario)
    {
        juce::ScopedJuceInitialiser_GUI juce;
        ScenarioFolder folder (scenario);
        Tarnwell processor;

        for (auto _ : state)
        {
            std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
            benchmark::DoNotOptimize (editor.get());
            processor.editorBeingDeleted (editor.get());
        }
    }
}

BENCHMARK_CAPTURE (nextStep, flat20000, "flat20000")->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (nextStep, banks200x100, "banks200x100")->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (readList, flat20000, "flat20000")->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (readList, banks200x100, "banks200x100")->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (buildMenu, flat20000, "flat20000")->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (buildMenu, banks200x100, "banks200x100")->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (buildMenu, branchingLinks, "branchingLinks")->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (buildMenu, nested1500, "nested1500")->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (buildMenu, linkToUsr, "linkToUsr")->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (clickTheBox, flat20000, "flat20000")->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (clickTheBox, banks200x100, "banks200x100")->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (openEditor, flat20000, "flat20000")->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (openEditor, empty, "empty")->Unit (benchmark::kMillisecond);
