#include "processor/framework/AssertionHook.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <atomic>
#include <thread>

namespace
{
    std::atomic<int> reports { 0 };

    void countReport (const char*, int) { ++reports; }

    // Stands in for the test program's own handler, which would fail this test.
    struct CountingHandler
    {
        CountingHandler() : previous (korvo::AssertionHook::setHandler (countReport)) { reports = 0; }
        ~CountingHandler() { korvo::AssertionHook::setHandler (previous); }

        korvo::AssertionHook::Handler previous;
    };

    // A check that fails inside JUCE's core, compiled into the shared-code library.
    void nameAnElementBadly()
    {
        const juce::XmlElement element ("not a name");
        juce::ignoreUnused (element);
    }
}

TEST (AssertionHook, ChecksFailingInsideTheSharedCodeReachTheHandlerFromAnyThread)
{
    CountingHandler counting;

    nameAnElementBadly();
    EXPECT_EQ (reports.load(), 1);

    std::thread other (nameAnElementBadly);
    other.join();
    EXPECT_EQ (reports.load(), 2);
}
