/*
 * The plugin's main window. It builds the top bar (preset browser, save, delete, randomise,
 * notifications, options, bypass) and lays out the knobs, switches, LFO box and labels from the
 * processor's image bank. User moves arrive through the slider, button, change and action listener
 * callbacks and go to the parameters, mostly as host-notified gestures. A refresh timer pulls
 * parameter values, restored states and the engine's position back into the controls. Padlock
 * state is shared with the processor as a list of parameter names tied to a restore count, so a
 * state the host restores and the user's lock changes do not overwrite each other. A graphics
 * update reruns buildTopBar and layoutControls, which clear and refill the control lists.
 */
#include "ui/window/TarnwellPluginWindow.h"

#include "processor/Tarnwell.h"
#include "ui/controls/ActionMessages.h"
#include "ui/editor/TarnwellEditor.h"
#include "ui/images/SharedData.h"
#include "ui/lookandfeel/KorvoLookAndFeel.h"
#include "ui/window/NotificationBell.h"
#include "ui/window/ParameterRandomiser.h"
#include "ui/window/PresetDeletion.h"
#include "ui/window/PresetSaving.h"
#include "ui/window/SocialMenu.h"

#include "BinaryData.h"

namespace
{
    // 2π in single precision: the LFO phase parameter's 0 to 1 is scaled by it for the LFO box,
    // and divided by it on the way back.
    constexpr float twoPi = 6.2831855f;
    // Interval in milliseconds of the loading overlay's timer while a graphics update runs.
    constexpr int loadingDotsMs = 350;

    // The top-bar pictures in pairs, dark (normal) then light (on or pressed).
    enum TopBarPair { prevPair, nextPair, savePair, deletePair, randomPair, bellPair, optionsPair, bypassPair };

    // The frequency arc around the frequency knob: offsets from the knob's position and widths.
    constexpr int arcDx[] = { -24, -15, 1, 24, 48, 73, 99, 123, 144, 160, 171 };
    // layoutControls reads the three arrays with the same index i, one entry per frequency label,
    // so each needs numFrequencyLabels entries.
    constexpr int arcDy[] = { 51, 30, 9, -6, -15, -17, -15, -6, 9, 30, 51 };
    constexpr int arcWidth[] = { 30, 32, 30, 30, 30, 30, 30, 32, 32, 34, 34 };

    // The image bank's pictures by index.
    enum BankPicture { frequencyStrip = 1, largeStrip, mediumStrip, smallStrip, switchOn, switchOff,
                       // Index 0 of the bank is the background (buildTopBar takes it), hence the
                       // start at 1. The screws lie one after another from firstScrew, read as
                       // firstScrew + i.
                       powerOn, powerOff, syncOn, syncOff, firstScrew };

    // The knob filmstrips hold 129 frames; the frequency strip has one frame per band position, as
    // many as the 11 arc labels.
    constexpr int knobFrames = 129;
    constexpr int frequencyFrames = 11;

    // Begin, set and end together, so a host records a switch flip, a label click or an LFO box
    // change as one edit.
    void gesture (juce::AudioProcessorParameter& parameter, float normalisedValue)
    {
        parameter.beginChangeGesture();
        parameter.setValueNotifyingHost (normalisedValue);
        parameter.endChangeGesture();
    }

    // A choice index as the parameter's normalised value: k / (number of choices - 1).
    float choiceValue (const juce::RangedAudioParameter& parameter, float index)
    {
        // Snapping first turns any index into a legal one. For a parameter with five choices,
        // index 2 gives 2 / 4 = 0.5.
        const auto& range = parameter.getNormalisableRange();
        return range.convertTo0to1 (range.snapToLegalValue (index));
    }

    juce::Rectangle<int> titleUnder (const juce::Component& c, int extra = 15)
    {
        // A 16-pixel strip right below the component, wider by extra on each side. For a 60-wide
        // knob at x 100 and the default 15, it spans x 85 to 175.
        return { c.getX() - extra, c.getBottom(), c.getWidth() + 2 * extra, 16 };
    }
}

TarnwellPluginWindow::TarnwellPluginWindow (Tarnwell& processorToUse, TarnwellEditor& editorToUse)
    : processor (processorToUse),
      editor (editorToUse)
{
    // 1. Members.
    loadingOverlay.setAlwaysOnTop (true);

    // buildTopBar sets these colours again on each build. The boxes only draw, so clicks pass
    // through them to the buttons above.
    for (auto* box : { &presetTopBox, &rightTopBox })
    {
        box->cornerSize = 3;
        box->fillColour = juce::Colour (0xff1f2020);
        box->outlineColour = juce::Colour (0xff000000);
        box->lowerEdgeColour = juce::Colour (0xff1f2122);
        box->setInterceptsMouseClicks (false, false);
    }

    // The badge lies over the bell's corner and lets clicks through to the bell.
    notificationBadge.setInterceptsMouseClicks (false, false);

    lfoBoxBack.cornerSize = 3;
    lfoBoxBack.fillColour = juce::Colour (0xff1f2020);
    lfoBoxFront.cornerSize = 3;
    lfoBoxFront.outlineColour = juce::Colour (0xff000000);
    lfoBoxFront.lowerEdgeColour = juce::Colour (0xff1f2122);

    // These only draw fixed shapes, so caching them as images spares repaints when the controls
    // above them change.
    for (auto* c : std::initializer_list<juce::Component*> { &lfoBoxBack, &lfoBoxFront, &lfoTitleBackground, &envTitleBackground })
    {
        c->setInterceptsMouseClicks (false, false);
        c->setBufferedToImage (true);
    }

    // Seeded per window, so the Randomizer's draws differ from one session to the next.
    random.setSeedRandomly();

    // 2. Painting through OpenGL when the user asked for it. The window has no parent yet, so
    // the context goes on the window itself; the Options menu moves it later.
    openGLContext.setRenderer (this);
    openGLContext.setMultisamplingEnabled (true);
    if (settings.getGlobalBool ("VL-AccelerateGUI", false))
        openGLContext.attachTo (*getTopLevelComponent());

    // 3. to 5. The count is taken before what it counts: a state restored while the window
    // is being built is taken in again on the first refresh.
    shownRestoreCount = processor.getRestoreCount();
    setSize (designWidth, designHeight);
    setOpaque (true);

    // The order matters. The top bar takes its pictures from topBarImages; layoutControls fills
    // the lists that buildTopBar has just cleared; and the options menu is built once here, so its
    // hooks exist before the first showing.
    loadButtonImages();
    buildTopBar();
    layoutControls();
    buildOptionsMenu();

    socialMenu.setLookAndFeel (processor.lookAndFeel.get());
    optionsMenu.setLookAndFeel (processor.lookAndFeel.get());

    // 6. The refresh tick.
    startTimer (refreshTimer, processor.uiRefreshInterval);

    // 7. The overlays, hidden, above everything so far; the loading overlay always on top.
    for (auto* overlay : std::initializer_list<juce::Component*> { &aboutWindow, &notificationWindow, &loadingOverlay })
    {
        // addChildComponent keeps each overlay hidden. Being added after every control, they stack
        // above them and take the full window size at their current position.
        addChildComponent (*overlay);
        overlay->setBounds (overlay->getX(), overlay->getY(), getWidth(), getHeight());
    }

    // 8.
    setLookAndFeel (processor.lookAndFeel.get());
}

TarnwellPluginWindow::~TarnwellPluginWindow()
{
    // Stopped first, so no refresh tick reads controls while the window is taken apart.
    stopTimer (refreshTimer);

    // Before any component goes: the context must not paint a window that is being taken apart.
    openGLContext.detach();

    // Every component that was given the processor's look-and-feel lets go of it before the
    // window's members go.
    setLookAndFeel (nullptr);
    socialMenu.setLookAndFeel (nullptr);
    optionsMenu.setLookAndFeel (nullptr);
    lfoBox.shapeMenu.setLookAndFeel (nullptr);
    lfoBox.lockMenu.setLookAndFeel (nullptr);
    // Closes any menu still open, since its items call this window.
    juce::PopupMenu::dismissAllActiveMenus();

    // Destroying the chooser drops its callback and the DialogStart copy captured in it. When that
    // is the last copy, a folder made for the dialog goes again if it is still empty.
    fileChooser.reset();
}

//==============================================================================
void TarnwellPluginWindow::loadButtonImages()
{
    // In TopBarPair order, dark at 2k and light at 2k + 1; setUpTopBarButton and the bypass switch
    // read them by that rule.
    const std::pair<const char*, int> pictures[numTopBarImages] = {
        { BinaryData::PrevDark_png, BinaryData::PrevDark_pngSize },       { BinaryData::PrevLight_png, BinaryData::PrevLight_pngSize },
        { BinaryData::NextDark_png, BinaryData::NextDark_pngSize },       { BinaryData::NextLight_png, BinaryData::NextLight_pngSize },
        { BinaryData::SaveDark_png, BinaryData::SaveDark_pngSize },       { BinaryData::SaveLight_png, BinaryData::SaveLight_pngSize },
        { BinaryData::DeleteDark_png, BinaryData::DeleteDark_pngSize },   { BinaryData::DeleteLight_png, BinaryData::DeleteLight_pngSize },
        { BinaryData::RandomDark_png, BinaryData::RandomDark_pngSize },   { BinaryData::RandomLight_png, BinaryData::RandomLight_pngSize },
        { BinaryData::BellDark_png, BinaryData::BellDark_pngSize },       { BinaryData::BellLight_png, BinaryData::BellLight_pngSize },
        { BinaryData::OptionsDark_png, BinaryData::OptionsDark_pngSize }, { BinaryData::OptionsLight_png, BinaryData::OptionsLight_pngSize },
        { BinaryData::BypassDark_png, BinaryData::BypassDark_pngSize },   { BinaryData::BypassLight_png, BinaryData::BypassLight_pngSize },
    };

    // ImageCache keeps the decoded images, so a graphics rebuild does not decode them again.
    for (size_t i = 0; i < topBarImages.size(); ++i)
        topBarImages[i] = juce::ImageCache::getFromMemory (pictures[i].first, pictures[i].second);
}

void TarnwellPluginWindow::setUpTopBarButton (korvo::KorvoButton& button, int picturePair, int x, int y,
                                              const char* title, std::function<void()> onClick)
{
    addAndMakeVisible (button);
    // For savePair (2), the dark picture is image 4 and the light one is image 5.
    button.configureTopBarButton (topBarImages[(size_t) (2 * picturePair)], topBarImages[(size_t) (2 * picturePair + 1)],
                                  x, y, this);
    button.setImageScale (2);
    button.setTitle (title);
    button.onClick = std::move (onClick);
}

void TarnwellPluginWindow::buildTopBar()
{
    // buildTopBar runs again on each graphics update; without clearing, each control would be
    // listed twice and synced, locked and randomised twice.
    knobs.clear();
    switches.clear();
    comboBoxes.clear();

    auto* lookAndFeel = processor.lookAndFeel.get();

    background.setImage (processor.sharedData->getImage (0));
    background.setBounds (0, 0, designWidth, designHeight);
    background.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (background);

    // Made anew on each build. It is null when the SVG data cannot be read, and then the window
    // shows no logo.
    logo = juce::Drawable::createFromImageData (BinaryData::ProductLogo_svg, BinaryData::ProductLogo_svgSize);
    if (logo != nullptr)
    {
        addAndMakeVisible (*logo);
        logo->setTransformToFit ({ 7.0f, 5.0f, 35.0f, 35.0f }, juce::RectanglePlacement::centred);
        // The logo's black parts take the same colour as the name label's text.
        logo->replaceColour (juce::Colours::black, juce::Colour (0xffd2d2d2));
    }

    addAndMakeVisible (nameLabel);
    nameLabel.setName ("pluginName");
    nameLabel.setBounds (39, 0, 150, 46);
    nameLabel.setJustificationType (juce::Justification::centredLeft);
    nameLabel.setInterceptsMouseClicks (false, false);
    nameLabel.setText (processor.getName().toUpperCase(), juce::dontSendNotification);
    nameLabel.setColour (juce::Label::textColourId, juce::Colour (0xffd2d2d2));

    addAndMakeVisible (logoArea);
    // The clickable area covers the logo and the name: the 150-wide label plus 35, so 185 pixels.
    logoArea.setBounds (0, 0, nameLabel.getWidth() + 35, 46);
    logoArea.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    logoArea.onClick = [this] { showSocialMenu(); };

    for (auto* box : { &presetTopBox, &rightTopBox })
    {
        box->fillColour = juce::Colour (0xff232323);
        box->outlineColour = juce::Colour (0xff0a0a0b);
        box->lowerEdgeColour = juce::Colour (0xff333535).withAlpha (0.7f);
    }

    // The preset panel stands in the middle of the window.
    const int c = (designWidth - 322) / 2;
    addAndMakeVisible (presetTopBox);
    presetTopBox.setBounds (c - 1, 8, 322, 29);
    presetTopBox.repaint();

    // Prev and Next share x c + 1 and stack at y 9 and 23. The preset box starts at Next's right
    // edge.
    setUpTopBarButton (prevButton, prevPair, c + 1, 9, "Prev Preset", [this] { selectPreviousPreset(); });
    setUpTopBarButton (nextButton, nextPair, c + 1, 23, "Next Preset", [this] { presetBox.nextPreset(); });

    addAndMakeVisible (presetBox);
    presetBox.setBounds (nextButton.getRight(), 9, 202, 25);
    presetBox.setTitle ("Preset Box");
    presetBox.addChangeListener (this);
    presetBox.applyLookAndFeel (lookAndFeel);
    // Shows the processor's preset at build time; later restores reach the box through
    // followRestoredState.
    presetBox.showPresetName (processor.getCurrentPresetFile().getFullPathName(), true);

    const int boxRight = presetBox.getRight();
    // Save, Delete and the Randomizer stand 32 pixels apart, right of the preset box.
    setUpTopBarButton (saveButton, savePair, boxRight + 1, 9, "Save Preset", [this] { savePresetAs(); });
    setUpTopBarButton (deleteButton, deletePair, boxRight + 33, 9, "Delete Preset", [this] { deleteCurrentPreset(); });
    setUpTopBarButton (randomButton, randomPair, boxRight + 65, 9, "Randomizer", [this] { randomizeParameters(); });

    addAndMakeVisible (rightTopBox);
    rightTopBox.setBounds (889, 8, 92, 29);
    rightTopBox.repaint();

    setUpTopBarButton (bellButton, bellPair, 894, 12, "Notifications", [this] { showNotifications(); });
    // A click toggles it, but the refresh tick then sets its state from the notification window's
    // visibility, so it shows lit only while that window is open.
    bellButton.setClickingTogglesState (true);

    addAndMakeVisible (notificationBadge);
    notificationBadge.setBounds (bellButton.getX() + 12, bellButton.getY() - 3, 11, 16);
    notificationBadge.count = processor.notifications.getUnreadFlag();
    notificationBadge.repaint();
    // The notification window is anchored near the bell's centre, taken from the bell's position.
    notificationWindow.setAnchor (bellButton.getX() + 19, bellButton.getY() + 3);

    setUpTopBarButton (optionsButton, optionsPair, 924, 12, "Options", [this] { showOptionsMenu(); });

    // The bypass switch: never locked by the user, always in the lock list, never randomised.
    switches.add (&bypassSwitch);
    addAndMakeVisible (bypassSwitch);
    bypassSwitch.configureParameterSwitch (processor.bypass, topBarImages[2 * bypassPair], topBarImages[2 * bypassPair + 1], 954, 12);
    bypassSwitch.addListener (this);
    bypassSwitch.setImageScale (2);
    // Not lockable by the user and locked: showLockList and the lock-all handler keep it locked,
    // and the Randomizer, which skips locked switches, never flips it.
    bypassSwitch.lockable = false;
    bypassSwitch.locked = true;

    socialMenu.clear();
    // Cleared first, so a rebuild does not add the items twice.
    fillSocialMenu();
}

//==============================================================================
void TarnwellPluginWindow::placeKnob (korvo::KorvoKnob& knob, juce::AudioProcessorParameter* parameter,
                                      const juce::Image& filmstrip, int frames, int x, int y)
{
    // The knobs list drives syncing, locks, the Randomizer and the left-handed flag. Its order is
    // the order of these placeKnob calls.
    knobs.add (&knob);
    addAndMakeVisible (knob);
    knob.configure (parameter, filmstrip, frames, x, y);
}

void TarnwellPluginWindow::placeSwitch (korvo::KorvoButton& button, juce::AudioProcessorParameter* parameter,
                                        const juce::Image& off, const juce::Image& on, int x, int y, bool addNow)
{
    // Configured before it joins the window: its padlock then stays its own child until the
    // switches are drawn at half size, and joins the window above the knobs' padlocks.
    switches.add (&button);
    button.configureParameterSwitch (parameter, off, on, x, y);
    // addNow is false for the two enable switches; layoutControls adds them at its end, above the
    // section titles.
    if (addNow)
        addAndMakeVisible (button);
}

void TarnwellPluginWindow::layoutControls()
{
    const auto images = processor.sharedData->getImages();
    auto* lookAndFeel = processor.lookAndFeel.get();

    // 1. to 3. The frequency knob, its arc of band names, and their texts.
    placeKnob (frequencyKnob, processor.filterFrequency, images[frequencyStrip], frequencyFrames, 330, 85);
    // The frame is picked from the parameter's choice index, not from the slider position.
    frequencyKnob.frameFromChoiceIndex = true;
    frequencyKnob.choiceParameter = processor.filterFrequency;
    frequencyKnob.repaint();

    // One label per arc position, placed by the offset arrays. Clicking label i selects band i.
    for (int i = 0; i < numFrequencyLabels; ++i)
    {
        auto& label = frequencyLabels[(size_t) i];
        addAndMakeVisible (label);
        label.setBounds (frequencyKnob.getX() + arcDx[i], frequencyKnob.getY() + arcDy[i], arcWidth[i], 20);
        label.setJustificationType (juce::Justification::centred);
        label.setFont (juce::Font (14.0f, juce::Font::plain).withHorizontalScale (1.1f));
        label.onClick = [this, i] { selectBand (i); };
    }

    // It rewrites texts and colours only when the mode or position differs from what is shown.
    updateFrequencyLabels();

    // 4. The other controls, in the order they are stacked.
    placeKnob (impedanceKnob, processor.filterImpedance, images[largeStrip], knobFrames, frequencyKnob.getX() + 170, 200);

    placeKnob (lfoSpeedKnob, processor.lfoSpeed, images[mediumStrip], knobFrames, 35, 82);
    // A value of 0.5 or more counts as synced.
    syncShown = processor.lfoSync->getValue() >= 0.5f;
    // When synced, the speed snaps in steps of 0.04, which is 25 steps across the range. When
    // free, it snaps one parameter step at a time: with 100 steps the interval is 0.01.
    lfoSpeedKnob.setRange (0.0, 1.0, syncShown ? 0.04 : 1.0 / processor.lfoSpeed->getNumSteps());

    placeSwitch (lfoSyncSwitch, processor.lfoSync, images[syncOff], images[syncOn],
                 lfoSpeedKnob.getX() - 21, lfoSpeedKnob.getY() + 7, true);
    placeKnob (lfoAmountKnob, processor.lfoAmount, images[mediumStrip], knobFrames, lfoSpeedKnob.getX() + 85, lfoSpeedKnob.getY());

    addAndMakeVisible (lfoBoxBack);
    lfoBoxBack.setBounds (lfoAmountKnob.getX() + 88, lfoAmountKnob.getY() + 16, 71, 49);
    lfoBoxBack.fillColour = juce::Colour (0xff18191a);
    lfoBoxBack.repaint();

    addAndMakeVisible (lfoBox);
    // The LFO box overhangs its backing by 6 pixels on each side, 3 above and 2 below.
    lfoBox.setBounds (lfoBoxBack.getX() - 6, lfoBoxBack.getY() - 3, lfoBoxBack.getWidth() + 12, lfoBoxBack.getHeight() + 5);
    lfoBox.addChangeListener (this);
    lfoBox.addActionListener (this);
    lfoBox.setColour (0, 0x00000000);
    lfoBox.setColour (1, 0x00000000);
    lfoBox.setColour (2, 0xff537059);
    lfoBox.setColour (3, juce::Colour (0xff537059).withAlpha (0.8f).getARGB());
    // The same test as the refresh tick: while the box's own timer runs, the window does not write
    // shape and phase over it.
    if (! lfoBox.isTimerRunning())
    {
        lfoBox.setShape (processor.lfoWave->getIndex());
        // The phase parameter's 0 to 1 becomes radians: 0.25 gives π/2.
        lfoBox.setPhase (processor.lfoPhase->getValue() * twoPi);
        lfoBox.renderWaveform();
        lfoBox.repaint();
    }
    lfoBox.phaseParameter = processor.lfoPhase;
    lfoBox.shapeMenu.setLookAndFeel (lookAndFeel);
    lfoBox.lockMenu.setLookAndFeel (lookAndFeel);
    lfoBox.lockable = true;

    // Added after the LFO box so its outline draws above the waveform. It takes no clicks, so the
    // box below still gets them.
    addAndMakeVisible (lfoBoxFront);
    lfoBoxFront.setBounds (lfoBoxBack.getBounds());
    lfoBoxFront.outlineColour = juce::Colour (0xff000000);
    lfoBoxFront.lowerEdgeColour = juce::Colour (0xff000000).withAlpha (0.01f);
    lfoBoxFront.repaint();

    placeSwitch (lfoEnableSwitch, processor.lfoEnable, images[powerOff], images[powerOn],
                 lfoAmountKnob.getX() + 76, lfoAmountKnob.getY() - 26, false);

    placeKnob (envelopeAttackKnob, processor.envelopeAttack, images[mediumStrip], knobFrames,
               lfoSpeedKnob.getX(), lfoSpeedKnob.getY() + 136);
    placeKnob (envelopeReleaseKnob, processor.envelopeRelease, images[mediumStrip], knobFrames,
               envelopeAttackKnob.getX() + 85, envelopeAttackKnob.getY());
    placeKnob (envelopeAmountKnob, processor.envelopeAmount, images[mediumStrip], knobFrames,
               envelopeReleaseKnob.getX() + 85, envelopeAttackKnob.getY());
    placeSwitch (envelopeEnableSwitch, processor.envelopeEnable, images[powerOff], images[powerOn],
                 envelopeReleaseKnob.getX() + 76, envelopeReleaseKnob.getY() - 26, false);

    placeKnob (inputKnob, processor.input, images[largeStrip], knobFrames, 644, 52);
    placeKnob (mixKnob, processor.mix, images[largeStrip], knobFrames, inputKnob.getX() + 105, inputKnob.getY());
    placeKnob (outputKnob, processor.output, images[largeStrip], knobFrames, mixKnob.getX() + 105, inputKnob.getY());

    addAndMakeVisible (filterPanel);
    filterPanel.setBounds (625, 168, 342, 149);
    filterPanel.cornerSize = 8;
    filterPanel.fillColour = juce::Colour (0xff1d1e1e);
    filterPanel.outlineColour = juce::Colour (0xff161616);
    filterPanel.lowerEdgeColour = juce::Colour (0xff1f2020).withAlpha (0.4f);
    filterPanel.repaint();

    const auto panel = filterPanel.getBounds();
    const juce::Point<int> screwPlaces[] = { { panel.getX() + 3, panel.getY() + 3 }, { panel.getRight() - 15, panel.getY() + 3 },
                                             { panel.getX() + 3, panel.getBottom() - 15 }, { panel.getRight() - 15, panel.getBottom() - 15 } };
    // Each screw sits 3 pixels in from a corner of the panel. It is 12 pixels wide, hence right or
    // bottom minus 15.
    for (size_t i = 0; i < screws.size(); ++i)
    {
        addAndMakeVisible (screws[i]);
        // Screw i uses bank picture firstScrew + i, so the bank holds one picture per screw.
        screws[i].setImage (images[(size_t) firstScrew + i]);
        screws[i].setBounds (screwPlaces[i].x, screwPlaces[i].y, 12, 12);
        screws[i].setInterceptsMouseClicks (false, false);
    }

    placeSwitch (extraHPSwitch, processor.extraHP, images[switchOff], images[switchOn],
                 inputKnob.getX() + 27, inputKnob.getY() + 137, true);
    placeSwitch (modeSwitch, processor.mode, images[switchOff], images[switchOn],
                 mixKnob.getX() + 27, extraHPSwitch.getY(), true);
    placeSwitch (softClipSwitch, processor.softClip, images[switchOff], images[switchOn],
                 outputKnob.getX() + 27, extraHPSwitch.getY(), true);

    placeKnob (magnetismKnob, processor.filterMagnetism, images[smallStrip], knobFrames, inputKnob.getX() + 5, modeSwitch.getY() + 48);
    placeKnob (characterKnob, processor.filterCharacter, images[smallStrip], knobFrames, magnetismKnob.getX() + 81, magnetismKnob.getY());
    placeKnob (dynamicsKnob, processor.filterDynamics, images[smallStrip], knobFrames, characterKnob.getX() + 81, magnetismKnob.getY());
    placeKnob (artefactsKnob, processor.filterArtefacts, images[smallStrip], knobFrames, dynamicsKnob.getX() + 81, magnetismKnob.getY());

    // 5. to 8.
    applyKnobSettings();

    // Runs after every switch is placed, so the later-added enable switches get their listeners
    // too.
    for (auto* button : switches)
    {
        button->addListeners (this, this);
        button->setImageScale (2);
    }

    // Taken from the processor, so a rebuild keeps the user's choice; the Options hook changes the
    // flag on live controls.
    for (auto* knob : knobs)
        knob->leftHandedMouse = processor.leftHandedMouse;
    for (auto* button : switches)
        button->leftHandedMouse = processor.leftHandedMouse;

    // Runs once the lists are full, so every listed control gets its padlock.
    restoreLocksFromList();

    // 9. to 12. The labels, made anew.
    makeLabels();
    // Only the side labels take clicks.
    styleLabels (sectionTitles, juce::Font (14.0f, juce::Font::bold), false);
    styleLabels (knobTitles, juce::Font (14.0f, juce::Font::bold), false);
    styleLabels (switchTitles, juce::Font (13.0f, juce::Font::bold), false);
    styleLabels (sideLabels, juce::Font (10.5f, juce::Font::plain), true);

    // -1 matches neither 0 nor 1, so updateSwitchLabels colours every pair of freshly made labels.
    shownExtraHP = shownSoftClip = shownModeSides = -1;
    updateSwitchLabels();

    // 13. The enable switches lie over the section titles and take their clicks.
    addAndMakeVisible (lfoEnableSwitch);
    addAndMakeVisible (envelopeEnableSwitch);

    // Runs last, after every label and padlock has been added.
    keepOverlaysOnTop();
}

void TarnwellPluginWindow::applyKnobSettings()
{
    for (auto* knob : knobs)
    {
        if (knob == &frequencyKnob)
        {
            // The frequency knob gets its own popup settings and no value editing. The other knobs
            // hide their value label and pop up inside this window.
            knob->popupMode = 4;
            knob->editValueEnabled = false;
            knob->popupParent = nullptr;
        }
        else
        {
            knob->popupMode = 2;
            knob->valueLabel.setVisible (false);
            knob->popupDistance = 10;
            knob->popupArrowLength = -1;
            knob->popupParent = this;
        }

        knob->popupPlacement = 2;
        knob->popupAlpha = 0.95f;
        knob->imageScale = 2;
        knob->bubbleOffsetX = 0.0f;
        knob->bubbleOffsetY = -5.0f;

        knob->addListener (this);
        knob->addActionListener (this);
        // Applied again at the knob's own position once its other settings are in place.
        knob->setKnobBounds (knob->getX(), knob->getY(), 0.0f, 0.0f, 0.0f);
        // The padlock is placed once the knob's bounds are final.
        knob->lockIndicator.placeOver (*knob);
    }
}

void TarnwellPluginWindow::restoreLocksFromList()
{
    // Takes the processor's list as it stands at build time.
    showLockList (processor.getLockedParameters());
}

void TarnwellPluginWindow::showLockList (const juce::StringArray& names)
{
    // Names are compared at up to 50 characters, the length rebuildLockedParameterList writes, so
    // the two must stay the same.
    auto listed = [&names] (juce::AudioProcessorParameter* parameter)
    {
        return parameter != nullptr && names.contains (parameter->getName (50));
    };

    // A lock the user changed whose message has not reached the window yet stays as the user set it.
    auto changedByUser = [this] (juce::AudioProcessorParameter* parameter, bool locked)
    {
        // shownLocks is the list last shown or written. A padlock that differs from it was changed
        // by the user since: "Mix" locked but missing from shownLocks keeps the user's lock.
        return parameter != nullptr && locked != shownLocks.contains (parameter->getName (50));
    };

    // A knob that is not lockable always takes the list's value; a lockable one keeps a change the
    // user made.
    for (auto* knob : knobs)
        if (knob->parameter != nullptr && ! (knob->lockable && changedByUser (knob->parameter, knob->locked)))
            knob->setLocked (listed (knob->parameter));

    // A switch the user cannot lock ("Bypass") stays locked whatever the list holds.
    for (auto* button : switches)
    {
        if (button->parameter == nullptr || ! button->lockable || changedByUser (button->parameter, button->locked))
            continue;

        button->locked = listed (button->parameter);
        button->lockIndicator.setVisible (button->locked);
    }

    for (auto* box : comboBoxes)
    {
        if (! box->lockable || box->choiceParameter == nullptr || changedByUser (box->choiceParameter, box->locked))
            continue;

        // For combo boxes, the lock against randomising follows the padlock too.
        box->locked = box->randomLocked = listed (box->choiceParameter);
        box->lockIndicator.setVisible (box->locked);
    }

    // The new baseline for the next comparison.
    shownLocks = names;
}

void TarnwellPluginWindow::followRestoredState()
{
    // An unchanged count means no restore since the last one shown.
    if (processor.getRestoreCount() == shownRestoreCount)
        return;

    // Taken in one piece, so the padlocks and the preset's name come from the same restore.
    const auto state = processor.getInterfaceState();
    // The count comes from the same snapshot as the list and name, so the next write is checked
    // against this restore.
    shownRestoreCount = state.restoreCount;
    showLockList (state.lockedParameters);
    presetBox.showPresetName (state.presetFile.getFullPathName(), true);
}

void TarnwellPluginWindow::makeLabels()
{
    // Reset before clearing, because clear deletes the labels they point to. updateSwitchLabels
    // returns early while extraHPOffLabel is null.
    extraHPOffLabel = extraHPOnLabel = softClipOffLabel = softClipOnLabel = modeOriginalLabel = modeMeasuredLabel = nullptr;
    knobTitles.clear();
    sectionTitles.clear();
    switchTitles.clear();
    sideLabels.clear();

    auto make = [] (juce::OwnedArray<KorvoLabel>& list, const char* text, juce::Rectangle<int> bounds) -> KorvoLabel&
    {
        // The OwnedArray owns the label; the text goes in as the label's text, with an empty name.
        auto* label = list.add (new KorvoLabel ({}, text));
        label->setBounds (bounds);
        return *label;
    };

    auto sectionTitle = [this, &make] (const char* text, const korvo::KorvoKnob& knob, LabelBackground& backdrop)
    {
        // A 120-wide title centred over the knob, 28 pixels above it.
        const auto& title = make (sectionTitles, text, { knob.getX() + knob.getWidth() / 2 - 60, knob.getY() - 28, 120, 24 });
        addAndMakeVisible (backdrop);
        // The backdrop is one pixel taller than its title.
        backdrop.setBounds (title.getBounds().withHeight (title.getHeight() + 1));
    };

    auto switchTitle = [&make, this] (const char* text, const korvo::KorvoButton& s)
    {
        make (switchTitles, text, { s.getX() - 15, s.getBottom() + 4, s.getWidth() + 30, 12 });
    };

    // The side labels stand above their switch, left and right, each as wide as the switch and 20 more.
    auto sideLabel = [this, &make] (const char* text, const korvo::KorvoButton& s, int dx, juce::AudioProcessorParameter& parameter,
                                    bool on) -> KorvoLabel*
    {
        auto& label = make (sideLabels, text, { s.getX() + dx, s.getY() - 12, s.getWidth() + 20, 12 });
        // OFF sets the parameter to 0 and ON sets it to 1, each as a gesture.
        label.onClick = [this, &parameter, on] { setFromSideLabel (parameter, on); };
        return &label;
    };

    make (knobTitles, "CUTOFF", titleUnder (frequencyKnob));
    make (knobTitles, "IMPEDANCE", titleUnder (impedanceKnob));
    make (knobTitles, "CHARACTER", titleUnder (characterKnob));
    make (knobTitles, "ARTEFACTS", titleUnder (artefactsKnob));
    make (knobTitles, "MAGNETISM", titleUnder (magnetismKnob, 20));
    make (knobTitles, "DYNAMICS", titleUnder (dynamicsKnob));
    make (knobTitles, "INPUT", titleUnder (inputKnob));
    make (knobTitles, "MIX", titleUnder (mixKnob));
    make (knobTitles, "OUTPUT", titleUnder (outputKnob));
    sectionTitle ("LFO", lfoAmountKnob, lfoTitleBackground);
    make (knobTitles, "SPEED", titleUnder (lfoSpeedKnob));
    make (knobTitles, "AMOUNT", titleUnder (lfoAmountKnob));
    sectionTitle ("ENV", envelopeReleaseKnob, envTitleBackground);
    make (knobTitles, "ATTACK", titleUnder (envelopeAttackKnob));
    make (knobTitles, "RELEASE", titleUnder (envelopeReleaseKnob));
    make (knobTitles, "AMOUNT", titleUnder (envelopeAmountKnob));
    // WAVE sits 12 pixels below the LFO box, not right at its bottom like the other titles.
    make (knobTitles, "WAVE", titleUnder (lfoBox).withY (lfoBox.getBottom() + 12));

    switchTitle ("EXTRA HP", extraHPSwitch);
    // The side labels are w + 20 wide for a switch of width w at x. For w = 40, OFF spans x - 30
    // to x + 30 and ON spans x + 10 to x + 70.
    extraHPOffLabel = sideLabel (" OFF", extraHPSwitch, -30, *processor.extraHP, false);
    extraHPOnLabel = sideLabel ("ON ", extraHPSwitch, extraHPSwitch.getWidth() - 30, *processor.extraHP, true);
    switchTitle ("SOFT CLIP", softClipSwitch);
    softClipOffLabel = sideLabel (" OFF", softClipSwitch, -30, *processor.softClip, false);
    softClipOnLabel = sideLabel ("ON ", softClipSwitch, softClipSwitch.getWidth() - 30, *processor.softClip, true);
    switchTitle ("MODE", modeSwitch);
    // The mode labels use other offsets, -37 and w - 22, for their longer words.
    modeOriginalLabel = sideLabel (" ORIGINAL", modeSwitch, -37, *processor.mode, false);
    modeMeasuredLabel = sideLabel ("MEASURED ", modeSwitch, modeSwitch.getWidth() - 22, *processor.mode, true);
}

void TarnwellPluginWindow::styleLabels (juce::OwnedArray<KorvoLabel>& list, juce::Font font, bool takesClicks)
{
    for (auto* label : list)
    {
        addAndMakeVisible (label);
        label->setJustificationType (juce::Justification::centred);
        label->setFont (font);
        // Every label starts inactive; the update functions light the right ones.
        label->setColour (juce::Label::textColourId, inactiveLabelColour);
        label->setInterceptsMouseClicks (takesClicks, takesClicks);
    }
}

void TarnwellPluginWindow::keepOverlaysOnTop()
{
    // A rebuild adds its new labels and padlocks above every child: the panels that cover the
    // window go back above them (the loading overlay is always on top by itself).
    for (auto* overlay : std::initializer_list<juce::Component*> { &aboutWindow, &notificationWindow })
        if (overlay->getParentComponent() == this)
            overlay->toFront (false);
}

void TarnwellPluginWindow::updateFrequencyLabels()
{
    // A mode value of 0.5 or more picks the Measured set of band names.
    const int measured = processor.mode->getValue() >= 0.5f ? 1 : 0;
    // Texts are rewritten only when the mode changes.
    if (measured != shownMeasured)
    {
        shownMeasured = measured;
        const auto& names = measured != 0 ? processor.bandShortNamesMeasured : processor.bandShortNamesOriginal;
        for (int i = 0; i < numFrequencyLabels; ++i)
            frequencyLabels[(size_t) i].setText (names[i], juce::dontSendNotification);
    }

    // Shifted by one: engine position 3 lights label 4.
    const int position = processor.engine.currentPosition() + 1;
    if (position != shownPosition)
    {
        shownPosition = position;
        for (int i = 0; i < numFrequencyLabels; ++i)
            frequencyLabels[(size_t) i].setColour (juce::Label::textColourId, i == position ? activeLabelColour : inactiveLabelColour);
    }
}

void TarnwellPluginWindow::updateSwitchLabels()
{
    // True until makeLabels has run.
    if (extraHPOffLabel == nullptr)
        return;

    // shown is a reference, so each pair writes its new state back into the member it names.
    struct Pair { juce::AudioProcessorParameter* parameter; int& shown; KorvoLabel* onLabel; KorvoLabel* offLabel; };
    const Pair pairs[] = { { processor.extraHP, shownExtraHP, extraHPOnLabel, extraHPOffLabel },
                           { processor.softClip, shownSoftClip, softClipOnLabel, softClipOffLabel },
                           { processor.mode, shownModeSides, modeMeasuredLabel, modeOriginalLabel } };

    for (const auto& pair : pairs)
    {
        // Values of 0.5 or more light the ON side.
        const int on = pair.parameter->getValue() >= 0.5f ? 1 : 0;
        if (on == pair.shown)
            continue;

        pair.shown = on;
        pair.onLabel->setColour (juce::Label::textColourId, on != 0 ? activeLabelColour : inactiveLabelColour);
        pair.offLabel->setColour (juce::Label::textColourId, on != 0 ? inactiveLabelColour : activeLabelColour);
    }
}

//==============================================================================
void TarnwellPluginWindow::startGraphicsUpdate()
{
    // The overlay and its dots show while the bank works.
    loadingOverlay.setVisible (true);
    loadingOverlay.startTimer (loadingDotsMs);

    auto& bank = *processor.sharedData;
    // The controls take their pictures from the bank when they are placed, so after the bank
    // applies the processor's brightness and contrast, the whole window is built again.
    bank.setAdjustment (processor.brightness, processor.contrast, bank.makeWindowCompletion (*this, [this]
    {
        // On the image bank's thread, holding the message-manager lock.
        buildTopBar();
        layoutControls();
        loadingOverlay.stopTimer();
        // Hidden only after the rebuild, so the user never sees half-built controls.
        loadingOverlay.setVisible (false);
    }));
}

void TarnwellPluginWindow::rebuildLockedParameterList()
{
    // The user's change goes on top of what the processor holds. A host may restore a state on
    // its own thread at any moment: the processor refuses a list written over a restore that
    // the window has not shown, and the window takes that restore in and writes again.
    juce::StringArray names;

    // Each pass first takes in a restore the window has not shown, then lays the padlocks over it.
    // If the host restores during a pass, the count no longer matches, setLockedParametersSince
    // refuses, and the loop runs again.
    do
    {
        followRestoredState();
        names.clear();

        // Knobs are listed by their padlock alone, without a lockable test.
        for (auto* knob : knobs)
            if (knob->parameter != nullptr && knob->locked)
                names.add (knob->parameter->getName (50));

        // Bypass is always locked, so it is always written.
        for (auto* button : switches)
            if (button->parameter != nullptr && button->locked)
                names.add (button->parameter->getName (50));

        for (auto* box : comboBoxes)
            if (box->lockable && box->locked && box->choiceParameter != nullptr)
                names.add (box->choiceParameter->getName (50));
    }
    while (! processor.setLockedParametersSince (names, shownRestoreCount));

    // The list the processor accepted becomes the baseline for showLockList.
    shownLocks = names;
}

//==============================================================================
void TarnwellPluginWindow::selectPreviousPreset()
{
    // Wraps around: from item 1, n becomes 0 and goes to the last preset.
    int n = presetBox.getCurrentItemNumber() - 1;
    if (n < 1)
        n = presetBox.getNumPresets();

    // Goes through the box's menu handling, the same path a pick from its menu takes.
    presetBox.handleMenuResult (n);
}

void TarnwellPluginWindow::savePresetAs()
{
    // The last dialog settles its folder first, before this one looks whether it is there.
    fileChooser.reset();
    // The presets folder is asked for at each press.
    const auto start = PresetSaving::prepareDialog (presetBox.currentPresetPath(), settings.getPresetsFolder());
    // The last argument asks for the system's own file dialog.
    fileChooser = std::make_unique<juce::FileChooser> (PresetSaving::dialogTitle, start.file, PresetSaving::filePattern, true);

    // start is captured by value: that copy keeps the shared madeFolder alive until the callback
    // has run or the chooser is destroyed.
    fileChooser->launchAsync (PresetSaving::dialogFlags, [this, start] (const juce::FileChooser& chooser)
    {
        PresetSaving::saveChosenFile (chooser.getResult(), processor, presetBox, [] (const juce::String& title, const juce::String& message)
        {
            juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::NoIcon, title, message);
        });
        // Runs after saving, so a folder that just got the preset is no longer empty and stays.
        PresetSaving::finishDialog (start);
    });
}

void TarnwellPluginWindow::deleteCurrentPreset()
{
    // The window may be closed while the question waits for its answer.
    juce::Component::SafePointer<TarnwellPluginWindow> window (this);

    juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, PresetDeletion::questionTitle,
                                        PresetDeletion::makeQuestion (presetBox.currentPresetPath()), {}, {}, nullptr,
                                        juce::ModalCallbackFunction::create ([window] (int result)
    {
        // 0 is Cancel from showOkCancelBox.
        if (result == 0 || window == nullptr)
            return;

        // The path as it stands now, not when the question was asked.
        const auto refusal = PresetDeletion::deletePreset (window->presetBox.currentPresetPath(), window->settings.getPresetsFolder());

        if (refusal.isNotEmpty())
            juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, PresetDeletion::refusalTitle, refusal);

        // Rebuilt whatever happened, so a preset moved to the trash leaves the menu.
        window->presetBox.buildPresetMenu (true);
    }));
}

void TarnwellPluginWindow::randomizeParameters()
{
    // Built from the current lists at each press, so it always matches the last rebuild.
    ParameterRandomiser::randomise ({ knobs, &inputKnob, &outputKnob, &mixKnob, &lfoBox, processor.lfoWave, switches }, random);
}

void TarnwellPluginWindow::showNotifications()
{
    NotificationBell::open (notificationWindow, notificationBadge, processor.notifications, settings);
}

void TarnwellPluginWindow::showOptionsMenu()
{
    // Rebuilt before each showing so its ticks are current.
    buildOptionsMenu();
    optionsMenu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&optionsButton));
}

void TarnwellPluginWindow::buildOptionsMenu()
{
    // Made once; the hooks capture this window, which owns the OptionsMenu.
    if (options == nullptr)
    {
        OptionsMenu::WindowHooks hooks;
        hooks.updateGraphics = [this] { startGraphicsUpdate(); };
        hooks.setLeftHandedMouse = [this] (bool on)
        {
            for (auto* knob : knobs)
                knob->leftHandedMouse = on;
            for (auto* button : switches)
                button->leftHandedMouse = on;
            for (auto* box : comboBoxes)
                box->leftHandedMouse = on;
        };
        hooks.setAcceleration = [this] (bool on)
        {
            // Attached to the window's current top-level component, which need no longer be the
            // window itself as it was in the constructor.
            if (on)
                openGLContext.attachTo (*getTopLevelComponent());
            else
                openGLContext.detach();
        };
        hooks.showAbout = [this] { aboutWindow.show(); };

        options = std::make_unique<OptionsMenu> (processor, settings, editor, std::move (hooks));
    }

    options->build (optionsMenu);
}

void TarnwellPluginWindow::showSocialMenu()
{
    // Item height 24 gives the icons room.
    socialMenu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&logoArea).withStandardItemHeight (24));
}

void TarnwellPluginWindow::fillSocialMenu()
{
    SocialMenu::fill (socialMenu);
}

//==============================================================================
void TarnwellPluginWindow::paint (juce::Graphics& g)
{
    // Fills the whole area, as the window is declared opaque.
    g.fillAll (juce::Colour (backgroundColour));
}

void TarnwellPluginWindow::mouseDown (const juce::MouseEvent&)
{
    // A press anywhere on the window itself sends an open value entry away.
    for (auto* knob : knobs)
        if (knob->valueEntryBubble != nullptr)
            knob->valueEntryBubble->startTimer (100);
}

void TarnwellPluginWindow::resynchroniseSwitches()
{
    // Combo boxes are re-read along with the switches.
    for (auto* button : switches)
        button->syncFromParameter();

    for (auto* box : comboBoxes)
        box->syncFromParameter();
}

void TarnwellPluginWindow::timerCallback (int timerId)
{
    // Only the refresh timer is handled here.
    if (timerId != refreshTimer)
        return;

    // A restored state comes first, so padlocks and the preset name match before the controls
    // re-read their values.
    followRestoredState();

    for (auto* knob : knobs)
        knob->syncFromParameter();

    resynchroniseSwitches();

    // Same guard as in layoutControls.
    if (! lfoBox.isTimerRunning())
    {
        lfoBox.setShape (processor.lfoWave->getIndex());
        lfoBox.setPhase (processor.lfoPhase->getValue() * twoPi);
    }

    const bool synced = processor.lfoSync->getValue() >= 0.5f;
    if (synced != syncShown)
    {
        syncShown = synced;
        // Same step rule as in layoutControls.
        lfoSpeedKnob.setRange (0.0, 1.0, synced ? 0.04 : 1.0 / processor.lfoSpeed->getNumSteps());
    }

    updateSwitchLabels();
    updateFrequencyLabels();

    bellButton.setToggleState (notificationWindow.isVisible(), juce::dontSendNotification);
}

//==============================================================================
void TarnwellPluginWindow::sliderDragStarted (juce::Slider* slider)
{
    // The cast skips any slider that is not a KorvoKnob, and knobs without a parameter.
    auto* knob = dynamic_cast<korvo::KorvoKnob*> (slider);
    if (knob == nullptr || knob->parameter == nullptr)
        return;

    knob->parameter->beginChangeGesture();
    // The band highlight follows the knob from the start of the drag.
    if (knob == &frequencyKnob)
        updateFrequencyLabels();
}

void TarnwellPluginWindow::sliderValueChanged (juce::Slider* slider)
{
    auto* knob = dynamic_cast<korvo::KorvoKnob*> (slider);
    if (knob == nullptr || knob->parameter == nullptr)
        return;

    // The slider's 0 to 1 value goes straight through as the normalised value. Changes from the
    // Randomizer also arrive here, outside any gesture.
    knob->parameter->setValueNotifyingHost ((float) knob->getValue());
    if (knob == &frequencyKnob)
        updateFrequencyLabels();
}

void TarnwellPluginWindow::sliderDragEnded (juce::Slider* slider)
{
    auto* knob = dynamic_cast<korvo::KorvoKnob*> (slider);
    if (knob != nullptr && knob->parameter != nullptr)
        knob->parameter->endChangeGesture();
}

void TarnwellPluginWindow::buttonClicked (juce::Button* b)
{
    // The top-bar buttons have no parameter: their actions are their click callables.
    auto* button = dynamic_cast<korvo::KorvoButton*> (b);
    // A parameter switch's toggle state goes out as 1 or 0 inside a gesture.
    if (button != nullptr && button->parameter != nullptr)
        gesture (*button->parameter, button->getToggleState() ? 1.0f : 0.0f);
}

void TarnwellPluginWindow::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == &presetBox)
    {
        // Only a full path names a file; nothing chosen loads nothing.
        const auto path = presetBox.currentPresetPath();
        // juce::File needs a full path, so a relative or empty path becomes an empty File.
        processor.loadPreset (juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File());

        // The controls re-read at once instead of waiting for the refresh tick.
        for (auto* knob : knobs)
            knob->syncFromParameter();
        resynchroniseSwitches();
        return;
    }

    if (source == &lfoBox)
    {
        // Radians back to 0 to 1: π gives 0.5.
        gesture (*processor.lfoPhase, lfoBox.phase.load() / twoPi);
        // The shape index becomes the choice parameter's normalised value.
        gesture (*processor.lfoWave, choiceValue (*processor.lfoWave, (float) lfoBox.shape.load()));
    }
}

void TarnwellPluginWindow::actionListenerCallback (const juce::String& message)
{
    // A single padlock change only needs the list written again.
    if (message == korvo::ActionMessages::lockParameterUpdate)
    {
        rebuildLockedParameterList();
        return;
    }

    const bool lockAll = message == korvo::ActionMessages::lockParameterAll;
    if (! lockAll && message != korvo::ActionMessages::unlockParameterAll)
        return;

    // A state restored since the last refresh first, so that "all" means all of it.
    followRestoredState();

    // Knobs go through setLocked, which also shows or hides their padlock.
    for (auto* knob : knobs)
        knob->setLocked (lockAll);

    // A switch that cannot be locked by the user ("Bypass") stays locked.
    for (auto* button : switches)
    {
        // Bypass stays locked whether the message locks all or unlocks all.
        button->locked = lockAll || ! button->lockable;
        if (button->lockable)
            button->lockIndicator.setVisible (lockAll);
    }

    // The LFO box is changed only when it is lockable.
    if (lfoBox.lockable)
    {
        lfoBox.locked = lockAll;
        lfoBox.lockIndicator.setVisible (lockAll);
    }

    // The lists now match the message; this writes them to the processor.
    rebuildLockedParameterList();
}

void TarnwellPluginWindow::selectBand (int labelIndex)
{
    // Label index i is taken as band choice index i.
    gesture (*processor.filterFrequency, choiceValue (*processor.filterFrequency, (float) labelIndex));
}

void TarnwellPluginWindow::setFromSideLabel (juce::AudioProcessorParameter& parameter, bool on)
{
    // OFF sends 0 and ON sends 1, as one gesture.
    gesture (parameter, on ? 1.0f : 0.0f);
}
