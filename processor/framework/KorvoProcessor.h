#pragma once

#include "processor/framework/BypassFader.h"
#include "processor/framework/LinearSmoother.h"
#include "processor/state/PluginSettings.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

/** The framework's processor base: the fixed host answers, the internal bypass crossfade, the
    preset-change fade, the working buffers of the audio path and the interface state that the
    editor reads and writes. Only ever the base of a product processor. */
class KorvoProcessor : public virtual juce::AudioProcessor
{
public:
    ~KorvoProcessor() override;

    /** Engages (true) or releases (false) the internal bypass crossfade. Audio thread. */
    virtual void setBypassed (bool engage) noexcept;

    const juce::String getName() const override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    /** The preset file last loaded or saved. Any thread. */
    juce::File getCurrentPresetFile() const;
    void setCurrentPresetFile (const juce::File& file);

    /** The names (with blanks) of the locked parameters, as a list and as one text joined with
        "|". Written by the window on the message thread and by a state restore on a host
        thread, so every access goes through one lock. */
    juce::StringArray getLockedParameters() const;
    juce::String getLockedParameterList() const;
    bool isParameterLocked (const juce::String& name) const;
    /** Sets both forms from the names. */
    void setLockedParameters (const juce::StringArray& names);
    /** What an open window shows of the interface state, taken in one piece: the current
        preset, the lock list, and how many host states had been restored when it was taken. */
    struct InterfaceState
    {
        juce::File presetFile;
        juce::StringArray lockedParameters;
        int restoreCount = 0;
    };

    InterfaceState getInterfaceState() const;
    /** Rises with every restored host state; the window polls it and never gets called. */
    int getRestoreCount() const noexcept { return restoreCount.load(); }
    /** A host's restore, on any thread: the current preset and the lock list (kept exactly as
        given) change together, and the restore count rises. */
    void restoreInterfaceState (const juce::File& presetFile, const juce::String& joinedLockNames);
    /** The window's lock change: sets both forms from the names, unless a state was restored
        after the window last took the interface state in (restoreCountSeen). Then nothing
        changes and it returns false: a window never writes back a list it has not shown. */
    bool setLockedParametersSince (const juce::StringArray& names, int restoreCountSeen);

    /** Counts state saves: raises the counter and returns its new value. Any thread. */
    int nextSaveCounter();
    int getSaveCounter() const;
    void setSaveCounter (int value);

    /** Any thread: silences the preset-change fade at the start of the next block, before a
        preset's values are applied. */
    void silencePresetFade() noexcept;
    /** Any thread: once the values are applied, lets the fade ramp back to 1 from silence. */
    void releasePresetFade() noexcept;
    /** Audio thread: takes what silencePresetFade and releasePresetFade asked for. */
    void takePresetFadeRequest() noexcept;
    /** Audio thread: takes a pending request, then multiplies both channels by the fade. */
    void applyPresetFade (float* left, float* right, int numSamples) noexcept;
    /** The host's prepare step: the fade ramps over 150 ms at this rate and stands open at 1,
        and a request still pending is dropped. Playback starts here, so values applied before
        it (a restored project, a preset) are never heard arriving and need no dip. */
    void preparePresetFade (double newSampleRate) noexcept;
    /** Forgets a pending request: for loads made while nothing plays yet. */
    void dropPresetFadeRequest() noexcept;

    bool bypassRequest = false;
    BypassFader bypassFader;
    bool bypassEngaged = false;
    bool fullyBypassed = false;
    double uiScale = 1.0;
    float brightness = 0.0f;
    float contrast = 0.0f;
    /** Owned by the audio thread (and the prepare step); other threads ask through the
        preset-fade requests above. */
    korvo::LinearSmoother presetFade;
    double sampleRate = 44100.0;
    int blockSize = 256;
    juce::AudioBuffer<float> monoBuffer;
    juce::AudioBuffer<float> dryBuffer;
    std::atomic<bool> parametersChanged { false };
    int uiRefreshInterval = 55;
    bool leftHandedMouse = false;
    bool accelerateGui = false;
    PluginSettings settings;

protected:
    KorvoProcessor();

private:
    enum PresetFadeRequest
    {
        noFadeRequest = 0,
        silenceRequest = 1,
        silenceAndRampRequest = 2
    };

    mutable juce::CriticalSection interfaceStateLock;
    juce::File currentPresetFile;
    juce::StringArray lockedParameters;
    juce::String lockedParameterList;
    int saveCounter = 0;
    // Written under interfaceStateLock, with what it counts; read without it by the window's poll.
    std::atomic<int> restoreCount { 0 };
    std::atomic<int> presetFadeRequest { noFadeRequest };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvoProcessor)
};
