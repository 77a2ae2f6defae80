// One fixed run of each built module, kept sample for sample: a fresh instance repeats it exactly,
// the CLAP module gives the VST3 module's samples, and the Windows modules give the very samples
// of the Linux ones (the Linux host test writes its VST3 run to a file that the Windows host test
// reads).

#include "HostedPlugin.h"
#include "RestartFromPluginThreadAllowed.h"
#include "support/clap/ClapHostedPlugin.h"
#include "support/clap/ClapLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using tarnwell::clap::ClapHostedPlugin;
using tarnwell::clap::ClapLibrary;
using tarnwell::host::findParameter;
using tarnwell::host::loadTarnwell;
using tarnwell::host::RestartFromPluginThreadAllowed;
using Vst3Render = tarnwell::host::PluginHostTest;
using ClapRender = tarnwell::host::PluginHostTest;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 480;
constexpr int length = 36000;

struct Setting
{
    const char* name;
    float value;
};

struct RenderCase
{
    const char* title;
    std::vector<Setting> settings;
};

// No switching artefacts: their sounds are chosen at random. Every other part of the sound is set
// to work somewhere: bands of both voicings, the extra high-pass, the LFO and the envelope
// stepping the filter, every oversampling factor, gains, mix and the soft clipper.
const RenderCase renderCases[] = {
    { "a band, no oversampling", { { "Filter Artefacts", 0.0f }, { "Filter Frequency", 0.6f } } },
    { "the LFO stepping the bands at 2x",
      { { "Filter Artefacts", 0.0f }, { "Filter Frequency", 0.4f }, { "LFO Enable", 1.0f }, { "LFO Speed", 0.8f },
        { "LFO Amount", 1.0f }, { "LFO Wave", 2.0f / 9.0f }, { "Oversampling", 0.25f }, { "Filter Character", 0.8f } } },
    { "the envelope stepping the measured bands at 4x",
      { { "Filter Artefacts", 0.0f }, { "Filter Frequency", 0.2f }, { "Mode", 1.0f }, { "Envelope Enable", 1.0f },
        { "Envelope Amount", 0.9f }, { "Envelope Attack", 0.1f }, { "Envelope Release", 0.2f }, { "Oversampling", 0.5f },
        { "Filter Magnetism", 0.9f }, { "Filter Dynamics", 0.2f }, { "Extra HP", 0.0f } } },
    { "hot input into the soft clipper at 8x, half mix",
      { { "Filter Artefacts", 0.0f }, { "Filter Frequency", 0.9f }, { "Input", 0.9f }, { "Output", 0.3f },
        { "Mix", 0.5f }, { "Oversampling", 0.75f }, { "Filter Impedance", 0.9f } } },
    { "the LFO and the envelope together at 16x",
      { { "Filter Artefacts", 0.0f }, { "Filter Frequency", 0.5f }, { "LFO Enable", 1.0f }, { "LFO Amount", 0.6f },
        { "LFO Speed", 0.6f }, { "Envelope Enable", 1.0f }, { "Envelope Amount", 0.3f }, { "Oversampling", 1.0f } } },
};

/** Two different channels of a sweep with a little noise and some bursts, the same every time. */
juce::AudioBuffer<float> input()
{
    juce::AudioBuffer<float> x (2, length);
    juce::Random random (20240611);

    for (int i = 0; i < length; ++i)
    {
        const auto t = (double) i / rate;
        const auto sweep = std::sin (juce::MathConstants<double>::twoPi * (40.0 * t + 2000.0 * t * t));
        const auto burst = (i / 6000) % 2 == 0 ? 1.0 : 0.15;
        const auto noise = (double) random.nextFloat() - 0.5;
        x.setSample (0, i, (float) (burst * (0.4 * sweep + 0.1 * noise)));
        x.setSample (1, i, (float) (burst * (0.3 * std::sin (juce::MathConstants<double>::twoPi * 330.0 * t) + 0.2 * noise)));
    }

    return x;
}

/** One case through a fresh VST3 instance, in blocks of blockSize. */
bool throughVst3 (const RenderCase& c, const juce::AudioBuffer<float>& x, juce::AudioBuffer<float>& y)
{
    auto plugin = loadTarnwell (rate, blockSize);

    if (plugin == nullptr)
        return false;

    for (const auto& setting : c.settings)
    {
        auto* parameter = findParameter (*plugin, setting.name);

        if (parameter == nullptr)
        {
            ADD_FAILURE() << "no parameter " << setting.name;
            return false;
        }

        parameter->setValueNotifyingHost (setting.value);
    }

    plugin->prepareToPlay (rate, blockSize);
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;

    for (int start = 0; start < length; start += blockSize)
    {
        for (int ch = 0; ch < 2; ++ch)
            block.copyFrom (ch, 0, x, ch, start, blockSize);

        plugin->processBlock (block, midi);

        for (int ch = 0; ch < 2; ++ch)
            y.copyFrom (ch, start, block, ch, 0, blockSize);
    }

    plugin->releaseResources();
    return true;
}

/** The same through a fresh CLAP instance, its settings sent as a CLAP host sends them. */
bool throughClap (const ClapLibrary& module, const RenderCase& c, const juce::AudioBuffer<float>& x,
                  juce::AudioBuffer<float>& y)
{
    ClapHostedPlugin clap (*module.factory());

    if (clap.plugin() == nullptr)
    {
        ADD_FAILURE() << "could not create the CLAP plug-in";
        return false;
    }

    for (const auto& setting : c.settings)
        clap.set (setting.name, clap.plainFor (setting.name, setting.value));

    if (! clap.activate (rate, blockSize))
    {
        ADD_FAILURE() << "the CLAP plug-in did not activate";
        return false;
    }

    const tarnwell::clap::Channels in { { x.getReadPointer (0), x.getReadPointer (0) + length },
                                        { x.getReadPointer (1), x.getReadPointer (1) + length } };
    const auto out = clap.play (in, 2, { (uint32_t) blockSize });

    for (int ch = 0; ch < 2; ++ch)
        y.copyFrom (ch, 0, out[(size_t) ch].data(), length);

    return true;
}

/** Both channels of every case, one after the other, each case played by a fresh instance. */
template <typename PlayCase>
std::vector<float> renderAll (PlayCase&& play)
{
    const auto x = input();
    std::vector<float> out;

    for (const auto& c : renderCases)
    {
        juce::AudioBuffer<float> y (2, length);

        if (! play (c, x, y))
            return {};

        for (int ch = 0; ch < 2; ++ch)
            out.insert (out.end(), y.getReadPointer (ch), y.getReadPointer (ch) + length);
    }

    return out;
}

std::vector<float> readRender (const juce::File& file)
{
    juce::MemoryBlock data;
    std::vector<float> samples;

    if (file.loadFileAsData (data))
    {
        samples.resize (data.getSize() / sizeof (float));
        std::memcpy (samples.data(), data.getData(), samples.size() * sizeof (float));
    }

    return samples;
}

/** Fails for every case and channel in which the render differs from the expected one. */
void expectSameSamples (const std::vector<float>& render, const std::vector<float>& expected, const std::string& expectedRun)
{
    ASSERT_EQ (expected.size(), render.size()) << expectedRun;

    for (size_t c = 0; c < std::size (renderCases); ++c)
    {
        for (size_t ch = 0; ch < 2; ++ch)
        {
            const auto from = (c * 2 + ch) * (size_t) length;
            size_t differing = 0, first = 0;
            float largest = 0.0f;

            for (size_t i = from; i < from + (size_t) length; ++i)
            {
                if (render[i] != expected[i])
                {
                    if (differing++ == 0)
                        first = i - from;

                    largest = std::max (largest, std::abs (render[i] - expected[i]));
                }
            }

            EXPECT_EQ (differing, 0u) << renderCases[c].title << ", channel " << ch << ", against " << expectedRun
                                      << ": first at sample " << first << ", largest difference " << largest;
        }
    }
}

/** Where the Linux VST3 module's run is, on the systems that compare with it. */
juce::String referencePath()
{
    return TARNWELL_REFERENCE_RENDER;
}
} // namespace

TEST_F (Vst3Render, AFixedRunGivesTheSameSamplesEveryTimeAndOnEverySystem)
{
    const RestartFromPluginThreadAllowed restartsFromThePluginThread;
    const auto render = renderAll (throughVst3);
    ASSERT_EQ (render.size(), std::size (renderCases) * 2 * (size_t) length);
    EXPECT_EQ (renderAll (throughVst3), render) << "a fresh instance repeats the run exactly";

    for (auto sample : render)
        ASSERT_TRUE (std::isfinite (sample));

    if (const juce::String output (TARNWELL_RENDER_OUTPUT); output.isNotEmpty())
        ASSERT_TRUE (juce::File (output).replaceWithData (render.data(), render.size() * sizeof (float)));

    if (const auto reference = referencePath(); reference.isNotEmpty())
        expectSameSamples (render, readRender (reference), "the Linux module's run in " + reference.toStdString());
}

TEST_F (ClapRender, AFixedRunGivesTheSamplesOfTheVst3ModuleOnEverySystem)
{
    ClapLibrary module (TARNWELL_CLAP_PATH);
    ASSERT_EQ (module.error(), "");
    const auto render = renderAll ([&module] (const RenderCase& c, const juce::AudioBuffer<float>& x, juce::AudioBuffer<float>& y)
                                   { return throughClap (module, c, x, y); });
    ASSERT_EQ (render.size(), std::size (renderCases) * 2 * (size_t) length);

    // Where the Linux VST3 module's run is at hand, that is the one to give; elsewhere this
    // system's own VST3 module plays it beside.
    if (const auto reference = referencePath(); reference.isNotEmpty())
    {
        expectSameSamples (render, readRender (reference), "the Linux VST3 module's run in " + reference.toStdString());
        return;
    }

    const RestartFromPluginThreadAllowed restartsFromThePluginThread;
    expectSameSamples (render, renderAll (throughVst3), "the VST3 module's run");
}
