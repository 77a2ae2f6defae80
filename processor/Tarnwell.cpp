#include "processor/Tarnwell.h"

#include "platform/SystemWindows.h"
#include "processor/dsp/EmbeddedAudio.h"
#include "processor/dsp/Oversamplers.h"
#include "processor/state/ScrambledText.h"
#include "ui/editor/TarnwellEditor.h"
#include "ui/lookandfeel/KorvoLookAndFeel.h"
#include "ui/images/ImageBankShare.h"
#include "ui/images/SharedData.h"

#include <BinaryData.h>

#include <cmath>

namespace
{
    // One image bank per loaded module: shared while any processor holds it, decoded anew after.
    std::shared_ptr<SharedData> shareImageBank()
    {
        static ImageBankShare share;
        return share.get();
    }

    constexpr int numSwitchingSounds = 30;

    // The name the notification request asks for: this product's notices.
    constexpr korvo::ScrambledText notificationName ("tarnwell1");

    // The current preset file until one is loaded or saved.
    constexpr korvo::ScrambledText initialPresetPath ("Init");

    // A stored setting outside its range is clamped; one that is not a number takes the default.
    double clampedSetting (double value, double lowest, double highest, double fallback)
    {
        return std::isnan (value) ? fallback : juce::jlimit (lowest, highest, value);
    }
}

Tarnwell::Tarnwell()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      notifications (notificationName.toString())
{
    sharedData = shareImageBank();

    // Held as it is, like a path restored from a host: this text is no path of this system.
    setCurrentPresetFile (juce::File::createFileWithoutCheckingPath (initialPresetPath.toString()));

    readStartupSettings();

    // A stored brightness or contrast is applied to the pictures at once, on this thread.
    if (brightness != 0.0f || contrast != 0.0f)
        sharedData->setAdjustment (brightness, contrast, nullptr);

    lookAndFeel = std::make_unique<korvo::KorvoLookAndFeel>();

    // The preset-change fade starts fully open: nothing has been loaded yet.
    presetFade.jumpTo (1.0f);

    decodeSwitchingSounds();
    Oversamplers::build (oversamplers);

    addParameters();
    loadInitPreset();

    // Nothing has played yet, so the init preset's values need no fade to hide them.
    dropPresetFadeRequest();

    // Last: a recent cached notice is read now, and the fetch of a new one starts.
    notifications.checkForNotifications();
}

void Tarnwell::readStartupSettings()
{
    settings.loadGlobalSettings();
    leftHandedMouse = settings.getGlobalBool ("VL-LHMouse", false);
    accelerateGui = settings.getGlobalBool ("VL-AccelerateGUI", false);

    settings.loadProductSettings();
    uiScale = clampedSetting (settings.getProductDouble ("WindowSize", 1.0), 0.5, 2.0, 1.0);
    brightness = static_cast<float> (clampedSetting (settings.getProductDouble ("Brightness", 0.0), -0.5, 0.5, 0.0));
    contrast = static_cast<float> (clampedSetting (settings.getProductDouble ("Contrast", 0.0), -0.5, 0.5, 0.0));
}

void Tarnwell::decodeSwitchingSounds()
{
    // Their order fixes each recording's index in the players' random choice.
    juce::AudioBuffer<float> decoded;

    for (int i = 1; i <= numSwitchingSounds; ++i)
    {
        const auto name = "FilterClick" + juce::String (i).paddedLeft ('0', 2) + "_ogg";
        int size = 0;
        const auto* data = BinaryData::getNamedResource (name.toRawUTF8(), size);
        int numChannels = 0, numSamples = 0;
        double rate = 0.0;

        if (data != nullptr && decodeEmbeddedAudio (data, (size_t) size, decoded, numChannels, numSamples, rate) && numChannels > 0)
            engine.addSnippet (juce::dsp::AudioBlock<const float> (decoded.getArrayOfReadPointers(), 1, (size_t) numSamples), rate);
    }
}

Tarnwell::~Tarnwell() = default;

bool Tarnwell::hasEditor() const
{
    return true;
}

juce::AudioProcessorEditor* Tarnwell::createEditor()
{
    // Every format's editor is made here, before its window goes on the desktop: a window system
    // without a window manager must be ready for that window too.
    korvo::SystemWindows::prepareForEditor();
    return new TarnwellEditor (*this);
}

void Tarnwell::saveUISettings()
{
    settings.loadProductSettings();
    settings.setProductValue ("WindowSize", juce::jlimit (0.5, 2.0, uiScale));
    settings.setProductValue ("Brightness", (double) brightness);
    settings.setProductValue ("Contrast", (double) contrast);
    settings.saveProductSettings();
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new Tarnwell();
}
