// The plug-in window where threads meet it: the image bank's thread rebuilding the window behind
// its loading overlay, and an editor opened and closed while the audio thread plays, the host
// automates and restores state.

#include "processor/Tarnwell.h"
#include "support/OpenEditor.h"
#include "support/ProcessorHarness.h"
#include "support/TestSupport.h"
#include "support/UiTestSupport.h"
#include "ui/images/SharedData.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
    // A background pass takes seconds, many more under a sanitizer on a loaded machine: the tests
    // wait for what they need to see, and this bound only keeps a hang from lasting for ever.
    constexpr int passTimeoutMs = 300000;

    juce::Image adjusted (int bankIndex, float brightness)
    {
        return SharedData::adjustImage (SharedData::decodeEmbeddedImage (bankIndex), brightness, 0.0f);
    }

    bool overlayGone (TarnwellPluginWindow& window) { return ! window.loadingOverlay.isVisible(); }
}

TEST (PluginWindowThreads, ABrightnessChangeRebuildsEveryPictureBehindTheLoadingOverlay)
{
    tarnwell::test::CleanMakerFolder clean;
    Tarnwell processor;
    processor.mode->setValueNotifyingHost (1.0f);
    processor.extraHP->setValueNotifyingHost (1.0f);
    uitest::OpenEditor open (processor);
    auto& window = open.window();
    const auto bandText = window.frequencyLabels[4].getText();

    processor.brightness = 0.3f;
    window.startGraphicsUpdate();
    EXPECT_TRUE (window.loadingOverlay.isVisible());
    EXPECT_EQ (window.getChildren().getLast(), &window.loadingOverlay);

    ASSERT_TRUE (uitest::pumpUntil ([&] { return overlayGone (window); }, passTimeoutMs));
    EXPECT_FALSE (window.loadingOverlay.isTimerRunning());

    // The background, the knobs' filmstrips, the switches and the screws show the new pictures.
    EXPECT_TRUE (uitest::samePixels (window.background.getImage(), adjusted (0, 0.3f)));
    EXPECT_TRUE (uitest::samePixels (window.mixKnob.filmstrip, adjusted (2, 0.3f)));
    EXPECT_TRUE (uitest::samePixels (window.screws[3].getImage(), adjusted (14, 0.3f)));
    EXPECT_TRUE (uitest::samePixels (window.extraHPSwitch.getCurrentImage(), adjusted (5, 0.3f)));

    // The labels made anew still show the switches' states and the arc its texts.
    EXPECT_EQ (window.extraHPOnLabel->findColour (juce::Label::textColourId), window.activeLabelColour);
    EXPECT_EQ (window.modeOriginalLabel->findColour (juce::Label::textColourId), window.inactiveLabelColour);
    EXPECT_EQ (window.frequencyLabels[4].getText(), bandText);
    EXPECT_EQ (window.knobs.size(), 14);
    EXPECT_EQ (window.switches.size(), 7);
}

TEST (PluginWindowThreads, EveryWindowThatAskedDuringOnePassIsRebuiltAndAClosedOneIsLeftAlone)
{
    tarnwell::test::CleanMakerFolder clean;
    Tarnwell first, second, third;
    ASSERT_EQ (first.sharedData, third.sharedData) << "one bank for the module";
    uitest::OpenEditor a (first), b (second);
    auto c = std::make_unique<uitest::OpenEditor> (third);

    first.brightness = 0.1f;
    a.window().startGraphicsUpdate();
    third.brightness = 0.15f;
    c->window().startGraphicsUpdate();
    second.brightness = 0.2f;
    b.window().startGraphicsUpdate();
    c.reset();

    ASSERT_TRUE (uitest::pumpUntil ([&] { return overlayGone (a.window()) && overlayGone (b.window()); }, passTimeoutMs));
    ASSERT_TRUE (uitest::pumpUntil ([&] { return ! first.sharedData->isThreadRunning(); }, passTimeoutMs));

    // The bank ends at the last values asked for, and both windows show them.
    for (auto* window : { &a.window(), &b.window() })
        EXPECT_TRUE (uitest::samePixels (window->background.getImage(), adjusted (0, 0.2f)));
}

TEST (PluginWindowThreads, OpeningAndClosingTheEditorWhileAudioAutomationAndStateRun)
{
    tarnwell::test::CleanMakerFolder clean;
    harness::Host host (2, 2, 48000.0, 256);
    host.prepare();
    auto& processor = *host.processor;

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 }, automated { 0 }, restored { 0 };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        for (int n = 0; ! stop; ++n)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 256; ++i)
                    buffer.setSample (ch, i, 0.3f * std::sin (0.01f * (float) (n * 256 + i)));
            processor.processBlock (buffer, midi);
            ++blocks;
        }
    });

    std::thread automation ([&]
    {
        juce::Random random (7);
        juce::AudioProcessorParameter* targets[] = { processor.mix, processor.filterFrequency, processor.mode, processor.extraHP,
                                                    processor.lfoWave, processor.lfoPhase, processor.lfoSync, processor.input };
        while (! stop)
        {
            auto* p = targets[random.nextInt ((int) std::size (targets))];
            p->beginChangeGesture();
            p->setValueNotifyingHost (random.nextFloat());
            p->endChangeGesture();
            ++automated;
            std::this_thread::sleep_for (std::chrono::microseconds (300));
        }
    });

    juce::MemoryBlock state;
    processor.getStateInformation (state);
    std::thread restoring ([&]
    {
        while (! stop)
        {
            processor.setStateInformation (state.getData(), (int) state.getSize());
            ++restored;
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }
    });

    for (int round = 0; round < 50; ++round)
    {
        uitest::OpenEditor open (processor);
        auto& window = open.window();
        // A few refresh ticks, one lock message and the messages they leave behind.
        window.timerCallback (TarnwellPluginWindow::refreshTimer);
        if (round % 10 == 0)
            window.mixKnob.handleMenuResult (round % 20 == 0 ? 3 : 4);
        uitest::pumpFor (10);
        window.timerCallback (TarnwellPluginWindow::refreshTimer);
        EXPECT_EQ (window.knobs.size(), 14);
    }

    // Every thread really ran alongside the editors.
    uitest::pumpUntil ([&] { return blocks > 0 && automated > 0 && restored > 0; }, passTimeoutMs);
    stop = true;
    audio.join();
    automation.join();
    restoring.join();

    EXPECT_GT (blocks.load(), 0);
    EXPECT_GT (automated.load(), 0);
    EXPECT_GT (restored.load(), 0);
    EXPECT_EQ (processor.getActiveEditor(), nullptr);
}

namespace
{
    juce::MemoryBlock stateWithLocks (Tarnwell& processor, const juce::String& locks, const juce::String& preset)
    {
        auto element = processor.createStateXml();
        element->setAttribute ("ParameterLock", locks);
        element->setAttribute ("Preset", preset);
        juce::MemoryBlock state;
        juce::AudioProcessor::copyXmlToBinary (*element, state);
        return state;
    }

    juce::StringArray sorted (juce::StringArray names)
    {
        names.sort (false);
        return names;
    }
}

TEST (PluginWindowThreads, AStateRestoredOnAHostThreadIsShownByTheOpenEditorAndKeptByTheNextLockClick)
{
    tarnwell::test::CleanMakerFolder clean;
    Tarnwell processor;
    const auto dark = juce::File (korvo::SystemFolders::getDocumentsPath()).getChildFile ("Velmora/Presets/Tarnwell/Dark.vlp");
    ASSERT_TRUE (dark.getParentDirectory().createDirectory());
    ASSERT_EQ (processor.savePreset (dark), "");

    uitest::OpenEditor open (processor);
    auto& window = open.window();
    window.impedanceKnob.handleMenuResult (1);
    ASSERT_TRUE (uitest::pumpUntil ([&] { return processor.getLockedParameterList() == "Filter Impedance|Bypass"; }));

    const auto state = stateWithLocks (processor, "Mix|Extra HP|Bypass", dark.getFullPathName());
    std::thread host ([&] { processor.setStateInformation (state.getData(), (int) state.getSize()); });
    host.join();

    // The window's own refresh shows it, on the message thread.
    ASSERT_TRUE (uitest::pumpUntil ([&] { return window.mixKnob.lockIndicator.isVisible(); }));
    EXPECT_FALSE (window.impedanceKnob.locked);
    EXPECT_FALSE (window.impedanceKnob.lockIndicator.isVisible());
    EXPECT_TRUE (window.extraHPSwitch.lockIndicator.isVisible());
    EXPECT_EQ (window.presetBox.getShownName(), "Dark");

    window.outputKnob.handleMenuResult (1);
    ASSERT_TRUE (uitest::pumpUntil ([&] { return processor.getLockedParameters().contains ("Output"); }));

    juce::MemoryBlock saved;
    std::thread saver ([&] { processor.getStateInformation (saved); });
    saver.join();
    const auto element = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    ASSERT_NE (element, nullptr);
    EXPECT_EQ (element->getStringAttribute ("ParameterLock"), "Mix|Output|Bypass|Extra HP");
    EXPECT_EQ (element->getStringAttribute ("Preset"), dark.getFullPathName());
}

TEST (PluginWindowThreads, LockClicksNeverWriteBackAListThatARestoreOnAHostThreadReplaced)
{
    tarnwell::test::CleanMakerFolder clean;
    Tarnwell processor;
    uitest::OpenEditor open (processor);
    auto& window = open.window();

    // The host flips between two states; restore n (the count after it) brings states[(n - 1) % 2].
    const juce::StringArray lists[] = { { "Mix", "Bypass" }, { "Extra HP", "Filter Impedance", "Bypass" } };
    const juce::MemoryBlock states[] = { stateWithLocks (processor, lists[0].joinIntoString ("|"), "Init"),
                                         stateWithLocks (processor, lists[1].joinIntoString ("|"), "Init") };
    const auto restoresBefore = processor.getRestoreCount();
    auto listOfRestore = [&] (int count) { return lists[(count - restoresBefore - 1) % 2]; };
    auto withoutOutput = [] (juce::StringArray list) { list.removeString ("Output"); return sorted (list); };

    std::atomic<bool> stop { false };
    std::atomic<int> restored { 0 };
    std::thread host ([&]
    {
        for (int n = 0; ! stop; ++n)
        {
            processor.setStateInformation (states[n % 2].getData(), (int) states[n % 2].getSize());
            ++restored;
            std::this_thread::sleep_for (std::chrono::microseconds (200 + 300 * (n % 3)));
        }
    });

    // The user toggles the "Output" lock as fast as the window hears it. Whatever restore the
    // processor last took, its list is that restore's, give or take the user's "Output".
    for (int click = 0; click < 400; ++click)
    {
        window.outputKnob.handleMenuResult (window.outputKnob.locked ? 2 : 1);
        if (click % 3 == 0)
            window.timerCallback (TarnwellPluginWindow::refreshTimer);
        uitest::pumpFor (1);

        const auto held = processor.getInterfaceState();
        if (held.restoreCount == restoresBefore)
            continue;

        ASSERT_EQ (withoutOutput (held.lockedParameters), sorted (listOfRestore (held.restoreCount)))
            << "after restore " << held.restoreCount << " the processor holds " << held.lockedParameters.joinIntoString ("|").toStdString();
    }

    uitest::pumpUntil ([&] { return restored > 20; }, passTimeoutMs);
    stop = true;
    host.join();
    EXPECT_GT (restored.load(), 20);

    // Once the host is done, the window shows the last restore, and the next click goes on top
    // of it. The last click's message may not have reached the window yet, and the window keeps
    // a click made after the host's last restore: every message handled, the host restores once
    // more, so that no click comes after its last restore.
    uitest::dispatchPendingMessages();
    const auto held = processor.getInterfaceState();
    EXPECT_EQ (withoutOutput (held.lockedParameters), sorted (listOfRestore (held.restoreCount))) << "the last click went on top of the last restore";

    std::thread ([&] { processor.setStateInformation (states[restored % 2].getData(), (int) states[restored % 2].getSize()); }).join();
    window.timerCallback (TarnwellPluginWindow::refreshTimer);
    const auto last = listOfRestore (processor.getRestoreCount());
    EXPECT_EQ (sorted (processor.getLockedParameters()), sorted (last));
    EXPECT_TRUE (window.mixKnob.locked == last.contains ("Mix") && window.extraHPSwitch.locked == last.contains ("Extra HP"));
    EXPECT_FALSE (window.outputKnob.locked);
    window.outputKnob.handleMenuResult (1);
    ASSERT_TRUE (uitest::pumpUntil ([&] { return processor.getLockedParameters().contains ("Output"); }));
    auto expected = last;
    expected.add ("Output");
    EXPECT_EQ (sorted (processor.getLockedParameters()), sorted (expected));
}
