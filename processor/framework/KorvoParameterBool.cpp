/*
 * A two-state host parameter. setValue stores the host's float as given, posts it to the
 * audio-thread smoother through pendingTarget and reports it through the change callback. Text is
 * converted both ways through the off and on labels.
 */
#include "processor/framework/KorvoParameterBool.h"

namespace korvo
{

KorvoParameterBool::KorvoParameterBool (const juce::ParameterID& nameAndVersion,
                                        bool defaultOn,
                                        ParameterChangeCallback changeCallback,
                                        const juce::StringArray& labels)
    : juce::RangedAudioParameter (makeParameterID (nameAndVersion), nameAndVersion.getParamID()),
      onChange (std::move (changeCallback))
{
    value.store (defaultOn ? 1.0f : 0.0f);
    defaultValue.store (defaultOn ? 1.0f : 0.0f);

    // labels[0] is the off text and labels[1] the on text; the lambda keeps its own copy of the
    // array.
    labelFor = [labels] (bool on, int) { return labels[on ? 1 : 0]; };

    for (auto* word : { "on", "yes", "true", "enable", "enabled" })
        onWords.add (juce::translate (word));
    // The label itself also parses, so getValueForText reads back what getText shows.
    onWords.add (labels[1]);

    for (auto* word : { "off", "no", "false", "disable", "disabled" })
        offWords.add (juce::translate (word));
    offWords.add (labels[0]);
}

KorvoParameterBool::~KorvoParameterBool() = default;

void KorvoParameterBool::setValue (float newValue)
{
    // A host that sends NaN keeps the switch where it was.
    if (std::isnan (newValue))
        newValue = value.load();

    value.exchange (newValue);
    pendingTarget.post (newValue);

    if (onChange)
        onChange (getName (50), getValue());
}

juce::String KorvoParameterBool::getText (float normalisedValue, int maximumLength) const
{
    // Values of 0.5 and above show the on label.
    return labelFor (normalisedValue >= 0.5f, maximumLength);
}

float KorvoParameterBool::getValueForText (const juce::String& text) const
{
    return parse (text) ? 1.0f : 0.0f;
}

bool KorvoParameterBool::parse (const juce::String& text) const
{
    // The on-words are checked first, so a word that appears in both lists reads as on.
    for (auto& word : onWords)
        if (text.equalsIgnoreCase (word))
            return true;

    for (auto& word : offWords)
        if (text.equalsIgnoreCase (word))
            return false;

    // Any other text is read as a number: "2" gives on, while "abc" or "0" gives off.
    return text.getIntValue() != 0;
}

} // namespace korvo
