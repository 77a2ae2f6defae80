#pragma once

#include "processor/state/PluginSettings.h"
#include "ui/components/KorvoLabel.h"
#include "ui/components/KorvoTopBox.h"
#include "ui/components/LabelBackground.h"
#include "ui/components/LoadingOverlay.h"
#include "ui/components/RoundedBox.h"
#include "ui/components/RoundedBoxBack.h"
#include "ui/components/RoundedBoxFront.h"
#include "ui/controls/ComboboxSubmenu.h"
#include "ui/controls/KorvoBox.h"
#include "ui/controls/KorvoButton.h"
#include "ui/controls/KorvoKnob.h"
#include "ui/controls/LFOBoxComponent.h"
#include "ui/notifications/KorvoTopNotificationAmount.h"
#include "ui/notifications/NotificationWindow.h"
#include "ui/window/AboutWindow.h"
#include "ui/window/OptionsMenu.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_opengl/juce_opengl.h>

#include <array>
#include <memory>

class Tarnwell;
class TarnwellEditor;

/** The editor's only content: the whole control surface at its design size of 1000 x 330, which
    the editor scales as one picture. It builds the top bar and the controls from the image bank's
    pictures, binds every knob, switch and the LFO box to its parameter, polls the parameters every
    refresh tick, turns the user's gestures into host-visible changes, keeps the lock list, and
    rebuilds itself behind its loading overlay when brightness or contrast change.

    Message thread only, except the rebuild after a brightness or contrast change, which the image
    bank's thread runs while it holds the message-manager lock. */
class TarnwellPluginWindow : public juce::Component,
                             public juce::MultiTimer,
                             public juce::Slider::Listener,
                             public juce::Button::Listener,
                             public juce::ChangeListener,
                             public juce::ActionListener,
                             public juce::OpenGLRenderer
{
public:
    TarnwellPluginWindow (Tarnwell& processorToUse, TarnwellEditor& editorToUse);
    ~TarnwellPluginWindow() override;

    //==============================================================================
    // Construction and rebuild.

    /** Decodes the sixteen top-bar pictures: eight pairs, the dark (normal) one first. */
    void loadButtonImages();
    /** (Re)builds the top bar; empties the control lists, which layoutControls fills again. */
    void buildTopBar();
    /** (Re)builds the control area: knobs, switches, the LFO box, panels, screws and labels. */
    void layoutControls();
    /** Rebuilds the pictures with the processor's brightness and contrast on the image bank's
        thread, behind the loading overlay, then the top bar and the controls. */
    void startGraphicsUpdate();
    /** Writes the processor's lock list from the controls' lock flags, on top of what the
        processor holds: a state restored since the last refresh is taken in first. */
    void rebuildLockedParameterList();
    /** After a host restored a state (undo, A/B comparison, a reverted project), shows the
        processor's lock list in the padlocks and its current preset in the preset box. Does
        nothing while no state was restored since the window last took the state in. */
    void followRestoredState();

    /** Texts and highlight of the frequency arc: the voicing's band names, the sounding band lit. */
    void updateFrequencyLabels();
    /** Colours of the six side labels from their switches' states. */
    void updateSwitchLabels();

    //==============================================================================
    // Top-bar actions.

    void selectPreviousPreset();
    void savePresetAs();
    void deleteCurrentPreset();
    void randomizeParameters();
    void showNotifications();
    void showOptionsMenu();
    void buildOptionsMenu();
    void showSocialMenu();
    void fillSocialMenu();

    /** What the Options menu's items do; made with the menu's first build. */
    std::unique_ptr<OptionsMenu> options;

    //==============================================================================
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    /** Timer 0: the refresh tick. */
    void timerCallback (int timerId) override;

    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;
    void buttonClicked (juce::Button*) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void actionListenerCallback (const juce::String& message) override;

    // The context only paints the components: nothing of its own to render.
    void newOpenGLContextCreated() override {}
    void renderOpenGL() override {}
    void openGLContextClosing() override {}

    /** Sets "Filter Frequency" to the band of the arc's label (0: off), inside a gesture. */
    void selectBand (int labelIndex);
    /** Sets a switch's parameter from one of its side labels, inside a gesture, even unchanged. */
    void setFromSideLabel (juce::AudioProcessorParameter& parameter, bool on);

    static constexpr int designWidth = 1000, designHeight = 330;
    static constexpr int refreshTimer = 0;
    static constexpr juce::uint32 backgroundColour = 0xff2c2c2d;
    static constexpr int numTopBarImages = 16;
    static constexpr int numFrequencyLabels = 11;

    //==============================================================================
    Tarnwell& processor;
    TarnwellEditor& editor;

    juce::OpenGLContext openGLContext;
    korvo::LoadingOverlay loadingOverlay;
    AboutWindow aboutWindow;
    korvo::NotificationWindow notificationWindow;
    juce::ImageComponent background;
    juce::PopupMenu socialMenu, optionsMenu;
    std::array<juce::Image, numTopBarImages> topBarImages;
    juce::Label nameLabel;
    std::unique_ptr<juce::Drawable> logo;
    korvo::KorvoTopBox presetTopBox, rightTopBox;
    korvo::KorvoTopNotificationAmount notificationBadge;
    korvo::ComboboxSubmenu presetBox;
    korvo::KorvoButton logoArea, prevButton, nextButton, saveButton, deleteButton, randomButton,
                       bellButton, optionsButton, bypassSwitch;

    /** The 14 knobs in list order: "Filter Frequency", "Filter Impedance", "LFO Speed",
        "LFO Amount", "Envelope Attack", "Envelope Release", "Envelope Amount", "Input", "Mix",
        "Output", "Filter Magnetism", "Filter Character", "Filter Dynamics", "Filter Artefacts". */
    juce::Array<korvo::KorvoKnob*> knobs;
    korvo::KorvoKnob frequencyKnob, impedanceKnob, lfoSpeedKnob, lfoAmountKnob,
                     envelopeAttackKnob, envelopeReleaseKnob, envelopeAmountKnob,
                     inputKnob, mixKnob, outputKnob,
                     magnetismKnob, characterKnob, dynamicsKnob, artefactsKnob;

    /** The 7 parameter switches in list order: "Bypass", "LFO Sync", "LFO Enable",
        "Envelope Enable", "Extra HP", "Mode", "Soft Clip". */
    juce::Array<korvo::KorvoButton*> switches;
    korvo::KorvoButton lfoSyncSwitch, lfoEnableSwitch, envelopeEnableSwitch,
                       extraHPSwitch, modeSwitch, softClipSwitch;
    /** The "LFO Sync" state for which the LFO Speed knob's step was last set. */
    bool syncShown = false;

    LFOBoxComponent lfoBox;
    korvo::RoundedBoxBack lfoBoxBack;
    korvo::RoundedBoxFront lfoBoxFront;
    LabelBackground lfoTitleBackground, envTitleBackground;

    /** Made anew by every layout pass. */
    juce::OwnedArray<KorvoLabel> knobTitles, sectionTitles, switchTitles, sideLabels;
    /** The arc around the frequency knob: 0 is "off", 1 to 10 the bands. */
    std::array<KorvoLabel, numFrequencyLabels> frequencyLabels;

    /** What the labels last showed; -1 until the first update. */
    int shownMeasured = -1, shownPosition = -1;
    int shownExtraHP = -1, shownSoftClip = -1, shownModeSides = -1;
    juce::Colour activeLabelColour { 0xffba6b36 }, inactiveLabelColour { 0xffacb4b8 };

    /** Stays empty in this product. */
    juce::Array<korvo::KorvoBox*> comboBoxes;

    /** The processor's restore count when the window last took its interface state in. */
    int shownRestoreCount = 0;
    /** The lock list as the window last took it from the processor or wrote it there. A
        control whose lock differs from it has been changed by the user, and its message to
        the window is on its way. */
    juce::StringArray shownLocks;

    /** The side labels beside the Extra HP, Soft Clip and Mode switches; null until the first
        layout pass. */
    KorvoLabel* extraHPOffLabel = nullptr;
    KorvoLabel* extraHPOnLabel = nullptr;
    KorvoLabel* softClipOffLabel = nullptr;
    KorvoLabel* softClipOnLabel = nullptr;
    KorvoLabel* modeOriginalLabel = nullptr;
    KorvoLabel* modeMeasuredLabel = nullptr;

    std::array<juce::ImageComponent, 4> screws;
    korvo::RoundedBox filterPanel;
    juce::Random random;
    PluginSettings settings;
    std::unique_ptr<juce::FileChooser> fileChooser;

private:
    void setUpTopBarButton (korvo::KorvoButton& button, int picturePair, int x, int y, const char* title,
                            std::function<void()> onClick);
    void placeKnob (korvo::KorvoKnob& knob, juce::AudioProcessorParameter* parameter, const juce::Image& filmstrip,
                    int frames, int x, int y);
    void placeSwitch (korvo::KorvoButton& button, juce::AudioProcessorParameter* parameter, const juce::Image& off,
                      const juce::Image& on, int x, int y, bool addNow);
    void applyKnobSettings();
    void restoreLocksFromList();
    void showLockList (const juce::StringArray& names);
    void makeLabels();
    void styleLabels (juce::OwnedArray<KorvoLabel>& list, juce::Font font, bool takesClicks);
    void resynchroniseSwitches();
    void keepOverlaysOnTop();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarnwellPluginWindow)
};
