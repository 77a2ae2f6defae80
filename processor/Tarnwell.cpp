#include "processor/Tarnwell.h"

#include "processor/dsp/EmbeddedAudio.h"
#include "processor/dsp/Oversamplers.h"
#include "processor/framework/ParameterKinds.h"
#include "processor/dsp/Rounding.h"
#include "processor/state/ScrambledText.h"
#include "processor/state/XmlStore.h"
#include "ui/lookandfeel/KorvoLookAndFeel.h"
#include "ui/images/ImageBankShare.h"
#include "ui/images/SharedData.h"

#include <BinaryData.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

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
        static ImageBankShare share;
        return share.get();
    }

    // The length of each synced LFO division in bars, by the "LFO Speed" index.
    constexpr double syncedBars[] = { 64.0, 32.0, 16.0, 8.0, 4.0, 3.0, 2.0, 1.0, 0.75, 2.0 / 3.0, 0.5, 0.375, 1.0 / 3.0,
                                      0.25, 0.1875, 1.0 / 6.0, 0.125, 0.09375, 1.0 / 12.0, 0.0625, 0.046875, 1.0 / 24.0,
                                      0.03125, 0.0234375, 1.0 / 48.0, 0.015625 };

    constexpr int numSwitchingSounds = 30;

    juce::String milliseconds (float normalised, float fullScale)
    {
        const auto ms = normalised * fullScale;
        return (ms < 10.0f ? juce::String (ms, 1) : juce::String (static_cast<int> (ms))) + "ms";
    }

    // The current preset file until one is loaded or saved.
    constexpr korvo::ScrambledText initialPresetPath ("Init");

    constexpr const char* stateVersion = "1.0.1";

    // A stored setting outside its range is clamped; one that is not a number takes the default.
    double clampedSetting (double value, double lowest, double highest, double fallback)
    {
        return std::isnan (value) ? fallback : juce::jlimit (lowest, highest, value);
    }

    // The value to set so that the parameter reports exactly the wanted one afterwards. Where a
    // range's way back does not quite undo its way there (the signed amount multiplies by 200
    // and back by 0.005), a restored value can move by a last bit, and the state saved next
    // would differ from the one restored. A neighbouring value that lands exactly is used when
    // there is one.
    float valueLandingOn (const korvo::KorvoParameterFloat& parameter, float wanted)
    {
        auto landsOn = [&] (float candidate) { return parameter.convertTo0to1 (parameter.convertFrom0to1 (candidate)) == wanted; };

        if (landsOn (wanted))
            return wanted;

        auto below = wanted, above = wanted;

        for (int step = 0; step < 8; ++step)
        {
            below = std::nextafter (below, 0.0f);
            above = std::nextafter (above, 1.0f);

            if (landsOn (below))
                return below;

            if (landsOn (above))
                return above;
        }

        return wanted;
    }

    // A parameter's ID and state attribute: its name without blanks.
    juce::String attributeNameOf (const juce::AudioProcessorParameter& parameter)
    {
        return parameter.getName (50).removeCharacters (" ");
    }
}

Tarnwell::Tarnwell()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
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
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    blockSize = maximumBlockSize >= 1 ? maximumBlockSize : 256;

    monoBuffer.setSize (2, blockSize, false, false, true);
    dryBuffer.setSize (2, blockSize, false, false, true);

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

    bypassFader.prepare (sampleRate, 25.0);
    preparePresetFade (sampleRate);

    oversamplingIndex = juce::jlimit (0, Oversamplers::count - 1, oversampling->getIndex());
    const int factor = 1 << oversamplingIndex;
    auto& mainOversampler = *oversamplers.getUnchecked (oversamplingIndex);
    mainOversampler.initProcessing ((size_t) blockSize);

    softClipper.index = oversamplingIndex;
    softClipper.factor = factor;
    // Initialised before its latency is read: the whole-sample latency includes a delay that
    // only the initialisation works out.
    softClipper.current().initProcessing ((size_t) blockSize);

    const auto mainLatency = juce::roundToInt (mainOversampler.getLatencyInSamples());
    const auto clipperLatency = juce::roundToInt (softClipper.current().getLatencyInSamples());
    setLatencySamples (mainLatency + clipperLatency);
    dryDelay.setTargetDelay (mainLatency);

    engine.prepare (sampleRate * factor, blockSize * factor);
    engine.envelope.setAttackRelease ((int) (sampleRate * factor), (double) envelopeAttack->get() * 250.0,
                                      (double) envelopeRelease->get() * 1000.0, 1.0);

    updateParameters();
    reset();

    parametersChanged.exchange (false);
    rePrepare.exchange (false);
}

void Tarnwell::reset()
{
    engine.reset();
    softClipper.current().reset();
}

void Tarnwell::updateParameters() noexcept
{
    frequencyIndex = filterFrequency->getIndex();
    engine.setMode (mode->get() < 0.5f);
    engine.setBasePosition (frequencyIndex - 1);
    engine.setImpedance (filterImpedance->get());
    engine.setCharacter (filterCharacter->get());
    engine.setMagnetism (filterMagnetism->get());
    engine.setDynamics (filterDynamics->get());

    const float artefacts = filterArtefacts->get();
    engine.setArtefacts (0.25f * artefacts * artefacts, artefacts * artefacts);

    engine.setLfoEnabled (lfoEnable->get() >= 0.5f);
    engine.setLfoAmount (lfoAmount->get());

    // The sample-and-hold keeps its steps sharp; every other shape is rounded off at 100 Hz.
    const int shape = lfoWave->getIndex();
    engine.lfo.setShape (shape);
    engine.lfo.setOutputSmoothing (shape != LFOGenerator::sampleAndHold);

    if (! isLfoSynced())
    {
        const float lowest = std::log (minimumFreeSpeedHz);
        engine.setLfoRate (std::exp (lowest + (std::log (maximumFreeSpeedHz) - lowest) * lfoSpeed->get()));
    }

    engine.setExtraHighPass (extraHP->get() >= 0.5f);
    engine.setEnvelopeEnabled (envelopeEnable->get() >= 0.5f);
    engine.envelope.setAttackRelease ((int) (sampleRate * (1 << oversamplingIndex)), (double) envelopeAttack->get() * 250.0,
                                      (double) envelopeRelease->get() * 1000.0, 1.0);
    engine.envelope.setAmount ((double) envelopeAmount->get() / 100.0);

    // "Bypass" is a power switch: off engages the internal bypass.
    setBypassed (bypass->get() < 0.5f);
}

void Tarnwell::followHostTimeline() noexcept
{
    double bpm = 120.0, seconds = 0.0;
    int numerator = 4, denominator = 4;
    bool playing = false;

    if (auto* playHead = getPlayHead())
    {
        if (const auto position = playHead->getPosition())
        {
            playing = position->getIsPlaying();

            if (const auto hostBpm = position->getBpm(); hostBpm.hasValue() && *hostBpm > 0.0 && std::isfinite (*hostBpm))
                bpm = *hostBpm;

            if (const auto time = position->getTimeInSeconds(); time.hasValue() && std::isfinite (*time))
                seconds = *time;

            // A signature with a zero or negative part would give no bar length at all.
            if (const auto signature = position->getTimeSignature(); signature.hasValue()
                                                                     && signature->numerator > 0 && signature->denominator > 0)
            {
                numerator = signature->numerator;
                denominator = signature->denominator;
            }
        }
    }

    if (! isLfoSynced())
        return;

    const auto index = juce::jlimit (0, 25, (int) korvo::roundHalfEven (lfoSpeed->get() * 25.0f));
    const double barSeconds = (double) numerator * 4.0 / (double) denominator * 60.0 / bpm;
    engine.lfo.setFrequency (1.0 / (barSeconds * syncedBars[index]));

    if (playing)
        engine.lfo.syncPhase (seconds, (double) lfoPhase->get() * juce::MathConstants<double>::twoPi);
}

void Tarnwell::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const auto numInputs = getTotalNumInputChannels();
    const auto numSamples = buffer.getNumSamples();

    // Outputs without an input carry whatever the host left there.
    for (auto channel = juce::jmin (numInputs, 2); channel < buffer.getNumChannels(); ++channel)
        buffer.clear (channel, 0, numSamples);

    followHostTimeline();

    if (parametersChanged.exchange (false))
    {
        for (auto* parameter : smoothedFloats)
            parameter->syncSmoother();

        for (auto* parameter : smoothedBools)
            parameter->syncSmoother();

        updateParameters();
    }

    if (rePrepare.exchange (false))
        prepareToPlay (sampleRate, blockSize);

    // Hosts prepare before they process; until then there are no working buffers to use.
    if (dryBuffer.getNumChannels() < 2)
        return;

    // A block longer than the prepared size is processed in pieces that fit the buffers.
    for (int start = 0; start < numSamples; start += blockSize)
        route (buffer, start, juce::jmin (blockSize, numSamples - start));
}

void Tarnwell::route (juce::AudioBuffer<float>& buffer, int start, int numSamples) noexcept
{
    const auto numInputs = getTotalNumInputChannels();
    const auto numOutputs = getTotalNumOutputChannels();

    if (numInputs == 2 && numOutputs == 2 && buffer.getNumChannels() >= 2)
    {
        juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), 2, start, numSamples);
        processStereo (piece, numSamples);
    }
    else if (numInputs == 1 && buffer.getNumChannels() >= 1)
    {
        monoBuffer.copyFrom (0, 0, buffer, 0, start, numSamples);
        monoBuffer.copyFrom (1, 0, buffer, 0, start, numSamples);
        processStereo (monoBuffer, numSamples);
        buffer.copyFrom (0, start, monoBuffer, 0, 0, numSamples);

        if (numOutputs == 2 && buffer.getNumChannels() >= 2)
            buffer.copyFrom (1, start, monoBuffer, 1, 0, numSamples);
    }
}

void Tarnwell::processStereo (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    juce::ScopedNoDenormals noDenormals;

    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);
    auto* dryLeft = dryBuffer.getWritePointer (0);
    auto* dryRight = dryBuffer.getWritePointer (1);

    if (fullyBypassed)
    {
        dryBuffer.clear();
        dryDelay.process (left, right, numSamples);
        return;
    }

    dryBuffer.copyFrom (0, 0, left, numSamples);
    dryBuffer.copyFrom (1, 0, right, numSamples);
    dryDelay.process (dryLeft, dryRight, numSamples);

    applyPresetFade (left, right, numSamples);
    input->applyGain (left, right, numSamples);

    auto block = juce::dsp::AudioBlock<float> (buffer).getSubsetChannelBlock (0, 2).getSubBlock (0, (size_t) numSamples);
    auto& oversampler = *oversamplers.getUnchecked (oversamplingIndex);
    const auto up = oversampler.processSamplesUp (block);

    if (runEngine)
        engine.process (up);

    oversampler.processSamplesDown (block);

    for (int i = 0; i < numSamples; ++i)
    {
        const float m = mix->smoother.nextValue();
        left[i] = (left[i] - dryLeft[i]) * m + dryLeft[i];
        right[i] = (right[i] - dryRight[i]) * m + dryRight[i];
    }

    output->applyGain (left, right, numSamples);
    softClipper.process (buffer, numSamples, softClip->smoother);
    recoverFromNonFiniteOutput (buffer, numSamples);

    auto addDry = [&]
    {
        buffer.addFrom (0, 0, dryBuffer, 0, 0, numSamples);
        buffer.addFrom (1, 0, dryBuffer, 1, 0, numSamples);
    };

    if (bypassEngaged)
    {
        if (bypassFader.wetOut.isFinished() && bypassFader.dryIn.isFinished())
        {
            for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
                buffer.clear (channel, 0, numSamples);

            addDry();
            fullyBypassed = true;
        }
        else
        {
            bypassFader.wetOut.apply (buffer, numSamples);
            bypassFader.dryIn.apply (dryBuffer, numSamples);
            addDry();
        }
    }
    else if (! (bypassFader.wetIn.isFinished() && bypassFader.dryOut.isFinished()))
    {
        bypassFader.wetIn.apply (buffer, numSamples);
        bypassFader.dryOut.apply (dryBuffer, numSamples);
        addDry();
    }
}

void Tarnwell::recoverFromNonFiniteOutput (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    // An infinity or NaN has every exponent bit set. A broken input block must not leave the
    // recursive stages holding NaN for good: they start again from silence.
    std::uint32_t nonFinite = 0;

    for (int channel = 0; channel < 2; ++channel)
    {
        const auto* samples = buffer.getReadPointer (channel);

        for (int i = 0; i < numSamples; ++i)
        {
            std::uint32_t bits;
            std::memcpy (&bits, samples + i, sizeof (bits));
            nonFinite |= (std::uint32_t) ((bits & 0x7f800000u) == 0x7f800000u);
        }
    }

    if (nonFinite == 0)
        return;

    engine.clearNonFiniteState();
    oversamplers.getUnchecked (oversamplingIndex)->reset();
    softClipper.current().reset();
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

juce::String Tarnwell::getStateTag() const
{
    return getName().removeCharacters (" ") + "_SETTINGS";
}

std::unique_ptr<juce::XmlElement> Tarnwell::createStateXml()
{
    const juce::ScopedLock lock (getCallbackLock());
    auto element = std::make_unique<juce::XmlElement> (getStateTag());

    for (auto* parameter : getParameters())
    {
        if (auto* choice = dynamic_cast<korvo::KorvoParameterChoice*> (parameter))
            element->setAttribute (attributeNameOf (*parameter), choice->getChoices()[choice->getIndex()]);
        else
            element->setAttribute (attributeNameOf (*parameter), static_cast<double> (parameter->getValue()));
    }

    element->setAttribute ("Version", stateVersion);
    return element;
}

void Tarnwell::getStateInformation (juce::MemoryBlock& destData)
{
    auto element = createStateXml();
    element->setAttribute ("ParameterLock", getLockedParameterList());
    element->setAttribute ("Preset", getCurrentPresetFile().getFullPathName());
    element->setAttribute ("Parameter", nextSaveCounter());
    copyXmlToBinary (*element, destData);
}

void Tarnwell::setStateInformation (const void* data, int sizeInBytes)
{
    const auto element = korvo::XmlStore::parseProcessorState (data, sizeInBytes);

    if (element == nullptr)
        return;

    // The path is kept exactly as the host gave it back, even when it names no file here.
    setCurrentPresetFile (juce::File::createFileWithoutCheckingPath (element->getStringAttribute ("Preset")));

    // Read by hand: the counter is any text a host hands back, and must not overflow on the way.
    const auto counterText = element->getStringAttribute ("Parameter").trimStart();
    const auto negative = counterText.startsWithChar ('-');
    juce::uint32 counter = 0;

    for (auto c = counterText.getCharPointer() + (negative ? 1 : 0); *c >= '0' && *c <= '9'; ++c)
        counter = counter * 10u + static_cast<juce::uint32> (*c - '0');

    setSaveCounter (static_cast<int> (negative ? 0u - counter : counter));

    // Kept as given, so that the next save writes back exactly the locks it restored.
    setLockedParameterList (element->getStringAttribute ("ParameterLock"));

    loadPresetFromXml (element.get(), false);
}

void Tarnwell::loadPresetFromXml (const juce::XmlElement* element, bool fromPresetFile)
{
    silencePresetFade();

    if (element != nullptr && korvo::XmlStore::hasTagIgnoringCase (*element, getStateTag()))
    {
        const auto locked = getLockedParameters();
        const juce::ScopedLock lock (getCallbackLock());

        for (auto* parameter : getParameters())
        {
            const auto id = attributeNameOf (*parameter);

            if (fromPresetFile && (id == "Bypass" || locked.contains (parameter->getName (50))))
                continue;

            float value;

            if (auto* choice = dynamic_cast<korvo::KorvoParameterChoice*> (parameter))
            {
                value = choice->getValueForText (element->getStringAttribute (id));
            }
            else
            {
                auto number = korvo::XmlStore::getDoubleAttribute (*element, id, parameter->getDefaultValue());

                if (! std::isfinite (number))
                    number = parameter->getDefaultValue();

                // The parameter clamps anyway; the host is told only values it can hold.
                value = static_cast<float> (juce::jlimit (0.0, 1.0, number));

                if (auto* floatParameter = dynamic_cast<korvo::KorvoParameterFloat*> (parameter))
                    value = valueLandingOn (*floatParameter, value);
            }

            parameter->beginChangeGesture();
            parameter->setValueNotifyingHost (value);
            parameter->endChangeGesture();
        }
    }

    releasePresetFade();
}

bool Tarnwell::carriesPresetMarker (const juce::File& file)
{
    if (! file.existsAsFile() || file.getSize() <= 0)
        return false;

    juce::FileInputStream in (file);

    if (! in.openedOk())
        return false;

    char head[presetMarkerWindow];
    const auto numRead = in.read (head, presetMarkerWindow);

    if (numRead <= 0)
        return false;

    // The bytes count as text up to the first zero byte.
    const auto* zero = static_cast<const char*> (std::memchr (head, 0, static_cast<size_t> (numRead)));
    const char* textStart = head;
    const char* textEnd = zero != nullptr ? zero : head + numRead;
    const char* markerEnd = presetMarker + std::strlen (presetMarker);
    return std::search (textStart, textEnd, presetMarker, markerEnd) != textEnd;
}

void Tarnwell::loadPreset (const juce::File& file)
{
    setCurrentPresetFile (file);

    if (! carriesPresetMarker (file))
        return;

    const auto element = korvo::XmlStore::parseFile (file);
    loadPresetFromXml (element.get(), true);
}

juce::String Tarnwell::savePreset (juce::File target)
{
    const auto element = createStateXml();

    // Only the folders: a write that fails must not leave an empty preset behind.
    if (! target.exists() && target.getFullPathName().isNotEmpty())
        target.getParentDirectory().createDirectory();

    // The write's own result counts too: a failed write over an older preset that carries the
    // marker would otherwise read back as a success.
    const auto written = korvo::XmlStore::writeFile (*element, target, korvo::XmlStore::documentFormat());

    if (written && carriesPresetMarker (target))
        return {};

    return saveErrorText;
}

void Tarnwell::loadInitPreset()
{
    const juce::File file (settings.getPresetsFolder().getFullPathName() + "/Init.vlp");

    if (file.existsAsFile())
    {
        loadPreset (file);

        // From now on the init preset's values are the defaults that hosts and controls reset to.
        for (auto* parameter : getParameters())
        {
            if (auto* choice = dynamic_cast<korvo::KorvoParameterChoice*> (parameter))
                choice->setDefaultIndex (static_cast<float> (choice->getIndex()));
            else if (auto* floatParameter = dynamic_cast<korvo::KorvoParameterFloat*> (parameter))
                floatParameter->setDefaultRealValue (floatParameter->get());
            else if (auto* boolParameter = dynamic_cast<korvo::KorvoParameterBool*> (parameter))
                boolParameter->setDefaultStoredValue (boolParameter->getValue());
        }

        return;
    }

    for (auto* parameter : getParameters())
        parameter->setValueNotifyingHost (parameter->getDefaultValue());
}

juce::String Tarnwell::createPresetText()
{
    return createStateXml()->toString (korvo::XmlStore::documentFormat());
}

void Tarnwell::loadPresetText (const juce::String& text)
{
    const auto element = korvo::XmlStore::parseText (text);
    loadPresetFromXml (element.get(), false);
}

void Tarnwell::copyPresetToClipboard()
{
    juce::SystemClipboard::copyTextToClipboard (createPresetText());
}

void Tarnwell::pastePresetFromClipboard()
{
    loadPresetText (juce::SystemClipboard::getTextFromClipboard());
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new Tarnwell();
}
