#pragma once

/** What the parameters ask of the filter engine, as one plain value: worked out from them in one
    place (TarnwellParameters) and handed over by SteppedFilterBank::apply. */
struct EngineSettings
{
    /** What moved since the value was last handed over. */
    enum class Change
    {
        parameters, // a parameter update: every setting is applied again
        tempo       // only the LFO rate, which a synced LFO takes from the host's tempo
    };

    int basePosition = -1;          // -1 for off, 0 to 9 for the bands
    bool original = true;           // the band frequencies of the "Original" voicing, else "Measured"
    float impedance = 0.0f;         // 0..1, the bands' resonance
    float character = 1.0f;         // 0..1, the active band's saturation
    float magnetism = 0.5f;         // 0..1, how far the active band's cutoff moves
    float dynamics = 0.5f;          // 0..1, how fast it moves
    float exciterLevel = 0.5f;      // the clicks' and noise bursts' level
    float playerLevel = 0.5f;       // the switching sounds' level
    bool lfoEnabled = false;
    float lfoAmount = 0.0f;
    int lfoShape = 0;               // LFOOscillator::Shape
    bool lfoSmoothing = true;       // round off the shape's edges
    double lfoRate = 1.0;           // Hz, free or synced to the host's tempo
    bool extraHighPass = false;
    bool envelopeEnabled = false;
    double envelopeAttackMs = 5.0;
    double envelopeReleaseMs = 100.0;
    double envelopeAmount = 1.0;    // -1..1
};
