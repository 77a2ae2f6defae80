// The CLAP module's latency: an "Oversampling" change while active asks the host for a restart,
// and the new latency is reported once the host has activated the plug-in again.

#include "support/ProcessorHarness.h"
#include "support/clap/ClapHostedPlugin.h"
#include "support/clap/ClapLibrary.h"

#include <gtest/gtest.h>

#include <thread>

using tarnwell::clap::ClapHostedPlugin;
using tarnwell::clap::ClapInputEvents;
using tarnwell::clap::ClapLibrary;

namespace
{
constexpr double rate = 48000.0;
constexpr uint32_t blockSize = 512;

/** The latency the processor itself reports, prepared with this oversampling choice. */
uint32_t processorLatency (int choice)
{
    harness::Host host (2, 2, rate, (int) blockSize);
    host.setChoice (host.processor->oversampling, choice, 5);
    host.prepare();
    return (uint32_t) host.processor->getLatencySamples();
}

uint32_t latencyOf (const ClapHostedPlugin& clap)
{
    return clap.extension<clap_plugin_latency_t> (CLAP_EXT_LATENCY)->get (clap.plugin());
}
} // namespace

TEST (ClapLatency, AnOversamplingChangeWhileActiveAsksForARestartAndIsReportedAfterIt)
{
    auto module = ClapLibrary::openBuilt();
    ASSERT_NE (module, nullptr);
    ClapHostedPlugin clap (*module->factory());
    const auto oversampling = clap.idOf ("Oversampling");
    ASSERT_TRUE (clap.activate (rate, blockSize));
    EXPECT_EQ (latencyOf (clap), 0u);

    std::vector<float> left (blockSize), right (blockSize);
    int restarts = 0;

    for (int choice : { 1, 4, 2, 0, 3 })
    {
        SCOPED_TRACE (testing::Message() << "oversampling choice " << choice);
        const auto before = latencyOf (clap);

        // The host's audio thread, as a real host has it.
        std::thread ([&]
        {
            ClapInputEvents events;
            events.addValue (100, oversampling, choice);

            for (int block = 0; block < 4; ++block)
            {
                clap.process ({ left.data(), right.data() }, { left.data(), right.data() }, blockSize, &events);
                events.clear();
            }
        }).join();

        EXPECT_EQ (clap.requests.restart.load(), ++restarts) << "asked once, however many blocks follow";
        EXPECT_EQ (latencyOf (clap), before) << "the latency holds while active";

        const auto changes = clap.requests.latencyChanged.load();
        clap.deactivate();
        ASSERT_TRUE (clap.activate (rate, blockSize));
        EXPECT_EQ (latencyOf (clap), processorLatency (choice));
        EXPECT_EQ (clap.requests.latencyChanged.load(), changes + 1);
    }

    EXPECT_TRUE (clap.threadViolations().empty());
}

TEST (ClapLatency, AChangeMadeWhileInactiveIsReportedAtActivation)
{
    auto module = ClapLibrary::openBuilt();
    ASSERT_NE (module, nullptr);
    ClapHostedPlugin clap (*module->factory());

    clap.set ("Oversampling", 4);
    ASSERT_TRUE (clap.activate (rate, blockSize));
    EXPECT_EQ (latencyOf (clap), processorLatency (4));
    EXPECT_GT (latencyOf (clap), 0u);
    EXPECT_EQ (clap.requests.latencyChanged.load(), 1);

    // Processing at the reported latency asks for nothing more.
    std::vector<float> left (blockSize), right (blockSize);
    clap.process ({ left.data(), right.data() }, { left.data(), right.data() }, blockSize);
    EXPECT_EQ (clap.requests.restart.load(), 0);

    // Activated again without a change, nothing is reported.
    clap.deactivate();
    ASSERT_TRUE (clap.activate (rate, blockSize));
    EXPECT_EQ (clap.requests.latencyChanged.load(), 1);
}
