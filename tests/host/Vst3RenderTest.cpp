// One fixed run of the built module, kept sample for sample: a fresh instance repeats it exactly,
// and the Windows module gives the very samples of the Linux one (the Linux host test writes its
// run to a file that the Windows host test reads).

#include "HostedPlugin.h"
#include "RestartFromPluginThreadAllowed.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using tarnwell::host::findParameter;
using tarnwell::host::loadTarnwell;
using tarnwell::host::RestartFromPluginThreadAllowed;
using Vst3Render = tarnwell::host::PluginHostTest;

namespace
{
// At 480 samples a block, the 36000 samples make exactly 75 blocks (0.75 s at 48 kHz). The copies
// at 110 and 116 always move a whole block, so length must stay a multiple of blockSize.
constexpr double rate = 48000.0;
constexpr int blockSize = 480;
constexpr int length = 36000;

// One parameter, looked up by its name, and the normalised value handed to setValueNotifyingHost.
// In the cases below, Oversampling steps in quarters, and the titles read 0.25 as 2x up to 1.0 as
// 16x.
struct Setting
{
    const char* name;
    float value;
};

// A title, used only in the failure message at 183, and the settings applied in order to a fresh
// instance.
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
    // A fixed seed makes the noise identical on every run and every system, which both the repeat
    // check and the stored reference depend on. Changing it, or anything else in input(), makes a
    // previously written reference file useless.
    juce::Random random (20240611);

    for (int i = 0; i < length; ++i)
    {
        const auto t = (double) i / rate;
        // The phase 40t + 2000t² gives an instantaneous frequency of 40 + 4000t Hz. It rises from
        // 40 Hz at the first sample to about 3040 Hz at t = 0.75 s.
        const auto sweep = std::sin (juce::MathConstants<double>::twoPi * (40.0 * t + 2000.0 * t * t));
        // The level switches every 6000 samples (125 ms): 0–5999 at full level, 6000–11999 at
        // 0.15, and so on. That gives three loud and three quiet stretches over the 36000 samples.
        const auto burst = (i / 6000) % 2 == 0 ? 1.0 : 0.15;
        // nextFloat is in [0, 1), so the noise is in [-0.5, 0.5). Left peaks stay under 0.45 and
        // right peaks under 0.4. Both channels share each noise value, at different weights.
        const auto noise = (double) random.nextFloat() - 0.5;
        x.setSample (0, i, (float) (burst * (0.4 * sweep + 0.1 * noise)));
        x.setSample (1, i, (float) (burst * (0.3 * std::sin (juce::MathConstants<double>::twoPi * 330.0 * t) + 0.2 * noise)));
    }

    return x;
}

/** Both channels of every case, one after the other. */
std::vector<float> renderAll()
{
    const auto x = input();
    std::vector<float> out;

    for (const auto& c : renderCases)
    {
        // Each case gets a new instance, so no filter or modulator state carries from one case
        // into the next. A failed load returns an empty result, which the size assertion at 147
        // then reports.
        auto plugin = loadTarnwell (rate, blockSize);

        if (plugin == nullptr)
            return {};

        for (const auto& setting : c.settings)
        {
            auto* parameter = findParameter (*plugin, setting.name);

            if (parameter == nullptr)
            {
                ADD_FAILURE() << "no parameter " << setting.name;
                // Returning empty instead of skipping the setting keeps a renamed parameter from
                // silently changing the rendered sound; the size assertion then fails as well.
                return {};
            }

            parameter->setValueNotifyingHost (setting.value);
        }

        plugin->prepareToPlay (rate, blockSize);
        juce::AudioBuffer<float> y (2, length);
        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;

        for (int start = 0; start < length; start += blockSize)
        {
            for (int ch = 0; ch < 2; ++ch)
                block.copyFrom (ch, 0, x, ch, start, blockSize);

            // processBlock works in place, which is why each block's input is copied in first and
            // its output copied out afterwards. The MIDI buffer stays empty throughout.
            plugin->processBlock (block, midi);

            for (int ch = 0; ch < 2; ++ch)
                y.copyFrom (ch, start, block, ch, 0, blockSize);
        }

        plugin->releaseResources();

        // Layout is case by case, left then right: case c, channel ch starts at (c·2 + ch)·length.
        // For example, case 1 right starts at 3·36000 = 108000, the same index computed at 168.
        for (int ch = 0; ch < 2; ++ch)
            out.insert (out.end(), y.getReadPointer (ch), y.getReadPointer (ch) + length);
    }

    return out;
}

// Reads the raw floats back in the machine's own byte order, as replaceWithData wrote them at 154.
// A trailing partial float is dropped. A missing or unreadable file gives an empty vector, which
// the size assertion at 162 catches.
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
} // namespace

TEST_F (Vst3Render, AFixedRunGivesTheSameSamplesEveryTimeAndOnEverySystem)
{
    const RestartFromPluginThreadAllowed restartsFromThePluginThread;
    const auto render = renderAll();
    // 5 cases × 2 channels × 36000 samples = 360000 floats.
    ASSERT_EQ (render.size(), std::size (renderCases) * 2 * (size_t) length);
    // Exact equality with no tolerance: a second full render must match every float. This also
    // fails on any NaN, since NaN never compares equal.
    EXPECT_EQ (renderAll(), render) << "a fresh instance repeats the run exactly";

    for (auto sample : render)
        ASSERT_TRUE (std::isfinite (sample));

    // An empty output path means this run writes nothing; otherwise the whole render is stored for
    // the other system's run to compare against.
    if (const juce::String output (TARNWELL_RENDER_OUTPUT); output.isNotEmpty())
        ASSERT_TRUE (juce::File (output).replaceWithData (render.data(), render.size() * sizeof (float)));

    const juce::String referencePath (TARNWELL_REFERENCE_RENDER);

    // Without a reference path the test ends after the repeatability and finiteness checks.
    if (referencePath.isEmpty())
        return;

    const auto reference = readRender (referencePath);
    ASSERT_EQ (reference.size(), render.size()) << "the Linux host test writes " << referencePath;

    for (size_t c = 0; c < std::size (renderCases); ++c)
    {
        for (size_t ch = 0; ch < 2; ++ch)
        {
            const auto from = (c * 2 + ch) * (size_t) length;
            size_t differing = 0, first = 0;
            float largest = 0.0f;

            // Counts the differing samples in one channel of one case. It records the offset of
            // the first one within that channel and the largest absolute difference, so a failure
            // shows where and how far the run drifted.
            for (size_t i = from; i < from + (size_t) length; ++i)
            {
                if (render[i] != reference[i])
                {
                    if (differing++ == 0)
                        first = i - from;

                    largest = std::max (largest, std::abs (render[i] - reference[i]));
                }
            }

            EXPECT_EQ (differing, 0u) << renderCases[c].title << ", channel " << ch << ": first at sample " << first
                                      << ", largest difference " << largest;
        }
    }
}
