#pragma once

#include "processor/TarnwellState.h"
#include "ui/notifications/PluginNotifications.h"

#include <memory>

namespace korvo { class KorvoLookAndFeel; }
class SharedData;

/** The plug-in's audio processor: owns the 24 parameters and everything the sound is made of.
    Its jobs are built up in layers: TarnwellParameters (the parameters, their texts and what they
    ask of the engine), TarnwellAudioPath (the audio thread's work), TarnwellState (state, presets
    and clipboard); this class constructs them in order and answers for the editor. */
class Tarnwell : public TarnwellState
{
public:
    Tarnwell();
    ~Tarnwell() override;

    bool hasEditor() const override;
    juce::AudioProcessorEditor* createEditor() override;

    /** Writes the interface scale, brightness and contrast to the product settings file, reloaded
        first so that the other keys on disk survive. Message thread. */
    void saveUISettings();

    /** The notification service of this instance; its destructor stops its thread. */
    korvo::PluginNotifications notifications;

    /** Made by the constructor, applied by the editor; outlives every editor. */
    std::unique_ptr<korvo::KorvoLookAndFeel> lookAndFeel;
    /** This instance's share of the process-wide image bank; released first on destruction. */
    std::shared_ptr<SharedData> sharedData;

private:
    void readStartupSettings();
    void decodeSwitchingSounds();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Tarnwell)
};
