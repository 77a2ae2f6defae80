#include "ui/window/ParameterRandomiser.h"

#include "processor/framework/KorvoParameterChoice.h"
#include "ui/controls/KorvoButton.h"
#include "ui/controls/KorvoKnob.h"
#include "ui/controls/LFOBoxComponent.h"

#include <cmath>
#include <utility>

namespace
{
    float hundredths (float value)
    {
        return std::floor (value * 100.0f) / 100.0f;
    }

    void setKnob (korvo::KorvoKnob* knob, float value)
    {
        // The slider snaps to its step and reports the change at once: a report left for later
        // could find the value already taken back by the window's refresh tick.
        knob->setValue (value, juce::sendNotificationSync);
        knob->updateValueLabel();
    }
}

float ParameterRandomiser::drawKnobValue (juce::Random& random)
{
    return hundredths (random.nextFloat());
}

float ParameterRandomiser::drawLevelValue (juce::Random& random)
{
    // 0.19999999 is 0.5 - 0.3 in single precision: the top draw stays below 0.5.
    return hundredths (0.3f + random.nextFloat() * 0.19999999f);
}

float ParameterRandomiser::drawMixValue (juce::Random& random)
{
    return hundredths (0.3f + random.nextFloat() * 0.7f);
}

void ParameterRandomiser::randomise (const Controls& controls, juce::Random& random)
{
    // The level knobs draw here too, but only their own later draws are sent.
    for (auto* knob : controls.knobs)
    {
        if (knob == nullptr || knob->randomLocked)
            continue;

        const auto value = drawKnobValue (random);

        if (knob != controls.input && knob != controls.output && knob != controls.mix)
            setKnob (knob, value);
    }

    for (auto [knob, draw] : { std::pair (controls.input, &drawLevelValue), std::pair (controls.output, &drawLevelValue),
                               std::pair (controls.mix, &drawMixValue) })
        if (knob != nullptr && ! knob->randomLocked)
            setKnob (knob, draw (random));

    if (controls.lfoBox != nullptr && ! controls.lfoBox->locked && controls.lfoWave != nullptr)
    {
        const int shape = random.nextInt (LFOBoxComponent::numShapes);
        const auto& range = controls.lfoWave->getNormalisableRange();

        controls.lfoWave->beginChangeGesture();
        controls.lfoWave->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue ((float) shape)));
        controls.lfoWave->endChangeGesture();
        controls.lfoBox->setShape (shape);
    }

    for (auto* button : controls.switches)
        if (button != nullptr && ! button->locked)
            button->setToggleState (random.nextBool(), juce::sendNotification);
}
