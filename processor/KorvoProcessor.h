#pragma once

#include "processor/BypassFader.h"
#include "processor/LinearSmoother.h"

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

    bool bypassRequest = false;
    BypassFader bypassFader;
    bool bypassEngaged = false;
    bool fullyBypassed = false;
    juce::File currentPresetFile;
    double uiScale = 1.0;
    float brightness = 0.0f;
    float contrast = 0.0f;
    korvo::LinearSmoother presetFade;
    juce::StringArray lockedParameters;
    juce::String lockedParameterList;
    double sampleRate = 44100.0;
    int blockSize = 256;
    juce::AudioBuffer<float> monoBuffer;
    juce::AudioBuffer<float> dryBuffer;
    std::atomic<bool> parametersChanged { false };
    int uiRefreshInterval = 55;
    bool leftHandedMouse = false;
    bool accelerateGui = false;
    int saveCounter = 0;

protected:
    KorvoProcessor();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvoProcessor)
};
