// The built CLAP module deleted and unloaded while its notification request hangs in the name
// lookup, as on a laptop on a dead network: the host's calls return at once, and the module stays
// in memory until its request thread has ended, so that none of its code runs after it is gone.

#include "support/HeldNameLookup.h"
#include "support/TestSupport.h"
#include "support/ThreadNamesLinux.h"
#include "support/clap/ClapHostedPlugin.h"
#include "support/clap/ClapLibrary.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

using tarnwell::clap::ClapHostedPlugin;
using tarnwell::clap::ClapLibrary;
using tarnwell::test::HeldNameLookup;
using tarnwell::test::millisecondsTaken;
using tarnwell::test::threadsNamed;

namespace
{
    // Waits (bounded) until no thread of the module's request runs; true when none does.
    bool requestThreadsEnd() { return tarnwell::test::waitUntilNoThreadNamed ("VelmoraPN", std::chrono::seconds (30)); }

    // Whether the process has anything of this file mapped.
    bool isMapped (const std::string& path)
    {
        std::ifstream maps ("/proc/self/maps");

        for (std::string line; std::getline (maps, line);)
            if (line.size() >= path.size() && line.compare (line.size() - path.size(), path.size(), path) == 0)
                return true;

        return false;
    }
}

TEST (ClapModule, IsDeletedAndUnloadedAtOnceWhileItsRequestHangsAndKeepsItsCodeUntilTheRequestEnds)
{
    if (! HeldNameLookup::isAvailable())
        GTEST_SKIP() << "this system's name lookups cannot be held here";

    tarnwell::test::CleanMakerFolder clean;
    const auto path = std::filesystem::canonical (TARNWELL_CLAP_PATH).string();
    // Well below the 5 s that a request gives each of its steps, generous beside the rest.
    constexpr double promptlyMs = 2500.0;

    // The module asks the maker's address, whose name no name server knows; here its lookup
    // does not return until released.
    HeldNameLookup held ("notices.velmora.invalid", "");

    auto module = std::make_unique<ClapLibrary> (TARNWELL_CLAP_PATH);
    ASSERT_EQ (module->error(), "");
    auto plugin = std::make_unique<ClapHostedPlugin> (*module->factory());
    ASSERT_NE (plugin->plugin(), nullptr);
    ASSERT_TRUE (held.waitForLookups (1, 20000));

    const auto deleting = millisecondsTaken ([&] { plugin.reset(); });
    const auto unloading = millisecondsTaken ([&] { module.reset(); });
    EXPECT_LT (deleting, promptlyMs) << deleting << " ms";
    EXPECT_LT (unloading, promptlyMs) << unloading << " ms";

    EXPECT_TRUE (isMapped (path)) << "the request thread keeps the module while its lookup hangs";
    EXPECT_GE (threadsNamed ("VelmoraPN"), 1);

    // The thread goes on, and ends inside the module it kept: had the module gone, the program
    // would crash here.
    held.release();
    ASSERT_TRUE (held.waitUntilNoneWaits (10000));
    EXPECT_TRUE (requestThreadsEnd()) << "the request thread ended";

    // Opened and closed again, the module works as before.
    auto again = ClapLibrary::openBuilt();
    ASSERT_NE (again, nullptr);
    {
        ClapHostedPlugin plugin (*again->factory());
        EXPECT_NE (plugin.plugin(), nullptr);

        // Its instance asks too, kept until its lookup begins (a request let go of before its
        // turn is never sent), which fails at once while the name stays released: nothing of it
        // may outlive the test, where the lookup would leave the machine.
        EXPECT_TRUE (held.waitForLookups (2, 20000));
    }

    EXPECT_TRUE (requestThreadsEnd());
}
