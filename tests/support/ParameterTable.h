#pragma once

// The plug-in's 24 parameters as every host lists them: host order, and the text each shows at
// its default.
namespace tarnwell::test
{

struct ParameterRow
{
    const char* name;
    const char* defaultText;
};

inline constexpr ParameterRow parameterTable[] = {
    { "Filter Frequency", "off" }, { "Filter Impedance", "50%" }, { "Filter Character", "50%" },
    { "Filter Artefacts", "15%" }, { "Filter Magnetism", "50%" }, { "Filter Dynamics", "50%" },
    { "Mode", "Original" }, { "Extra HP", "on" }, { "LFO Speed", "0.316 Hz" }, { "LFO Amount", "50%" },
    { "LFO Sync", "off" }, { "LFO Wave", "SINE" }, { "LFO Phase", "0\xc2\xb0" }, { "LFO Enable", "off" },
    { "Envelope Attack", "0.0ms" }, { "Envelope Release", "500ms" }, { "Envelope Amount", "off" },
    { "Envelope Enable", "off" }, { "Input", "0.0 dB" }, { "Output", "0.0 dB" }, { "Mix", "100%" },
    { "Soft Clip", "on" }, { "Bypass", "on" }, { "Oversampling", "OFF" }
};

inline constexpr int numParameters = 24;

} // namespace tarnwell::test
