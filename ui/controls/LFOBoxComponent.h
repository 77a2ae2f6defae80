#pragma once

#include "processor/engine/LFOPreviewGenerator.h"
#include "ui/controls/PadlockIndicator.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

// The LFO section's shape display: one cycle of the selected shape, starting at the LFO phase,
// computed by its own preview generator (the shape itself, not the running LFO). A horizontal
// drag sets the phase (and writes "LFO Phase" inside a gesture), a click opens the shape menu,
// the wheel steps through the shapes, a right click offers the lock menu. The window hears the
// shape changes as change messages and writes both parameters.
//
// Message thread only; shape, phase, amount and pulse width are atomics, and lock guards the
// generator and the waveform between a render and a paint.
class LFOBoxComponent : public juce::Component,
                        public juce::AsyncUpdater,
                        public juce::ChangeBroadcaster,
                        public juce::ActionBroadcaster,
                        public juce::Timer
{
public:
    LFOBoxComponent();
    ~LFOBoxComponent() override;

    // Each stores a changed value and schedules one render and repaint.
    void setShape (int newShape);
    void setPhase (float newPhase);

    // 0 background, 1 outline, 2 wave line, 3 wave fill.
    void setColour (int which, juce::uint32 argb);

    // One cycle of the shape from the phase into the waveform.
    void renderWaveform();

    // The menus, rebuilt from empty, and what their results do (0 or less: dismissed).
    void buildShapeMenu();
    void handleShapeMenuResult (int result);
    void buildLockMenu();
    void handleLockMenuResult (int result);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    void handleAsyncUpdate() override;
    void timerCallback() override;

    static constexpr int numShapes = 10;
    static constexpr int sampleAndHold = 9;
    static constexpr int waveformLength = 2205;   // one cycle at 20 Hz and 44100 Hz
    static constexpr int userActivityMs = 200;

    //==============================================================================
    juce::Colour backgroundColour;
    juce::Colour outlineColour { 0xff000000 };
    juce::Colour lineColour { 0xff8a2be2 };
    juce::Colour fillColour { 0xffab67ea };
    juce::CriticalSection lock;
    LFOPreviewGenerator preview;
    juce::AudioBuffer<float> waveform;
    std::atomic<int> shape { 0 };
    std::atomic<float> amount { 1.0f };
    std::atomic<float> pulseWidth { 0.5f };
    std::atomic<float> phase { 0.0f };
    float dragStartPhase = 0.0f;
    bool dragEnabled = true;
    bool clampPhase = true;
    float dragSensitivity = 0.02f;
    juce::PopupMenu shapeMenu;
    bool pressWasNotLeft = false;
    bool gestureOpen = false;
    bool lockable = true;
    bool locked = false;
    juce::Image lockImage;
    korvo::PadlockIndicator lockIndicator;
    juce::PopupMenu lockMenu;
    juce::AudioProcessorParameter* phaseParameter = nullptr;

private:
    void changeShape (int newShape);

    // The pointer moved while the button was held, by however little; the system's own drag
    // test only counts a few pixels' travel, which would open the shape menu after a nudge.
    bool movedSincePress = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LFOBoxComponent)
};
