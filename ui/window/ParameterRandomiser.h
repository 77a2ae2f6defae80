#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace korvo
{
    class KorvoButton;
    class KorvoKnob;
    class KorvoParameterChoice;
}
class LFOBoxComponent;

/** The "Randomizer" button: new random values for the controls that are not locked against it.
    Knobs go through their sliders (the window sends their values to the host as they report the
    change, without a gesture), switches through their click (the window sends each inside a gesture), and the LFO
    shape straight to its parameter inside a gesture, so that host, saved state and sound agree at
    once. "LFO Phase" and "Oversampling" are never touched, nor is "Bypass", which is always locked.
    Message thread only. */
class ParameterRandomiser
{
public:
    struct Controls
    {
        /** Every knob, in the window's list order; Input, Output and Mix among them. */
        juce::Array<korvo::KorvoKnob*> knobs;
        korvo::KorvoKnob* input = nullptr;
        korvo::KorvoKnob* output = nullptr;
        korvo::KorvoKnob* mix = nullptr;
        LFOBoxComponent* lfoBox = nullptr;
        korvo::KorvoParameterChoice* lfoWave = nullptr;
        juce::Array<korvo::KorvoButton*> switches;
    };

    static void randomise (const Controls& controls, juce::Random& random);

    /** The draws, in hundredths: any knob 0.00 to 0.99, Input and Output 0.30 to 0.49 (never
        louder than the default), Mix 0.30 to 0.99. */
    static float drawKnobValue (juce::Random& random);
    static float drawLevelValue (juce::Random& random);
    static float drawMixValue (juce::Random& random);

    ParameterRandomiser() = delete;
};
