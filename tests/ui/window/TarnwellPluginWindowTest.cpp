// The plug-in window of a real processor's editor: where every control stands, how the controls
// follow the host's automation, what the user's gestures send to the host, and the lock list.

#include "processor/Tarnwell.h"
#include "support/ControlTestSupport.h"
#include "support/OpenEditor.h"
#include "support/ProcessorHarness.h"
#include "support/TestSupport.h"
#include "support/UiTestSupport.h"
#include "ui/controls/ActionMessages.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

using controltest::GestureRecorder;
using controltest::Mouse;

namespace
{
    // Every component below the window, at any depth.
    void collect (juce::Component& parent, std::vector<juce::Component*>& found)
    {
        // Walks depth first and pushes each child before its own children, so every parent comes
        // ahead of its descendants in the vector; the root itself is never added.
        for (auto* child : parent.getChildren())
        {
            found.push_back (child);
            collect (*child, found);
        }
    }

    // Gives the whole subtree below the root as one flat list, so a test can range over labels at
    // any depth, not only the window's direct children.
    std::vector<juce::Component*> tree (juce::Component& root)
    {
        std::vector<juce::Component*> found;
        collect (root, found);
        return found;
    }

    // getName (50) limits the name to 50 characters, far above the longest parameter name here. A
    // null parameter gives an empty string, so a control bound to nothing matches no row.
    juce::String parameterName (juce::AudioProcessorParameter* p) { return p != nullptr ? p->getName (50) : juce::String(); }

    // The window's direct child that is bound to the named parameter.
    template <typename Control>
    Control* controlFor (TarnwellPluginWindow& window, const juce::String& name)
    {
        // Only direct children are searched, and the dynamic_cast filters by type, so a knob and a
        // switch can share a name without clashing. The first match wins, and nullptr comes back
        // when none matches, which the callers stop on with ASSERT_NE.
        for (auto* child : window.getChildren())
            if (auto* control = dynamic_cast<Control*> (child); control != nullptr && parameterName (control->parameter) == name)
                return control;
        return nullptr;
    }

    // Matches the component's title, not a label's text, and only among direct children; the first
    // child with that title wins and nullptr means none.
    juce::Component* childTitled (TarnwellPluginWindow& window, const juce::String& title)
    {
        for (auto* child : window.getChildren())
            if (child->getTitle() == title)
                return child;
        return nullptr;
    }

    // Every label of the window by its text, each with its bounds (a text can stand twice).
    std::multimap<juce::String, juce::Rectangle<int>> labelsOf (TarnwellPluginWindow& window)
    {
        // A multimap, because texts such as "AMOUNT", " OFF" and "ON " stand twice with different
        // bounds, and emplace keeps each duplicate.
        std::multimap<juce::String, juce::Rectangle<int>> labels;
        for (auto* child : window.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                labels.emplace (label->getText(), label->getBounds());
        return labels;
    }

    // Members are built in declaration order: the clean folder first, then the processor, then the
    // editor opened on it, then the window reference taken from that editor. They are destroyed in
    // reverse, so the editor goes before the processor it points at.
    class PluginWindow : public ::testing::Test
    {
    protected:
        tarnwell::test::CleanMakerFolder clean;
        Tarnwell processor;
        uitest::OpenEditor open { processor };
        TarnwellPluginWindow& window = open.window();

        // Calls the timer callback by hand with the refresh timer's ID, so a test gets exactly one
        // refresh at a known moment instead of waiting on the message loop.
        void tick() { window.timerCallback (TarnwellPluginWindow::refreshTimer); }
    };
}

TEST_F (PluginWindow, EveryKnobAndSwitchStandsAtItsPlaceAndSize)
{
    struct Row { const char* parameter; juce::Rectangle<int> bounds; };

    // Rectangles are (x, y, width, height) in window coordinates; the large frequency knob is 178
    // by 180, the small filter knobs 49 by 49.
    const Row knobs[] = {
        { "Filter Frequency", { 330, 85, 178, 180 } }, { "Filter Impedance", { 500, 200, 91, 88 } },
        { "LFO Speed", { 35, 82, 79, 79 } },           { "LFO Amount", { 120, 82, 79, 79 } },
        { "Envelope Attack", { 35, 218, 79, 79 } },    { "Envelope Release", { 120, 218, 79, 79 } },
        { "Envelope Amount", { 205, 218, 79, 79 } },
        { "Input", { 644, 52, 91, 88 } },              { "Mix", { 749, 52, 91, 88 } },
        { "Output", { 854, 52, 91, 88 } },
        { "Filter Magnetism", { 649, 237, 49, 49 } },  { "Filter Character", { 730, 237, 49, 49 } },
        { "Filter Dynamics", { 811, 237, 49, 49 } },   { "Filter Artefacts", { 892, 237, 49, 49 } },
    };
    for (const auto& row : knobs)
    {
        // ASSERT rather than EXPECT, because the next lines dereference the knob.
        auto* knob = controlFor<korvo::KorvoKnob> (window, row.parameter);
        ASSERT_NE (knob, nullptr) << row.parameter;
        EXPECT_EQ (knob->getBounds(), row.bounds) << row.parameter;
        EXPECT_TRUE (knob->isVisible()) << row.parameter;
    }

    // The three 39 by 22 switches are the two-way switches on the filter panel; the others are the
    // 20 by 20 buttons.
    const Row switches[] = {
        { "Bypass", { 954, 12, 20, 20 } },     { "LFO Sync", { 14, 89, 20, 20 } },
        { "LFO Enable", { 196, 56, 20, 20 } }, { "Envelope Enable", { 196, 192, 20, 20 } },
        { "Extra HP", { 671, 189, 39, 22 } },  { "Mode", { 776, 189, 39, 22 } },
        { "Soft Clip", { 881, 189, 39, 22 } },
    };
    for (const auto& row : switches)
    {
        auto* button = controlFor<korvo::KorvoButton> (window, row.parameter);
        ASSERT_NE (button, nullptr) << row.parameter;
        EXPECT_EQ (button->getBounds(), row.bounds) << row.parameter;
    }

    // The lists the refresh, the gestures and the lock list walk, in their order.
    juce::StringArray knobOrder, switchOrder;
    // The order of window.knobs and window.switches is the order the lock tests below expect in
    // the written lock list: all knobs first, then all switches.
    for (auto* knob : window.knobs)
        knobOrder.add (parameterName (knob->parameter));
    for (auto* button : window.switches)
        switchOrder.add (parameterName (button->parameter));
    EXPECT_EQ (knobOrder.joinIntoString ("|"),
               "Filter Frequency|Filter Impedance|LFO Speed|LFO Amount|Envelope Attack|Envelope Release|Envelope Amount"
               "|Input|Mix|Output|Filter Magnetism|Filter Character|Filter Dynamics|Filter Artefacts");
    EXPECT_EQ (switchOrder.joinIntoString ("|"), "Bypass|LFO Sync|LFO Enable|Envelope Enable|Extra HP|Mode|Soft Clip");
}

TEST_F (PluginWindow, TopBarPanelsAndTheLfoBoxStandAtTheirPlaces)
{
    struct Row { const char* title; juce::Rectangle<int> bounds; };
    // Found by title, not by parameter. "Bypass" stands here and in the switch table, so the same
    // component answers to both lookups.
    const Row titled[] = {
        { "Prev Preset", { 340, 9, 21, 12 } },  { "Next Preset", { 340, 23, 21, 12 } },
        { "Preset Box", { 361, 9, 202, 25 } },  { "Save Preset", { 564, 9, 31, 25 } },
        { "Delete Preset", { 596, 9, 31, 25 } }, { "Randomizer", { 628, 9, 31, 25 } },
        { "Notifications", { 894, 12, 20, 20 } }, { "Options", { 924, 12, 20, 20 } },
        { "Bypass", { 954, 12, 20, 20 } },
    };
    for (const auto& row : titled)
    {
        auto* c = childTitled (window, row.title);
        ASSERT_NE (c, nullptr) << row.title;
        EXPECT_EQ (c->getBounds(), row.bounds) << row.title;
    }

    // Each screw sits 3 pixels in from a corner of the filter panel: 625 + 3 = 628, and 625 + 342
    // - 3 - 12 = 952; likewise 168 + 3 = 171 and 168 + 149 - 15 = 302. The LFO box's back and
    // front share one rectangle inside the box's larger one.
    const std::pair<juce::Component*, juce::Rectangle<int>> placed[] = {
        { &window.background, { 0, 0, 1000, 330 } },       { &window.nameLabel, { 39, 0, 150, 46 } },
        { &window.logoArea, { 0, 0, 185, 46 } },           { &window.presetTopBox, { 338, 8, 322, 29 } },
        { &window.rightTopBox, { 889, 8, 92, 29 } },       { &window.notificationBadge, { 906, 9, 11, 16 } },
        { &window.lfoBoxBack, { 208, 98, 71, 49 } },       { &window.lfoBox, { 202, 95, 83, 54 } },
        { &window.lfoBoxFront, { 208, 98, 71, 49 } },      { &window.filterPanel, { 625, 168, 342, 149 } },
        { &window.screws[0], { 628, 171, 12, 12 } },       { &window.screws[1], { 952, 171, 12, 12 } },
        { &window.screws[2], { 628, 302, 12, 12 } },       { &window.screws[3], { 952, 302, 12, 12 } },
        { &window.lfoTitleBackground, { 99, 54, 120, 25 } }, { &window.envTitleBackground, { 99, 190, 120, 25 } },
    };
    for (const auto& [component, bounds] : placed)
    {
        // Each must be a direct child of the window, so that its bounds are in window coordinates
        // like the rows above.
        EXPECT_EQ (component->getParentComponent(), &window);
        EXPECT_EQ (component->getBounds(), bounds) << component->getBounds().toString();
    }

    EXPECT_EQ (window.nameLabel.getText(), "TARNWELL");
    EXPECT_EQ (window.getBounds(), juce::Rectangle<int> (0, 0, 1000, 330));
}

TEST_F (PluginWindow, EveryTitleSideLabelAndBandLabelStandsInPlace)
{
    struct Row { const char* text; juce::Rectangle<int> bounds; };
    // Texts are matched exactly, spaces included, so " OFF" and "ON " are found only with the side
    // their space marks. The eleven band labels give the names of the original voicing, which the
    // fixture starts in.
    const Row rows[] = {
        { "CUTOFF", { 315, 265, 208, 16 } },    { "IMPEDANCE", { 485, 288, 121, 16 } },
        { "CHARACTER", { 715, 286, 79, 16 } },  { "ARTEFACTS", { 877, 286, 79, 16 } },
        { "MAGNETISM", { 629, 286, 89, 16 } },  { "DYNAMICS", { 796, 286, 79, 16 } },
        { "INPUT", { 629, 140, 121, 16 } },     { "MIX", { 734, 140, 121, 16 } },
        { "OUTPUT", { 839, 140, 121, 16 } },    { "LFO", { 99, 54, 120, 24 } },
        { "SPEED", { 20, 161, 109, 16 } },      { "AMOUNT", { 105, 161, 109, 16 } },
        { "ENV", { 99, 190, 120, 24 } },        { "ATTACK", { 20, 297, 109, 16 } },
        { "RELEASE", { 105, 297, 109, 16 } },   { "AMOUNT", { 190, 297, 109, 16 } },
        { "WAVE", { 187, 161, 113, 16 } },      { "EXTRA HP", { 656, 215, 69, 12 } },
        { " OFF", { 641, 177, 59, 12 } },       { "ON ", { 680, 177, 59, 12 } },
        { "SOFT CLIP", { 866, 215, 69, 12 } },  { " OFF", { 851, 177, 59, 12 } },
        { "ON ", { 890, 177, 59, 12 } },        { "MODE", { 761, 215, 69, 12 } },
        { " ORIGINAL", { 739, 177, 59, 12 } },  { "MEASURED ", { 793, 177, 59, 12 } },
        // The band arc in the original voicing.
        { "off", { 306, 136, 30, 20 } },        { "70", { 315, 115, 32, 20 } },
        { "100", { 331, 94, 30, 20 } },         { "150", { 354, 79, 30, 20 } },
        { "250", { 378, 70, 30, 20 } },         { "500", { 403, 68, 30, 20 } },
        { "1K", { 429, 70, 30, 20 } },          { "2K", { 453, 79, 32, 20 } },
        { "3K", { 474, 94, 32, 20 } },          { "5K", { 490, 115, 34, 20 } },
        { "7.5K", { 501, 136, 34, 20 } },
    };

    // Taken as a copy so that matched labels can be erased while the rows are walked.
    auto labels = labelsOf (window);
    for (const auto& row : rows)
    {
        // equal_range gives every label with this text, and find_if picks the one at the expected
        // bounds. Erasing it makes a second row with the same text, such as the " OFF" at x 851
        // after the one at x 641, match a different label.
        const auto [first, last] = labels.equal_range (row.text);
        auto match = std::find_if (first, last, [&] (auto& entry) { return entry.second == row.bounds; });
        ASSERT_NE (match, last) << "\"" << row.text << "\" at " << row.bounds.toString();
        labels.erase (match);
    }

    // Titles let clicks through to the window; the side labels and the band labels take them.
    for (auto* c : tree (window))
        if (auto* label = dynamic_cast<KorvoLabel*> (c))
        {
            // sideLabels holds pointers, while frequencyLabels holds the labels themselves, so
            // those are compared by address.
            const bool clickable = window.sideLabels.contains (label)
                                   || std::any_of (window.frequencyLabels.begin(), window.frequencyLabels.end(),
                                                   [label] (const KorvoLabel& l) { return &l == label; });
            // Only the flag for the label itself is checked; the flag for its children is read and
            // ignored.
            bool self = false, children = false;
            label->getInterceptsMouseClicks (self, children);
            EXPECT_EQ (self, clickable) << label->getText();
        }
}

TEST_F (PluginWindow, TheEnableSwitchesLieAboveTheSectionTitlesAndTheOverlaysAboveAll)
{
    // A child's index in this array gives its stacking: a later child is painted above and is
    // found first by getComponentAt.
    const auto& children = window.getChildren();
    // const_cast only because the array's indexOf takes a non-const pointer; nothing is changed
    // through it.
    auto place = [&children] (const juce::Component& c) { return children.indexOf (const_cast<juce::Component*> (&c)); };

    for (auto* title : window.sectionTitles)
    {
        EXPECT_GT (place (window.lfoEnableSwitch), place (*title));
        EXPECT_GT (place (window.envelopeEnableSwitch), place (*title));
    }
    // The LFO switch at x 196 to 216 overlaps the title background, which spans x 99 to 219, so it
    // must also lie above that background.
    EXPECT_GT (place (window.lfoEnableSwitch), place (window.lfoTitleBackground));

    // A point on the "LFO" title inside the enable switch goes to the switch.
    EXPECT_EQ (window.getComponentAt (window.lfoEnableSwitch.getBounds().getCentre()), &window.lfoEnableSwitch);
    // The loading overlay is the last child, so it covers every control when shown; at rest it is
    // hidden.
    EXPECT_EQ (children.getLast(), &window.loadingOverlay);
    EXPECT_FALSE (window.loadingOverlay.isVisible());
}

TEST_F (PluginWindow, HostAutomationShowsInEveryControlAfterOneRefreshTick)
{
    // The refresh runs as one of several timer IDs on the window, every 55 ms.
    ASSERT_TRUE (window.isTimerRunning (TarnwellPluginWindow::refreshTimer));
    EXPECT_EQ (window.getTimerInterval (TarnwellPluginWindow::refreshTimer), 55);

    // Every knob to a value it does not show yet, all at once, then one tick.
    for (auto* knob : window.knobs)
    {
        auto* p = knob->parameter;
        // Each target lies on the other side of 0.5 from the current value, so every knob must
        // move: 0.7 goes to 0.2 and 0.3 to 0.8.
        const float target = p->getValue() > 0.5f ? 0.2f : 0.8f;
        p->setValueNotifyingHost (target);
    }
    for (auto* button : window.switches)
        button->parameter->setValueNotifyingHost (button->getToggleState() ? 0.0f : 1.0f);
    // convertTo0to1 turns the wave index 7 into the normalised value the parameter stores; the box
    // must show shape 7 again after the tick.
    processor.lfoWave->setValueNotifyingHost (processor.lfoWave->convertTo0to1 (7.0f));
    // The box keeps its phase in radians: 0.25 of a turn gives 0.25 × 6.2831855 ≈ 1.5708.
    processor.lfoPhase->setValueNotifyingHost (0.25f);

    tick();

    for (auto* knob : window.knobs)
        EXPECT_NEAR (knob->getValue(), knob->parameter->getValue(), knob->getInterval() / 2 + 1.0e-6) << parameterName (knob->parameter);
    // The frequency knob shows the band itself.
    EXPECT_EQ (window.frequencyKnob.getFrameIndex(), juce::roundToInt (processor.filterFrequency->getValue() * 10.0f));
    for (auto* button : window.switches)
        EXPECT_EQ (button->getToggleState(), button->parameter->getValue() > 0.5f) << parameterName (button->parameter);
    EXPECT_EQ (window.lfoBox.shape.load(), 7);
    EXPECT_FLOAT_EQ (window.lfoBox.phase.load(), 0.25f * 6.2831855f);

    // The arc and the side labels follow the switches on the same tick.
    EXPECT_EQ (window.frequencyLabels[1].getText(), processor.mode->getValue() >= 0.5f ? processor.bandShortNamesMeasured[1]
                                                                                        : processor.bandShortNamesOriginal[1]);
    // The ON and OFF labels swap the active and inactive colours with the switch.
    const bool extraHP = processor.extraHP->getValue() >= 0.5f;
    EXPECT_EQ (window.extraHPOnLabel->findColour (juce::Label::textColourId), extraHP ? window.activeLabelColour : window.inactiveLabelColour);
    EXPECT_EQ (window.extraHPOffLabel->findColour (juce::Label::textColourId), extraHP ? window.inactiveLabelColour : window.activeLabelColour);
}

TEST_F (PluginWindow, SyncGivesTheSpeedKnobTheTempoStepsOnTheNextTick)
{
    // With sync off the speed knob is continuous (interval below 1e-6); with sync on its steps are
    // 0.04 apart, 25 steps over the normalised range, from the next tick on.
    processor.lfoSync->setValueNotifyingHost (0.0f);
    tick();
    EXPECT_LT (window.lfoSpeedKnob.getInterval(), 1.0e-6);

    processor.lfoSync->setValueNotifyingHost (1.0f);
    tick();
    EXPECT_DOUBLE_EQ (window.lfoSpeedKnob.getInterval(), 0.04);
}

TEST_F (PluginWindow, AKnobHeldByTheMouseIsNotMovedByAutomation)
{
    // While the mouse holds the knob, the refresh must leave its value alone; after release, one
    // tick catches up with the parameter.
    auto& knob = window.mixKnob;
    Mouse mouse (knob);
    mouse.press (knob.getLocalBounds().getCentre().toFloat());
    ASSERT_TRUE (knob.mouseHeld);
    const double held = knob.getValue();

    // A target on the far side of 0.5, so an overwrite by the tick could not go unseen.
    processor.mix->setValueNotifyingHost (held > 0.5 ? 0.1f : 0.9f);
    tick();
    EXPECT_EQ (knob.getValue(), held);

    mouse.release();
    tick();
    EXPECT_FLOAT_EQ ((float) knob.getValue(), processor.mix->getValue());
}

TEST_F (PluginWindow, GesturesReachTheHostAsBeginValueEnd)
{
    struct Case
    {
        const char* what;
        juce::AudioProcessorParameter* parameter;
        std::function<void()> act;
        // A negative value is a marker, not a real expectation.
        float expected;   // < 0: any value other than the one before
    };

    // A fresh Mouse for each click, pressed and released at the centre of the component.
    auto clickOn = [] (juce::Component& c) { Mouse (c).click (c.getLocalBounds().getCentre().toFloat()); };
    // Extra HP and Mode start at 0, so each click below has a fixed expected result.
    processor.extraHP->setValueNotifyingHost (0.0f);
    processor.mode->setValueNotifyingHost (0.0f);
    tick();

    // Band label i sets the frequency to i / 10: label 3 gives 0.3 and label "off" (index 0) gives
    // 0.0. A side label sets its switch to its own side even when the switch already stands there.
    const Case cases[] = {
        { "drag on the impedance knob", processor.filterImpedance, [&]
          {
              Mouse mouse (window.impedanceKnob);
              mouse.press (window.impedanceKnob.getLocalBounds().getCentre().toFloat());
              mouse.dragBy (0.0f, -40.0f);
              mouse.release();
          }, -1.0f },
        { "click on the Extra HP switch", processor.extraHP, [&] { clickOn (window.extraHPSwitch); }, 1.0f },
        { "click on the band label 3", processor.filterFrequency, [&] { clickOn (window.frequencyLabels[3]); }, 0.3f },
        { "click on the band label off", processor.filterFrequency, [&] { clickOn (window.frequencyLabels[0]); }, 0.0f },
        { "click on \" OFF\" beside Extra HP", processor.extraHP, [&] { clickOn (*window.extraHPOffLabel); }, 0.0f },
        { "click on \"ON \" beside Soft Clip", processor.softClip, [&] { clickOn (*window.softClipOnLabel); }, 1.0f },
        { "click on \"MEASURED \" beside Mode", processor.mode, [&] { clickOn (*window.modeMeasuredLabel); }, 1.0f },
        // Sent even when the switch already stands there.
        { "click on \"MEASURED \" again", processor.mode, [&] { clickOn (*window.modeMeasuredLabel); }, 1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const float before = c.parameter->getValue();
        // Records what the host hears from this parameter; "bve" means one begin, one value and
        // one end, so a drag that sends many values, or a click that sends none, fails.
        GestureRecorder host (*c.parameter);
        c.act();
        EXPECT_EQ (host.shape(), "bve");
        if (c.expected >= 0.0f)
            EXPECT_FLOAT_EQ (c.parameter->getValue(), c.expected);
        else
            EXPECT_NE (c.parameter->getValue(), before);
    }
}

TEST_F (PluginWindow, LockAllAndUnlockAllGiveTheLockListAndAPresetSkipsTheLockedParameters)
{
    // A preset that differs from the defaults in a knob and a switch.
    const auto preset = juce::File (korvo::SystemFolders::getDocumentsPath()).getChildFile ("Velmora/Presets/Tarnwell/Other.vlp");
    // Mix at 0.25 and Soft Clip flipped are saved into the preset, then both are moved away again,
    // so loading the preset visibly changes both unless they are locked.
    processor.mix->setValueNotifyingHost (0.25f);
    processor.softClip->setValueNotifyingHost (processor.softClip->getValue() > 0.5f ? 0.0f : 1.0f);
    ASSERT_TRUE (preset.getParentDirectory().createDirectory());
    processor.savePreset (preset);
    const float presetSoftClip = processor.softClip->getValue();
    processor.mix->setValueNotifyingHost (1.0f);
    processor.softClip->setValueNotifyingHost (1.0f - presetSoftClip);

    // "Lock All" from any control's menu: every knob and switch, in list order.
    window.extraHPSwitch.handleMenuResult (3);
    // The lock list reaches the processor through the message loop, so the test pumps messages
    // until the list has grown.
    ASSERT_TRUE (uitest::pumpUntil ([&] { return processor.getLockedParameters().size() > 1; }));
    // Knobs first in window.knobs order, then switches in window.switches order, Bypass among
    // them.
    EXPECT_EQ (processor.getLockedParameters().joinIntoString ("|"),
               "Filter Frequency|Filter Impedance|LFO Speed|LFO Amount|Envelope Attack|Envelope Release|Envelope Amount"
               "|Input|Mix|Output|Filter Magnetism|Filter Character|Filter Dynamics|Filter Artefacts"
               "|Bypass|LFO Sync|LFO Enable|Envelope Enable|Extra HP|Mode|Soft Clip");
    EXPECT_TRUE (window.mixKnob.lockIndicator.isVisible());
    EXPECT_TRUE (window.lfoBox.locked);
    // Bypass is locked too, but its padlock is never shown.
    EXPECT_FALSE (window.bypassSwitch.lockIndicator.isVisible());

    // With every parameter locked, loading the preset leaves both Mix and Soft Clip as they were.
    processor.loadPreset (preset);
    EXPECT_EQ (processor.mix->getValue(), 1.0f);
    EXPECT_EQ (processor.softClip->getValue(), 1.0f - presetSoftClip);

    // "Unlock All": only the bypass switch stays, and the preset now loads.
    window.mixKnob.handleMenuResult (4);
    ASSERT_TRUE (uitest::pumpUntil ([&] { return processor.getLockedParameters().size() == 1; }));
    EXPECT_EQ (processor.getLockedParameters(), juce::StringArray ("Bypass"));
    EXPECT_FALSE (window.mixKnob.lockIndicator.isVisible());
    EXPECT_FALSE (window.lfoBox.locked);

    // One knob locked on its own: the preset sets everything else.
    window.mixKnob.handleMenuResult (1);
    ASSERT_TRUE (uitest::pumpUntil ([&] { return processor.getLockedParameters().size() == 2; }));
    EXPECT_EQ (processor.getLockedParameters().joinIntoString ("|"), "Mix|Bypass");
    processor.loadPreset (preset);
    EXPECT_EQ (processor.mix->getValue(), 1.0f);
    EXPECT_EQ (processor.softClip->getValue(), presetSoftClip);
}

TEST (PluginWindowLocks, ALockListInTheStateIsShownByTheNextEditor)
{
    tarnwell::test::CleanMakerFolder clean;
    Tarnwell processor;
    // The list is set before the editor exists, so these checks show what the editor reads when it
    // is built.
    processor.setLockedParameters ({ "Filter Impedance", "Extra HP" });

    uitest::OpenEditor open (processor);
    auto& window = open.window();
    EXPECT_TRUE (window.impedanceKnob.locked);
    EXPECT_TRUE (window.impedanceKnob.lockIndicator.isVisible());
    EXPECT_TRUE (window.extraHPSwitch.locked);
    EXPECT_TRUE (window.extraHPSwitch.lockIndicator.isVisible());
    EXPECT_FALSE (window.mixKnob.locked);
    // A list without "Bypass" still leaves the bypass switch locked, and the LFO box unlocked.
    EXPECT_TRUE (window.bypassSwitch.locked);
    // The LFO box is locked in these tests only by "Lock All", not by a list that names other
    // controls.
    EXPECT_FALSE (window.lfoBox.locked);
}

namespace
{
    // A host's saved state of this processor, with the lock list and the current preset given.
    juce::MemoryBlock hostState (Tarnwell& processor, const juce::String& locks, const juce::String& preset)
    {
        // Starts from the processor's own state and overrides the lock list and the preset, then
        // packs it with copyXmlToBinary into the binary form setStateInformation reads, as a host
        // would hand it back.
        auto element = processor.createStateXml();
        element->setAttribute ("ParameterLock", locks);
        element->setAttribute ("Preset", preset);
        element->setAttribute ("Parameter", 1);
        juce::MemoryBlock state;
        juce::AudioProcessor::copyXmlToBinary (*element, state);
        return state;
    }

    void restore (Tarnwell& processor, const juce::MemoryBlock& state)
    {
        // The block size is cast to int for the JUCE call.
        processor.setStateInformation (state.getData(), (int) state.getSize());
    }

    // Every knob's and switch's name whose padlock the window shows; the bypass switch, never
    // shown with one, counts when it is locked.
    juce::StringArray padlocksShown (TarnwellPluginWindow& window)
    {
        // Each call also checks each control's indicator: a knob shows it exactly when locked, a
        // switch only when locked and lockable. The names come back in window order, knobs then
        // switches.
        juce::StringArray shown;
        for (auto* knob : window.knobs)
        {
            EXPECT_EQ (knob->lockIndicator.isVisible(), knob->locked) << parameterName (knob->parameter);
            if (knob->locked)
                shown.add (parameterName (knob->parameter));
        }
        for (auto* button : window.switches)
        {
            EXPECT_EQ (button->lockIndicator.isVisible(), button->locked && button->lockable) << parameterName (button->parameter);
            if (button->locked)
                shown.add (parameterName (button->parameter));
        }
        return shown;
    }

    juce::File presetNamed (const juce::String& name)
    {
        // The same folder the earlier lock test saves its preset in, under the documents path.
        return juce::File (korvo::SystemFolders::getDocumentsPath()).getChildFile ("Velmora/Presets/Tarnwell/" + name + ".vlp");
    }
}

TEST_F (PluginWindow, AStateRestoredWhileTheEditorIsOpenShowsItsLocksAndPresetOnTheNextRefresh)
{
    // Both presets are written to disk, so "Dark" exists as an item of the preset list.
    for (const auto* name : { "Bright", "Dark" })
    {
        ASSERT_TRUE (presetNamed (name).getParentDirectory().createDirectory());
        ASSERT_EQ (processor.savePreset (presetNamed (name)), "");
    }

    // The user's own lock, and a preset chosen in the browser, before the host steps back.
    window.impedanceKnob.handleMenuResult (1);
    ASSERT_TRUE (uitest::pumpUntil ([&] { return processor.getLockedParameterList() == "Filter Impedance|Bypass"; }));
    // Marks "Bright" as the browser's choice, so each restore must replace a name already shown.
    window.presetBox.showPresetName (presetNamed ("Bright").getFullPathName(), true);

    struct Case { const char* locks; juce::String preset; const char* shownLocks; const char* shownName; };
    // The shown lock order is the window's, not the state's: "Mix|Extra HP|Bypass" shows as
    // "Mix|Bypass|Extra HP". A preset path that does not exist on disk is still shown by its file
    // name, "Gone".
    const Case cases[] = {
        { "Mix|Extra HP|Bypass", presetNamed ("Dark").getFullPathName(), "Mix|Bypass|Extra HP", "Dark" },
        // A state from before any lock: the bypass switch stays locked all the same.
        { "", "Init", "Bypass", "Init" },
        { "Soft Clip|Filter Impedance", "/Elsewhere/Gone.vlp", "Filter Impedance|Bypass|Soft Clip", "Gone" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.locks);
        restore (processor, hostState (processor, c.locks, c.preset));
        // One refresh tick is enough to bring both the padlocks and the preset name up to date.
        tick();

        EXPECT_EQ (padlocksShown (window).joinIntoString ("|"), c.shownLocks);
        EXPECT_EQ (window.presetBox.getShownName(), c.shownName);
        if (c.preset == presetNamed ("Dark").getFullPathName())
        {
            EXPECT_EQ (window.presetBox.currentPresetPath(), c.preset) << "the restored preset is the current item of the list";
        }
    }

    // A lock the user sets now goes on top of the restored list, in the window's order.
    window.outputKnob.handleMenuResult (1);
    ASSERT_TRUE (uitest::pumpUntil ([&] { return processor.getLockedParameters().contains ("Output"); }));
    // After the third case the list is Filter Impedance, Soft Clip and Bypass; Output, a knob,
    // goes after Filter Impedance and ahead of every switch.
    EXPECT_EQ (processor.getLockedParameterList(), "Filter Impedance|Output|Bypass|Soft Clip");
}

TEST (PluginWindowLocks, ALockClickRightAfterARestoreStartsFromTheRestoredList)
{
    // The host restores, and the user's click reaches the window before its next refresh.
    struct Case
    {
        const char* what;
        std::function<void (TarnwellPluginWindow&)> click;
        const char* written;
    };
    const Case cases[] = {
        { "Lock on a knob", [] (TarnwellPluginWindow& w) { w.outputKnob.handleMenuResult (1); }, "Mix|Output|Bypass|Extra HP" },
        // Its padlock, still shown from before the restore, was already taken away by it.
        { "Unlock on the knob locked before", [] (TarnwellPluginWindow& w) { w.impedanceKnob.handleMenuResult (2); }, "Mix|Bypass|Extra HP" },
        // Its menu still offers "Lock", which the restore has done already.
        { "Lock on a switch the restore locked", [] (TarnwellPluginWindow& w) { w.extraHPSwitch.handleMenuResult (1); }, "Mix|Bypass|Extra HP" },
        { "Lock All", [] (TarnwellPluginWindow& w) { w.lfoBox.handleLockMenuResult (7); },
          "Filter Frequency|Filter Impedance|LFO Speed|LFO Amount|Envelope Attack|Envelope Release|Envelope Amount"
          "|Input|Mix|Output|Filter Magnetism|Filter Character|Filter Dynamics|Filter Artefacts"
          "|Bypass|LFO Sync|LFO Enable|Envelope Enable|Extra HP|Mode|Soft Clip" },
        { "Unlock All", [] (TarnwellPluginWindow& w) { w.mixKnob.handleMenuResult (4); }, "Bypass" },
    };

    // Each case builds its own folder, processor and editor, so no lock list carries over from the
    // case before.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        tarnwell::test::CleanMakerFolder clean;
        Tarnwell processor;
        uitest::OpenEditor open (processor);
        auto& window = open.window();
        window.impedanceKnob.handleMenuResult (1);
        ASSERT_TRUE (uitest::pumpUntil ([&] { return processor.getLockedParameterList() == "Filter Impedance|Bypass"; }));

        // No tick and no pump between restore and click: the window has not yet refreshed, so the
        // click's handler must start from the processor's restored list "Mix|Extra HP|Bypass", not
        // from the padlocks it still shows.
        restore (processor, hostState (processor, "Mix|Extra HP|Bypass", "Init"));
        c.click (window);
        ASSERT_TRUE (uitest::pumpUntil ([&] { return processor.getLockedParameterList() == c.written; }))
            << processor.getLockedParameterList();

        // The padlocks show what was written, and a save keeps it.
        EXPECT_EQ (padlocksShown (window).joinIntoString ("|"), c.written);
        juce::MemoryBlock saved;
        processor.getStateInformation (saved);
        // The saved state must carry the same lock string, so the result outlives the editor.
        EXPECT_EQ (juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize())->getStringAttribute ("ParameterLock"),
                   c.written);
    }
}

TEST (PluginWindowArc, TheArcLightsTheBandThatSoundsAndNamesTheVoicingsBands)
{
    tarnwell::test::CleanMakerFolder clean;
    // Two inputs, two outputs, 48 kHz, 256-sample blocks. LFO and envelope are off, so nothing
    // moves the band away from the one set.
    harness::Host host (2, 2, 48000.0, 256);
    auto& processor = *host.processor;
    host.prepare();
    host.set (processor.lfoEnable, 0.0f);
    host.set (processor.envelopeEnable, 0.0f);
    uitest::OpenEditor open (processor);
    auto& window = open.window();
    const harness::Channels quiet (2, std::vector<float> (4096, 0.0f));

    struct Case { int band; bool measured; };
    for (const auto c : { Case { 4, false }, Case { 10, true }, Case { 0, true }, Case { 1, false } })
    {
        SCOPED_TRACE (c.band);
        // Eleven choices, bands 0 to 10; the cases cover both ends and both voicings.
        host.setChoice (processor.filterFrequency, c.band, 11);
        host.set (processor.mode, c.measured ? 1.0f : 0.0f);
        // A block of silence makes the processor take up the band and voicing before the window
        // refreshes.
        host.process (quiet);
        window.timerCallback (TarnwellPluginWindow::refreshTimer);

        const auto& names = c.measured ? processor.bandShortNamesMeasured : processor.bandShortNamesOriginal;
        for (int i = 0; i < TarnwellPluginWindow::numFrequencyLabels; ++i)
        {
            const auto& label = window.frequencyLabels[(size_t) i];
            EXPECT_EQ (label.getText(), names[i]) << i;
            // Only the label at the sounding band's index is lit; every other label gets the
            // inactive colour.
            EXPECT_EQ (label.findColour (juce::Label::textColourId), i == c.band ? window.activeLabelColour : window.inactiveLabelColour) << i;
        }
    }
}

TEST_F (PluginWindow, APressOnTheWindowItselfSendsAnOpenValueEntryAway)
{
    // The entry bubble is a child of the window, not of the knob, so a press on the window itself
    // can reach it.
    window.mixKnob.openValueEntry();
    ASSERT_NE (window.mixKnob.valueEntryBubble, nullptr);
    EXPECT_EQ (window.mixKnob.valueEntryBubble->getParentComponent(), &window);

    // Below the titles, which let the press through to the window.
    window.mouseDown (uitest::pressAt (window, { 500.0f, 320.0f }));
    // The press starts the bubble's 100 ms timer rather than removing it at once; the test checks
    // only the timer.
    EXPECT_TRUE (window.mixKnob.valueEntryBubble->isTimerRunning());
    EXPECT_EQ (window.mixKnob.valueEntryBubble->getTimerInterval(), 100);
}
