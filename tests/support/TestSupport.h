#pragma once

#include "platform/SystemFolders.h"
#include "support/TestPlatform.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdlib>
#include <optional>
#include <string>

namespace tarnwell::test
{

/** Number of JUCE assertions seen so far in this test program. */
std::atomic<int>& assertionCount();

/** A fresh, empty folder that is deleted with the object. */
class ScopedTempFolder
{
public:
    ScopedTempFolder()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getChildFile ("tarnwell-test-" + juce::Uuid().toString()))
    {
        folder.createDirectory();
    }

    ~ScopedTempFolder() { folder.deleteRecursively(); }

    const juce::File& get() const noexcept { return folder; }

private:
    juce::File folder;
};

/** Sets an environment variable (or removes it, given no value) for the object's lifetime. */
class ScopedEnvironmentVariable
{
public:
    ScopedEnvironmentVariable (const char* variableName, const char* value)
        : name (variableName)
    {
        if (const auto* old = std::getenv (variableName))
            previous = std::string (old);

        TestPlatform::setEnvironmentVariable (variableName, value);
    }

    ~ScopedEnvironmentVariable()
    {
        TestPlatform::setEnvironmentVariable (name.c_str(), previous.has_value() ? previous->c_str() : nullptr);
    }

private:
    std::string name;
    std::optional<std::string> previous;
};

/** Where the notification service of every processor in a test program sends its request,
    unless a test points it at its own server: a local port where nothing listens, so that no
    test ever reaches out of the machine. */
inline constexpr const char* unreachableNotificationAddress = "http://127.0.0.1:1/";

/** The maker folder where the plug-in keeps its files: in the throw-away home on Linux, in the
    throw-away Wine prefix's shared Documents folder on Windows. */
inline juce::File makerFolder()
{
    return juce::File (korvo::SystemFolders::getDocumentsPath()).getChildFile ("Velmora");
}

/** Starts a test without a maker folder and removes whatever the test left there. */
class CleanMakerFolder
{
public:
    CleanMakerFolder() { makerFolder().deleteRecursively(); }
    ~CleanMakerFolder() { makerFolder().deleteRecursively(); }
};

/** How long an action took on the wall clock, for bounds such as "well within a time-out". */
template <typename Action>
double millisecondsTaken (Action&& action)
{
    const auto start = juce::Time::getMillisecondCounterHiRes();
    action();
    return juce::Time::getMillisecondCounterHiRes() - start;
}

} // namespace tarnwell::test
