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
        // The slider snaps to its step and reports the change later, as a drag would.
        knob->setValue (value, juce::sendNotificationAsync);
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
    for (auto* knob : controls.knobs)
        if (knob != nullptr && ! knob->randomLocked)
            setKnob (knob, drawKnobValue (random));

    // Drawn again for the level knobs: only these later values reach the host.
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
