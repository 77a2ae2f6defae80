/*
 * Builds the product's parameters and owns every conversion between their stored values and what
 * they mean. The "LFO Speed" texts and values switch between a table of bar divisions and a
 * logarithmic hertz scale according to "LFO Sync", read at the moment a text is asked for, while
 * the envelope times scale a 0 to 1 value to milliseconds. Every parameter reports its changes to
 * parameterChanged, which only raises atomic flags for the audio thread. That thread then calls
 * readEngineSettings, and syncedLfoRate with the host's tempo while synced, to turn the current
 * values into engine settings.
 */
#include "processor/TarnwellParameters.h"

#include "processor/dsp/Rounding.h"
#include "processor/engine/LFOOscillator.h"
#include "processor/framework/ParameterKinds.h"

#include <cmath>
#include <iterator>

namespace
{
    //==============================================================================
    // "LFO Speed"

    // Synced, the speed names a division of the bar, by its index.
    struct SyncedDivision
    {
        // The text shown and typed for the division, and the key syncedDivisionNamed matches
        // without regard to case.
        const char* name;
        // The division's length in bars: "1/4" is 0.25, and a dotted or triplet note is 1.5 or 2/3
        // of the plain one.
        double bars;
    };

    // Ordered from longest to shortest, so a higher normalised value gives a faster synced LFO;
    // the 26 entries sit on 25 equal steps of the 0 to 1 range.
    constexpr SyncedDivision syncedDivisions[] = {
        { "64 BARS", 64.0 },  { "32 BARS", 32.0 },     { "16 BARS", 16.0 },       { "8 BARS", 8.0 },     { "4 BARS", 4.0 },
        { "3 BARS", 3.0 },    { "2 BARS", 2.0 },       { "1 BAR", 1.0 },          { "1/2D", 0.75 },      { "1/1T", 2.0 / 3.0 },
        { "1/2", 0.5 },       { "1/4D", 0.375 },       { "1/2T", 1.0 / 3.0 },     { "1/4", 0.25 },       { "1/8D", 0.1875 },
        { "1/4T", 1.0 / 6.0 }, { "1/8", 0.125 },       { "1/16D", 0.09375 },      { "1/8T", 1.0 / 12.0 }, { "1/16", 0.0625 },
        { "1/32D", 0.046875 }, { "1/16T", 1.0 / 24.0 }, { "1/32", 0.03125 },      { "1/64D", 0.0234375 }, { "1/32T", 1.0 / 48.0 },
        { "1/64", 0.015625 }
    };

    constexpr int numSyncedDivisions = (int) std::size (syncedDivisions);

    // Maps 0 to 1 onto the 25 steps between the 26 divisions: 0.52 times 25 is 13, "1/4". Values
    // outside 0 to 1 give indexes outside the table, which the callers check or clamp.
    int syncedDivisionIndex (float normalised)
    {
        return static_cast<int> (korvo::roundHalfEven (normalised * 25.0f));
    }

    // Returns -1 when no division carries the text, so callers can try a fallback.
    int syncedDivisionNamed (const juce::String& text)
    {
        for (int i = 0; i < numSyncedDivisions; ++i)
            if (text.equalsIgnoreCase (syncedDivisions[i].name))
                return i;

        return -1;
    }

    // Running freely, 0.01 Hz to 10 Hz on a logarithmic scale, worked out in single precision.
    constexpr double minimumFreeSpeedHz = 0.01;
    constexpr double maximumFreeSpeedHz = 10.0;

    // For example, 0 gives 0.01 Hz, 1 gives 10 Hz and 0.5 about 0.316 Hz, the geometric middle of
    // the two.
    float freeLfoHz (float normalised)
    {
        const auto lowest = std::log ((float) minimumFreeSpeedHz);
        return std::exp (lowest + (std::log ((float) maximumFreeSpeedHz) - lowest) * normalised);
    }

    juce::String lfoSpeedText (float normalised, bool synced)
    {
        if (synced)
        {
            // An index outside the table falls through to the hertz text below rather than reading
            // past the array.
            const auto index = syncedDivisionIndex (normalised);

            if (juce::isPositiveAndBelow (index, numSyncedDivisions))
                return syncedDivisions[index].name;
        }

        auto hertz = freeLfoHz (normalised);
        // Keeps the shown speed from reading below the bottom of the scale after the
        // single-precision round trip.
        hertz = juce::jmax (hertz, (float) minimumFreeSpeedHz);
        // Three decimals below 1 Hz and two from there up: 0.316 Hz shows as "0.316 Hz", 10 Hz as
        // "10.00 Hz".
        return juce::String (hertz, hertz < 1.0f ? 3 : 2) + " Hz";
    }

    // Turns typed text back into a 0 to 1 value, by the same switch on "LFO Sync" as the text.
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
            // Stays -1 until the bare-bar table or the division names give a match.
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
                index = syncedDivisionNamed (text);

            // Text that names nothing falls back to the "1/8" division, index 16.
            if (index < 0)
                index = syncedDivisionNamed ("1/8");

            // Index times 0.04 is index / 25, the inverse of syncedDivisionIndex: "1/8" gives
            // 0.64, and 0.64 times 25 is 16 again.
            return static_cast<float> (index) * 0.04f;
        }

        const auto hertz = korvo::ParameterKinds::leadingNumber (text);

        // The logarithm needs a positive number, so zero, negative or unreadable speeds land at
        // the bottom of the scale.
        if (hertz <= 0.0)
            return 0.0f;

        // The inverse of the display, from the ends of the scale themselves rather than their
        // single-precision neighbours, so that the text 0.01 reads exactly as the bottom.
        const auto lowest = std::log (minimumFreeSpeedHz), highest = std::log (maximumFreeSpeedHz);
        // For example "1 Hz": (log 1 - log 0.01) / (log 10 - log 0.01) = 2/3.
        return static_cast<float> ((std::log (hertz) - lowest) / (highest - lowest));
    }

    //==============================================================================
    // "Envelope Attack" and "Envelope Release": 0 to 250 ms and 0 to 1000 ms.

    constexpr float attackRangeMs = 250.0f;
    constexpr float releaseRangeMs = 1000.0f;

    juce::String milliseconds (float normalised, float fullScale)
    {
        const auto ms = normalised * fullScale;
        // Below 10 ms one decimal is shown, and from there whole milliseconds, cut down: 0.02 of
        // 250 ms shows "5.0ms", 0.5 of 1000 ms "500ms".
        return (ms < 10.0f ? juce::String (ms, 1) : juce::String (static_cast<int> (ms))) + "ms";
    }
}

// The order of the calls below is the order the host sees the parameters in.
void TarnwellParameters::addParameters()
{
    // One change callback shared by every parameter, forwarding its name to parameterChanged.
    const auto onChange = [this] (const juce::String& name, float value) { parameterChanged (name, value); };
    const std::pair<float, float> unitRange { 0.0f, 1.0f };
    const std::pair<float, float> gainRange { 0.0f, 4.0f };
    const juce::StringArray offOn { "off", "on" };

    // Each helper stores the new parameter in its member pointer before handing it to the
    // processor; floats and bools are also listed for the audio thread's smoothers, while choices
    // are not.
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

    // A float whose texts and range come from a shared parameter kind.
    auto byKind = [&] (const char* name, float defaultValue, unsigned kind, std::pair<float, float> range)
    {
        return new korvo::KorvoParameterFloat ({ name, 1 }, defaultValue, onChange, kind, range);
    };

    auto linear = [] { return juce::NormalisableRange<float> (0.0f, 1.0f); };

    // Builds the text and value converters of a time parameter from its full scale, so attack and
    // release share one pair: for attack, the text "125ms" reads back as 0.5.
    auto timeText = [] (float fullScale)
    {
        return [fullScale] (float, float normalised, int) { return milliseconds (normalised, fullScale); };
    };

    auto timeValue = [] (float fullScale)
    {
        return [fullScale] (const juce::String& text) { return static_cast<float> (korvo::ParameterKinds::leadingNumber (text) / (double) fullScale); };
    };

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

    // "LFO Speed" is created before "LFO Sync", so its converters call isLfoSynced each time they
    // run instead of capturing a mode once.
    addFloat (lfoSpeed, new korvo::KorvoParameterFloat ({ "LFO Speed", 1 }, 0.5f, linear(),
                                                        [this] (float, float normalised, int) { return lfoSpeedText (normalised, isLfoSynced()); },
                                                        [this] (const juce::String& text) { return lfoSpeedValue (text, isLfoSynced()); },
                                                        onChange));
    addFloat (lfoAmount, byKind ("LFO Amount", 0.5f, korvo::ParameterKinds::percent, unitRange));
    addBool (lfoSync, new korvo::KorvoParameterBool ({ "LFO Sync", 1 }, false, onChange, offOn));
    addChoice (lfoWave, new korvo::KorvoParameterChoice ({ "LFO Wave", 1 }, 0.0f, onChange,
                                                         { "SINE", "TRIANGLE", "RAMP UP", "RAMP DOWN", "SQUARE", "SINE UP",
                                                           "SINE DOWN", "EXP UP", "EXP DOWN", "S&H" }));
    // Shown in whole degrees, cut down: 0.25 shows 90; typed degrees divide by 360 back into 0 to
    // 1.
    addFloat (lfoPhase, new korvo::KorvoParameterFloat ({ "LFO Phase", 1 }, 0.0f,
                                                        korvo::ParameterKinds::makeRange (korvo::ParameterKinds::percent, 0.0f, 1.0f),
                                                        [] (float, float normalised, int)
                                                        { return juce::String (static_cast<int> (normalised * 360.0f)) + juce::String (juce::CharPointer_UTF8 ("\xc2\xb0")); },
                                                        [] (const juce::String& text) { return static_cast<float> (korvo::ParameterKinds::leadingNumber (text) / 360.0); },
                                                        onChange));
    addBool (lfoEnable, new korvo::KorvoParameterBool ({ "LFO Enable", 1 }, false, onChange, offOn));

    addFloat (envelopeAttack, new korvo::KorvoParameterFloat ({ "Envelope Attack", 1 }, 0.0f, linear(),
                                                              timeText (attackRangeMs), timeValue (attackRangeMs), onChange));
    addFloat (envelopeRelease, new korvo::KorvoParameterFloat ({ "Envelope Release", 1 }, 0.5f, linear(),
                                                               timeText (releaseRangeMs), timeValue (releaseRangeMs), onChange));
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

bool TarnwellParameters::isLfoSynced() const noexcept
{
    // The null check covers the time before "LFO Sync" exists, when the speed's texts can already
    // be asked for; until then the speed reads as running freely.
    return lfoSync != nullptr && lfoSync->get() >= 0.5f;
}

void TarnwellParameters::parameterChanged (const juce::String& name, float) noexcept
{
    // Only "Oversampling" raises the flag that makes the audio thread prepare again, while every
    // parameter, this one included, raises parametersChanged. exchange(true) only ever sets, so
    // several changes before the next block count once.
    if (name == "Oversampling")
        rePrepare.exchange (true);

    parametersChanged.exchange (true);
}

void TarnwellParameters::readEngineSettings (EngineSettings& settings) const noexcept
{
    // Choice 0 of "Filter Frequency" is off: the engine counts it as position -1.
    settings.basePosition = filterFrequency->getIndex() - 1;
    settings.original = mode->get() < 0.5f;
    settings.impedance = filterImpedance->get();
    settings.character = filterCharacter->get();
    settings.magnetism = filterMagnetism->get();
    settings.dynamics = filterDynamics->get();

    const float artefacts = filterArtefacts->get();
    // Both levels grow with the square of "Filter Artefacts": the default 0.15 gives a player
    // level of 0.0225 and an exciter level a quarter of that.
    settings.exciterLevel = 0.25f * artefacts * artefacts;
    settings.playerLevel = artefacts * artefacts;

    settings.lfoEnabled = lfoEnable->get() >= 0.5f;
    settings.lfoAmount = lfoAmount->get();
    settings.lfoShape = lfoWave->getIndex();
    // The sample-and-hold keeps its steps sharp; every other shape is rounded off at 100 Hz.
    settings.lfoSmoothing = settings.lfoShape != LFOOscillator::sampleAndHold;

    if (! isLfoSynced())
        settings.lfoRate = freeLfoHz (lfoSpeed->get());

    settings.extraHighPass = extraHP->get() >= 0.5f;
    settings.envelopeEnabled = envelopeEnable->get() >= 0.5f;
    // The time parameters hold 0 to 1, which the full scales turn into milliseconds: an attack of
    // 0.4 is 100 ms.
    settings.envelopeAttackMs = (double) envelopeAttack->get() * (double) attackRangeMs;
    settings.envelopeReleaseMs = (double) envelopeRelease->get() * (double) releaseRangeMs;
    settings.envelopeAmount = (double) envelopeAmount->get() / 100.0;
}

double TarnwellParameters::syncedLfoRate (double bpm, int numerator, int denominator) const noexcept
{
    // The index is clamped into the table, so any stored speed names a division.
    const auto index = juce::jlimit (0, numSyncedDivisions - 1, syncedDivisionIndex (lfoSpeed->get()));
    // A bar holds numerator times 4 / denominator quarter notes, each 60 / bpm seconds long: 4/4
    // at 120 bpm is 2 s, 6/8 at 120 bpm is 1.5 s.
    const double barSeconds = (double) numerator * 4.0 / (double) denominator * 60.0 / bpm;
    // One cycle per division: at 4/4 and 120 bpm, "1/4" lasts 0.5 s, which gives 2 Hz.
    return 1.0 / (barSeconds * syncedDivisions[index].bars);
}

double TarnwellParameters::lfoPhaseOffset() const noexcept
{
    // One full turn over the parameter's 0 to 1 range: 0.25 is a quarter cycle, pi / 2.
    return (double) lfoPhase->get() * juce::MathConstants<double>::twoPi;
}
