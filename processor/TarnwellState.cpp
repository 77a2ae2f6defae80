#include "processor/TarnwellState.h"

#include "processor/state/XmlStore.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
    constexpr const char* stateVersion = "1.0.1";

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

juce::String TarnwellState::getStateTag() const
{
    return getName().removeCharacters (" ") + "_SETTINGS";
}

std::unique_ptr<juce::XmlElement> TarnwellState::createStateXml()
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

void TarnwellState::getStateInformation (juce::MemoryBlock& destData)
{
    auto element = createStateXml();
    element->setAttribute ("ParameterLock", getLockedParameterList());
    element->setAttribute ("Preset", getCurrentPresetFile().getFullPathName());
    element->setAttribute ("Parameter", nextSaveCounter());
    copyXmlToBinary (*element, destData);
}

void TarnwellState::setStateInformation (const void* data, int sizeInBytes)
{
    // Anything but a state of ours changes nothing at all, not even the preset-change fade.
    const auto element = readRestorableState (data, sizeInBytes);

    if (element == nullptr)
        return;

    // Read by hand: the counter is any text a host hands back, and must not overflow on the way.
    const auto counterText = element->getStringAttribute ("Parameter").trimStart();
    const auto negative = counterText.startsWithChar ('-');
    juce::uint32 counter = 0;

    for (auto c = counterText.getCharPointer() + (negative ? 1 : 0); *c >= '0' && *c <= '9'; ++c)
        counter = counter * 10u + static_cast<juce::uint32> (*c - '0');

    setSaveCounter (static_cast<int> (negative ? 0u - counter : counter));

    // The path is kept exactly as the host gave it back, even when it names no file here, and
    // the locks as given, so that the next save writes back exactly what was restored. Both
    // change at once, and an open window takes them in on its next refresh.
    restoreInterfaceState (juce::File::createFileWithoutCheckingPath (element->getStringAttribute ("Preset")),
                           element->getStringAttribute ("ParameterLock"));

    loadPresetFromXml (element.get(), false);
}

std::unique_ptr<juce::XmlElement> TarnwellState::readRestorableState (const void* data, int sizeInBytes) const
{
    if (sizeInBytes > maximumStateSize)
        return {};

    auto element = korvo::XmlStore::parseProcessorState (data, sizeInBytes);

    if (element == nullptr || ! korvo::XmlStore::hasTagIgnoringCase (*element, getStateTag()))
        return {};

    return element;
}

bool TarnwellState::isRestorableState (const void* data, int sizeInBytes) const
{
    return readRestorableState (data, sizeInBytes) != nullptr;
}

void TarnwellState::loadPresetFromXml (const juce::XmlElement* element, bool fromPresetFile)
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

bool TarnwellState::carriesPresetMarker (const juce::File& file)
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

void TarnwellState::loadPreset (const juce::File& file)
{
    setCurrentPresetFile (file);

    if (! carriesPresetMarker (file))
        return;

    const auto element = korvo::XmlStore::parseFile (file);
    loadPresetFromXml (element.get(), true);
}

juce::String TarnwellState::savePreset (juce::File target)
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

void TarnwellState::loadInitPreset()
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

juce::String TarnwellState::createPresetText()
{
    return createStateXml()->toString (korvo::XmlStore::documentFormat());
}

void TarnwellState::loadPresetText (const juce::String& text)
{
    const auto element = korvo::XmlStore::parseText (text);
    loadPresetFromXml (element.get(), false);
}

void TarnwellState::copyPresetToClipboard()
{
    juce::SystemClipboard::copyTextToClipboard (createPresetText());
}

void TarnwellState::pastePresetFromClipboard()
{
    loadPresetText (juce::SystemClipboard::getTextFromClipboard());
}
