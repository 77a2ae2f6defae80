// The host's own bypass of the built VST3 module: JUCE's wrapper adds a bypass parameter of its
// own, which JUCE's hosting sets for the blocks it sends through processBlockBypassed. While it
// is on, the output is the input delayed by the latency the plug-in reports, so a compensated
// track stays where it was; it comes and goes without a jump, and an "Oversampling" change made
// meanwhile reaches the host.

#include "HostedPlugin.h"
#include "RestartFromPluginThreadAllowed.h"
#include "support/UiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using tarnwell::host::findParameter;
using tarnwell::host::loadTarnwell;
using tarnwell::host::set;
using tarnwell::host::RestartFromPluginThreadAllowed;
using Vst3HostBypass = tarnwell::host::PluginHostTest;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 256;
// The crossfade lasts 25 ms; by then a block has seen it out.
constexpr size_t crossfade = 1200 + blockSize;

/** Loaded with this "Oversampling" choice in place and the latency it gives already known to
    the host, which reads it when it prepares the plug-in. */
std::unique_ptr<juce::AudioPluginInstance> loadAt (int choice)
{
    auto plugin = loadTarnwell (rate, blockSize);

    if (plugin == nullptr)
        return plugin;

    set (*plugin, "Oversampling", (float) choice / 4.0f);
    plugin->prepareToPlay (rate, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    buffer.clear();
    juce::MidiBuffer midi;
    plugin->processBlock (buffer, midi);
    plugin->releaseResources();
    plugin->prepareToPlay (rate, blockSize);
    return plugin;
}

/** Plays a signal in host-sized blocks, through processBlockBypassed where the host bypasses. */
std::vector<float> play (juce::AudioPluginInstance& plugin, const std::vector<float>& x, bool bypassedByHost)
{
    return tarnwell::host::play (plugin, x, blockSize, bypassedByHost);
}

std::vector<float> noise (juce::int64 seed, size_t length)
{
    juce::Random random (seed);
    std::vector<float> x (length);

    for (auto& v : x)
        v = 0.5f * (random.nextFloat() * 2.0f - 1.0f);

    return x;
}

/** How far the output lags the input: the lag (0 to 300) at which they match best. */
int lagOf (const std::vector<float>& x, const std::vector<float>& y, size_t from)
{
    int best = 0;
    double bestMatch = -1.0;

    for (int lag = 0; lag <= 300; ++lag)
    {
        double match = 0.0;

        for (size_t i = from; i + (size_t) lag < y.size(); ++i)
            match += (double) x[i] * y[i + (size_t) lag];

        if (match > bestMatch)
        {
            bestMatch = match;
            best = lag;
        }
    }

    return best;
}

/** The largest difference between the output and the input delayed by this many samples. */
float largestDifference (const std::vector<float>& x, const std::vector<float>& y, int delay, size_t from)
{
    float largest = 0.0f;

    for (size_t i = juce::jmax (from, (size_t) delay); i < y.size(); ++i)
        largest = juce::jmax (largest, std::abs (y[i] - x[i - (size_t) delay]));

    return largest;
}
} // namespace

TEST_F (Vst3HostBypass, DelaysTheInputByTheReportedLatencyAtEveryOversamplingChoice)
{
    const RestartFromPluginThreadAllowed restartsFromThePluginThread;
    const char* names[] = { "OFF", "2X", "4X", "8X", "16X" };

    for (int choice = 0; choice < 5; ++choice)
    {
        SCOPED_TRACE (names[choice]);
        auto plugin = loadAt (choice);
        ASSERT_NE (plugin, nullptr);
        auto* hostsBypass = plugin->getBypassParameter();
        ASSERT_NE (hostsBypass, nullptr);
        ASSERT_NE (hostsBypass, findParameter (*plugin, "Bypass")) << "the host's bypass is the wrapper's own";

        const auto latency = plugin->getLatencySamples();
        EXPECT_GE (latency, choice);

        play (*plugin, noise (1, 4800), false);
        const auto x = noise (2, 24000);
        const auto y = play (*plugin, x, true);
        EXPECT_EQ (hostsBypass->getValue(), 1.0f);

        const auto lag = lagOf (x, y, crossfade);
        const auto difference = largestDifference (x, y, latency, crossfade);
        EXPECT_EQ (lag, latency);
        EXPECT_EQ (difference, 0.0f);
        RecordProperty (std::string ("bypassed_delay_") + names[choice], lag);
        RecordProperty (std::string ("reported_latency_") + names[choice], latency);
        RecordProperty (std::string ("largest_difference_") + names[choice], juce::String (difference).toStdString());
        plugin->releaseResources();
    }
}

TEST_F (Vst3HostBypass, ComesAndGoesWithoutAJump)
{
    const RestartFromPluginThreadAllowed restartsFromThePluginThread;
    auto plugin = loadAt (4);
    ASSERT_NE (plugin, nullptr);
    // The processed path a quarter of the dry one, so that a switch between them would jump.
    set (*plugin, "Output", 0.25f);
    set (*plugin, "Soft Clip", 0.0f);
    set (*plugin, "Extra HP", 0.0f);
    set (*plugin, "Filter Artefacts", 0.0f);

    std::vector<float> x (19200);

    for (size_t i = 0; i < x.size(); ++i)
        x[i] = 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 50.0 * (double) i / rate);

    const std::vector<float> head (x.begin(), x.begin() + 9600), tail (x.begin() + 9600, x.end());
    auto y = play (*plugin, head, false);
    const auto bypassed = play (*plugin, tail, true);
    const auto back = play (*plugin, head, false);
    y.insert (y.end(), bypassed.begin(), bypassed.end());
    y.insert (y.end(), back.begin(), back.end());

    // The sine moves by at most 0.0033 from one sample to the next, and a crossfade of 25 ms
    // between a quarter of it and all of it adds 0.375 / 1200; a switch would jump by up to 0.375.
    float largestStep = 0.0f;

    for (size_t i = 4800; i < y.size(); ++i)
        largestStep = juce::jmax (largestStep, std::abs (y[i] - y[i - 1]));

    EXPECT_LT (largestStep, 0.0045f);
    EXPECT_NEAR (*std::max_element (y.begin() + 4800, y.begin() + 9600), 0.125f, 0.01f) << "running, the quarter";
    EXPECT_NEAR (*std::max_element (y.begin() + 12000, y.begin() + 19200), 0.5f, 0.001f) << "bypassed, all of it";
    EXPECT_NEAR (*std::max_element (y.end() - 4800, y.end()), 0.125f, 0.01f) << "running again";
}

TEST_F (Vst3HostBypass, AnOversamplingChangeWhileBypassedReachesTheHostByTheEndOfTheBypass)
{
    const RestartFromPluginThreadAllowed restartsFromThePluginThread;
    const auto latencyAt2X = [] { auto plugin = loadAt (1); return plugin != nullptr ? plugin->getLatencySamples() : -1; }();
    auto plugin = loadAt (4);
    ASSERT_NE (plugin, nullptr);
    ASSERT_GT (plugin->getLatencySamples(), latencyAt2X);

    play (*plugin, noise (3, 4800), true);
    set (*plugin, "Oversampling", 0.25f);
    const auto x = noise (4, 9600);
    const auto y = play (*plugin, x, true);
    EXPECT_EQ (largestDifference (x, y, latencyAt2X, 2400), 0.0f) << "the input as late as the new latency";

    play (*plugin, noise (5, 2400), false);
    EXPECT_TRUE (uitest::pumpUntil ([&] { return plugin->getLatencySamples() == latencyAt2X; }))
        << "the host still has " << plugin->getLatencySamples();
}

namespace
{
enum class Switch { hosts, own };

/** The largest step between two samples of a resonant 440 Hz sine played in 64-sample blocks,
    after its first quarter second, with the bypass (the host's own, or "Bypass") engaged and
    released every so many blocks; 0 never engages it, -1 keeps it engaged throughout. */
float largestStepSwitching (Switch which, int blocksBetween)
{
    constexpr int block = 64;
    auto plugin = loadTarnwell (rate, block);

    if (plugin == nullptr)
        return -1.0f;

    set (*plugin, "Filter Frequency", 0.5f);
    set (*plugin, "Filter Impedance", 0.9f);
    set (*plugin, "Input", 0.8f);
    plugin->prepareToPlay (rate, block);

    std::vector<float> x ((size_t) rate * 3 / 2);

    for (size_t i = 0; i < x.size(); ++i)
        x[i] = 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 440.0 * (double) i / rate);

    const auto piece = (size_t) block * (size_t) juce::jmax (1, blocksBetween);
    std::vector<float> y;
    bool engaged = blocksBetween < 0;

    for (size_t start = 0; start < x.size(); start += piece)
    {
        const std::vector<float> part (x.begin() + (std::ptrdiff_t) start,
                                       x.begin() + (std::ptrdiff_t) juce::jmin (x.size(), start + piece));
        // "Bypass" is a power switch: off engages the bypass.
        if (which == Switch::own)
            set (*plugin, "Bypass", engaged ? 0.0f : 1.0f);

        const auto out = tarnwell::host::play (*plugin, part, block, which == Switch::hosts && engaged);
        y.insert (y.end(), out.begin(), out.end());

        if (blocksBetween > 0)
            engaged = ! engaged;
    }

    float largest = 0.0f;

    for (size_t i = (size_t) rate / 4; i < y.size(); ++i)
        largest = juce::jmax (largest, std::abs (y[i] - y[i - 1]));

    plugin->releaseResources();
    return largest;
}
} // namespace

TEST_F (Vst3HostBypass, ReversingEitherBypassInMidCrossfadeNeverJumps)
{
    const RestartFromPluginThreadAllowed restartsFromThePluginThread;

    for (const auto which : { Switch::hosts, Switch::own })
    {
        const std::string name = which == Switch::hosts ? "hosts_bypass" : "own_bypass";
        SCOPED_TRACE (name);
        const auto processed = largestStepSwitching (which, 0);
        const auto bypassed = largestStepSwitching (which, -1);
        ASSERT_GT (processed, 0.0f);
        ASSERT_GT (bypassed, 0.0f);
        RecordProperty (name + "_largest_step_processed", juce::String (processed).toStdString());
        RecordProperty (name + "_largest_step_bypassed", juce::String (bypassed).toStdString());

        // Every block (1.3 ms), every 4 ms and every 13 ms: each reversal lands inside the
        // 25 ms crossfade.
        for (const auto blocksBetween : { 1, 3, 10 })
        {
            SCOPED_TRACE (blocksBetween);
            const auto step = largestStepSwitching (which, blocksBetween);
            EXPECT_LE (step, juce::jmax (processed, bypassed) + 0.01f);
            RecordProperty (name + "_largest_step_every_" + std::to_string (blocksBetween) + "_blocks",
                            juce::String (step).toStdString());
        }
    }
}
