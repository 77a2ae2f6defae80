#include "HostedPlugin.h"
#include "RestartFromPluginThreadAllowed.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using tarnwell::host::findParameter;
using tarnwell::host::loadTarnwell;
using tarnwell::host::set;
using tarnwell::host::RestartFromPluginThreadAllowed;
using Vst3Sound = tarnwell::host::PluginHostTest;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 256;

/** Plays a stereo signal through the plug-in in host-sized blocks; returns the left output. */
std::vector<float> play (juce::AudioPluginInstance& plugin, const std::vector<float>& x)
{
    return tarnwell::host::play (plugin, x, blockSize);
}

double rms (const std::vector<float>& x, size_t from)
{
    double sum = 0.0;

    for (size_t i = from; i < x.size(); ++i)
        sum += (double) x[i] * x[i];

    return std::sqrt (sum / (double) (x.size() - from));
}

std::vector<float> sine (double frequency, int length, float amplitude)
{
    std::vector<float> x ((size_t) length);

    for (int i = 0; i < length; ++i)
        x[(size_t) i] = amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * i / rate);

    return x;
}
} // namespace

TEST_F (Vst3Sound, ReportsTheRealLatencyForEveryOversamplingChoice)
{
    const tarnwell::host::RestartFromPluginThreadAllowed restartsFromThePluginThread;

    // A smooth pulse: the lag at which the output best matches it is the plug-in's real delay.
    std::vector<float> pulse (8192, 0.0f);

    for (int i = 0; i < 64; ++i)
        pulse[(size_t) (2000 + i)] = 0.25f * (1.0f - std::cos (juce::MathConstants<float>::twoPi * (float) i / 64.0f));

    int previous = -1;

    for (int choice = 0; choice < 5; ++choice)
    {
        SCOPED_TRACE (testing::Message() << "oversampling choice " << choice);
        auto plugin = loadTarnwell (rate, blockSize);
        ASSERT_NE (plugin, nullptr);
        set (*plugin, "Soft Clip", 0.0f);
        set (*plugin, "Filter Artefacts", 0.0f);
        set (*plugin, "Oversampling", (float) choice / 4.0f);
        plugin->prepareToPlay (rate, blockSize);

        // The choice reaches the plug-in with the next block, which prepares it again; the host
        // reads the new latency when it next prepares the plug-in.
        play (*plugin, std::vector<float> (blockSize, 0.0f));
        plugin->releaseResources();
        plugin->prepareToPlay (rate, blockSize);

        const auto y = play (*plugin, pulse);
        int best = 0;
        double bestMatch = -1.0;

        for (int lag = 0; lag < 300; ++lag)
        {
            double match = 0.0;

            for (size_t i = 0; i + (size_t) lag < pulse.size(); ++i)
                match += (double) pulse[i] * y[i + (size_t) lag];

            if (match > bestMatch)
            {
                bestMatch = match;
                best = lag;
            }
        }

        EXPECT_EQ (plugin->getLatencySamples(), best);
        EXPECT_GE (plugin->getLatencySamples(), juce::jmax (choice, previous)) << "each higher factor delays at least as much";
        previous = plugin->getLatencySamples();
        plugin->releaseResources();
    }
}

TEST_F (Vst3Sound, ABandResonatesAtItsFrequencyAndOffPassesTheInput)
{
    auto plugin = loadTarnwell (rate, blockSize);
    ASSERT_NE (plugin, nullptr);
    set (*plugin, "Soft Clip", 0.0f);
    set (*plugin, "Filter Artefacts", 0.0f);
    set (*plugin, "Filter Magnetism", 0.0f);
    set (*plugin, "Filter Character", 0.0f);
    plugin->prepareToPlay (rate, blockSize);

    const auto x = sine (1000.0, 24000, 0.01f);
    EXPECT_NEAR (rms (play (*plugin, x), 12000) / rms (x, 12000), 1.0, 1.0e-3) << "off";

    // "1 kHz": a resonant high-pass of q 5.8 at level 1.2, and "Extra HP" (on by default) halves
    // the power at the band frequency.
    set (*plugin, "Filter Frequency", 0.6f);
    EXPECT_NEAR (rms (play (*plugin, x), 12000) / rms (x, 12000), 1.2 * 5.8 * std::sqrt (0.5), 0.15);

    // Far below the band the high-pass takes almost everything away.
    const auto low = sine (125.0, 24000, 0.01f);
    EXPECT_LT (rms (play (*plugin, low), 12000) / rms (low, 12000), 0.03);
    plugin->releaseResources();
}

TEST_F (Vst3Sound, TheLfoStepsTheBandsAndEachStepSounds)
{
    auto plugin = loadTarnwell (rate, blockSize);
    ASSERT_NE (plugin, nullptr);
    set (*plugin, "Filter Frequency", 0.5f);
    set (*plugin, "LFO Enable", 1.0f);
    set (*plugin, "LFO Speed", 1.0f);
    set (*plugin, "LFO Amount", 1.0f);
    set (*plugin, "Filter Artefacts", 1.0f);
    plugin->prepareToPlay (rate, blockSize);

    // On silence, everything that comes out is the switches' clicks, bursts and recordings.
    const auto y = play (*plugin, std::vector<float> (48000, 0.0f));
    EXPECT_GT (rms (y, 0), 1.0e-3);

    for (float v : y)
        ASSERT_TRUE (std::isfinite (v));

    plugin->releaseResources();
}
