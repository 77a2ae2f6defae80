#include "processor/Tarnwell.h"

#include "processor/ParameterKinds.h"
#include "processor/Rounding.h"
#include "ui/KorvoLookAndFeel.h"
#include "ui/SharedData.h"

#include <cmath>

namespace
{
    const juce::StringArray syncedSpeedNames { "64 BARS", "32 BARS", "16 BARS", "8 BARS", "4 BARS", "3 BARS", "2 BARS",
                                               "1 BAR", "1/2D", "1/1T", "1/2", "1/4D", "1/2T", "1/4", "1/8D", "1/4T",
                                               "1/8", "1/16D", "1/8T", "1/16", "1/32D", "1/16T", "1/32", "1/64D",
                                               "1/32T", "1/64" };

    constexpr float minimumFreeSpeedHz = 0.01f;
    constexpr float maximumFreeSpeedHz = 10.0f;

    juce::String lfoSpeedText (float normalised, bool synced)
    {
        if (synced)
        {
            const auto index = static_cast<int> (korvo::roundHalfEven (normalised * 25.0f));

            if (juce::isPositiveAndBelow (index, syncedSpeedNames.size()))
                return syncedSpeedNames[index];
        }

        const auto lowest = std::log (minimumFreeSpeedHz);
        auto hertz = std::exp (lowest + (std::log (maximumFreeSpeedHz) - lowest) * normalised);
        hertz = hertz <= minimumFreeSpeedHz ? minimumFreeSpeedHz : hertz;
        return juce::String (hertz, hertz < 1.0f ? 3 : 2) + " Hz";
    }

    float lfoSpeedValue (const juce::String& text, bool synced)
    {
        if (synced)
        {
            // Bare numbers count bars, the way musicians type them.
            static const std::pair<const char*, int> bars[] = { { "64 BARS", 0 }, { "64", 0 }, { "32 BARS", 1 }, { "32", 1 },
                                                                { "16 BARS", 2 }, { "16", 2 }, { "8 BARS", 3 }, { "8", 3 },
                                                                { "4 BARS", 4 }, { "4", 4 }, { "3 BARS", 5 }, { "3", 5 },
                                                                { "2 BARS", 6 }, { "2", 6 }, { "1 BAR", 7 }, { "1/1", 7 },
                                                                { "1", 7 } };
            auto index = -1;

            for (auto& [name, barIndex] : bars)
            {
                if (text.equalsIgnoreCase (name))
                {
                    index = barIndex;
                    break;
                }
            }

            if (index < 0)
                index = syncedSpeedNames.indexOf (text, true);

            if (index < 0)
                index = syncedSpeedNames.indexOf ("1/8");

            return static_cast<float> (index) * 0.04f;
        }

        const auto hertz = text.getDoubleValue();

        if (hertz <= 0.0)
            return 0.0f;

        const auto lowest = std::log (static_cast<double> (minimumFreeSpeedHz));
        return static_cast<float> ((std::log (hertz) - lowest) / (std::log (static_cast<double> (maximumFreeSpeedHz)) - lowest));
    }

    // One image bank per loaded module: shared while any processor holds it, decoded anew after.
    std::shared_ptr<SharedData> shareImageBank()
    {
        static juce::SpinLock lock;
        static std::weak_ptr<SharedData> bank;

        const juce::SpinLock::ScopedLockType scoped (lock);
        auto shared = bank.lock();
        if (shared == nullptr)
        {
            shared = std::make_shared<SharedData>();
            bank = shared;
        }
        return shared;
    }

    juce::String milliseconds (float normalised, float fullScale)
    {
        const auto ms = normalised * fullScale;
        return (ms < 10.0f ? juce::String (ms, 1) : juce::String (static_cast<int> (ms))) + "ms";
    }
}

Tarnwell::Tarnwell()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    sharedData = shareImageBank();

    // A stored brightness or contrast is applied to the pictures at once, on this thread.
    if (brightness != 0.0f || contrast != 0.0f)
        sharedData->setAdjustment (brightness, contrast, nullptr);

    lookAndFeel = std::make_unique<korvo::KorvoLookAndFeel>();

    // The preset-change fade starts fully open: nothing has been loaded yet.
    presetFade.jumpTo (1.0f);

    addParameters();
}

Tarnwell::~Tarnwell() = default;

void Tarnwell::addParameters()
{
    const auto onChange = [this] (const juce::String& name, float value) { parameterChanged (name, value); };
    const std::pair<float, float> unitRange { 0.0f, 1.0f };
    const std::pair<float, float> gainRange { 0.0f, 4.0f };
    const juce::StringArray offOn { "off", "on" };

    auto addFloat = [this] (korvo::KorvoParameterFloat*& member, korvo::KorvoParameterFloat* parameter)
    {
        member = parameter;
        smoothedFloats.add (parameter);
        addParameter (parameter);
    };

    auto addBool = [this] (korvo::KorvoParameterBool*& member, korvo::KorvoParameterBool* parameter)
    {
        member = parameter;
        smoothedBools.add (parameter);
        addParameter (parameter);
    };

    auto addChoice = [this] (korvo::KorvoParameterChoice*& member, korvo::KorvoParameterChoice* parameter)
    {
        member = parameter;
        addParameter (parameter);
    };

    auto byKind = [&] (const char* name, float defaultValue, unsigned kind, std::pair<float, float> range)
    {
        return new korvo::KorvoParameterFloat ({ name, 1 }, defaultValue, onChange, kind, range);
    };

    auto linear = [] { return juce::NormalisableRange<float> (0.0f, 1.0f); };

    addChoice (filterFrequency, new korvo::KorvoParameterChoice ({ "Filter Frequency", 1 }, 0.0f, onChange,
                                                                 { "off", "70 Hz", "100 Hz", "150 Hz", "250 Hz", "500 Hz",
                                                                   "1 kHz", "2 kHz", "3 kHz", "5 kHz", "7.5 kHz" }));
    addFloat (filterImpedance, byKind ("Filter Impedance", 0.5f, korvo::ParameterKinds::percent, unitRange));
    addFloat (filterCharacter, byKind ("Filter Character", 0.5f, korvo::ParameterKinds::percent, unitRange));
    addFloat (filterArtefacts, byKind ("Filter Artefacts", 0.15f, korvo::ParameterKinds::percent, unitRange));
    addFloat (filterMagnetism, byKind ("Filter Magnetism", 0.5f, korvo::ParameterKinds::percent, unitRange));
    addFloat (filterDynamics, byKind ("Filter Dynamics", 0.5f, korvo::ParameterKinds::percent, unitRange));
    addBool (mode, new korvo::KorvoParameterBool ({ "Mode", 1 }, false, onChange, { "Original", "Measured" }));
    addBool (extraHP, new korvo::KorvoParameterBool ({ "Extra HP", 1 }, true, onChange, offOn));

    addFloat (lfoSpeed, new korvo::KorvoParameterFloat ({ "LFO Speed", 1 }, 0.5f, linear(),
                                                        [this] (float, float normalised, int) { return lfoSpeedText (normalised, isLfoSynced()); },
                                                        [this] (const juce::String& text) { return lfoSpeedValue (text, isLfoSynced()); },
                                                        onChange));
    addFloat (lfoAmount, byKind ("LFO Amount", 0.5f, korvo::ParameterKinds::percent, unitRange));
    addBool (lfoSync, new korvo::KorvoParameterBool ({ "LFO Sync", 1 }, false, onChange, offOn));
    addChoice (lfoWave, new korvo::KorvoParameterChoice ({ "LFO Wave", 1 }, 0.0f, onChange,
                                                         { "SINE", "TRIANGLE", "RAMP UP", "RAMP DOWN", "SQUARE", "SINE UP",
                                                           "SINE DOWN", "EXP UP", "EXP DOWN", "S&H" }));
    addFloat (lfoPhase, new korvo::KorvoParameterFloat ({ "LFO Phase", 1 }, 0.0f,
                                                        korvo::ParameterKinds::makeRange (korvo::ParameterKinds::percent, 0.0f, 1.0f),
                                                        [] (float, float normalised, int)
                                                        { return juce::String (static_cast<int> (normalised * 360.0f)) + juce::String (juce::CharPointer_UTF8 ("\xc2\xb0")); },
                                                        [] (const juce::String& text) { return static_cast<float> (text.getDoubleValue() / 360.0); },
                                                        onChange));
    addBool (lfoEnable, new korvo::KorvoParameterBool ({ "LFO Enable", 1 }, false, onChange, offOn));

    addFloat (envelopeAttack, new korvo::KorvoParameterFloat ({ "Envelope Attack", 1 }, 0.0f, linear(),
                                                              [] (float, float normalised, int) { return milliseconds (normalised, 250.0f); },
                                                              [] (const juce::String& text) { return static_cast<float> (text.getDoubleValue() / 250.0); },
                                                              onChange));
    addFloat (envelopeRelease, new korvo::KorvoParameterFloat ({ "Envelope Release", 1 }, 0.5f, linear(),
                                                               [] (float, float normalised, int) { return milliseconds (normalised, 1000.0f); },
                                                               [] (const juce::String& text) { return static_cast<float> (text.getDoubleValue() / 1000.0); },
                                                               onChange));
    addFloat (envelopeAmount, byKind ("Envelope Amount", 0.5f, korvo::ParameterKinds::amount, unitRange));
    addBool (envelopeEnable, new korvo::KorvoParameterBool ({ "Envelope Enable", 1 }, false, onChange, offOn));

    addFloat (input, byKind ("Input", 0.5f, korvo::ParameterKinds::gain, gainRange));
    addFloat (output, byKind ("Output", 0.5f, korvo::ParameterKinds::gain, gainRange));
    addFloat (mix, byKind ("Mix", 1.0f, korvo::ParameterKinds::percent, unitRange));
    addBool (softClip, new korvo::KorvoParameterBool ({ "Soft Clip", 1 }, true, onChange, offOn));
    addBool (bypass, new korvo::KorvoParameterBool ({ "Bypass", 1 }, true, onChange, offOn));
    addChoice (oversampling, new korvo::KorvoParameterChoice ({ "Oversampling", 2 }, 0.0f, onChange,
                                                              { "OFF", "2X", "4X", "8X", "16X" }));
}

bool Tarnwell::isLfoSynced() const noexcept
{
    return lfoSync != nullptr && lfoSync->get() >= 0.5f;
}

void Tarnwell::parameterChanged (const juce::String& name, float) noexcept
{
    if (name == "Oversampling")
        rePrepare.exchange (true);

    parametersChanged.exchange (true);
}

void Tarnwell::prepareToPlay (double newSampleRate, int maximumBlockSize)
{
    sampleRate = newSampleRate;
    blockSize = maximumBlockSize;

    // Every smoother restarts at the new rate, standing at its target.
    for (auto* parameter : smoothedFloats)
    {
        parameter->syncSmoother();
        parameter->smoother.reset (sampleRate, 0.01);
    }

    for (auto* parameter : smoothedBools)
    {
        parameter->syncSmoother();
        parameter->smoother.reset (sampleRate, 0.01);
    }

    presetFade.reset (sampleRate, 0.15);
    presetFade.jumpTo (1.0f);
}

void Tarnwell::reset()
{
}

void Tarnwell::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    // Outputs without an input carry whatever the host left there.
    for (auto channel = getTotalNumInputChannels(); channel < getTotalNumOutputChannels(); ++channel)
        buffer.clear (channel, 0, buffer.getNumSamples());
}

bool Tarnwell::hasEditor() const
{
    // Hosts show their generic editor until the plug-in has its own.
    return false;
}

juce::AudioProcessorEditor* Tarnwell::createEditor()
{
    return nullptr;
}

void Tarnwell::getStateInformation (juce::MemoryBlock&)
{
    // The state is not saved yet.
}

void Tarnwell::setStateInformation (const void*, int)
{
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new Tarnwell();
}
