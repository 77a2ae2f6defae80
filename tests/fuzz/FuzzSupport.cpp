#include "FuzzSupport.h"

#include "processor/framework/AssertionHook.h"
#include "support/TestSupport.h"
#include "ui/notifications/PluginNotifications.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

namespace tarnwell::fuzz
{

namespace
{
    std::atomic<bool> handlingInput { false };

    void abortOnAssertion (const char* file, int line)
    {
        // JUCE is never shut down, and says so at exit: only what an input causes counts.
        if (! handlingInput)
            return;

        std::cerr << "JUCE assertion failed in " << file << ":" << line << std::endl;
        std::abort();
    }

    /** Sets the process up once: a throw-away home folder (settings and presets never land in a
        real one), the notification service at a local port where nothing listens (no request
        leaves the machine, and none outlives a replay), JUCE's message system, and an abort on
        any JUCE assertion, so that the fuzzer reports it like a crash. */
    void initialise()
    {
        char folderTemplate[] = "/tmp/tarnwell-fuzz-home-XXXXXX";

        if (mkdtemp (folderTemplate) == nullptr)
            std::abort();

        // The throw-away home goes with the process.
        static const std::string home (folderTemplate);
        std::atexit ([] { std::error_code ignored; std::filesystem::remove_all (home, ignored); });

        setenv ("HOME", folderTemplate, 1);
        setenv ("XDG_CONFIG_HOME", (std::string (folderTemplate) + "/.config").c_str(), 1);
        unsetenv ("XDG_DOCUMENTS_DIR");
        korvo::PluginNotifications::setTestAddress (tarnwell::test::unreachableNotificationAddress);

        korvo::AssertionHook::setHandler (abortOnAssertion);
        static auto* juceInitialiser = new juce::ScopedJuceInitialiser_GUI();
        juce::ignoreUnused (juceInitialiser);
    }
}

InputScope::InputScope() { handlingInput = true; }
InputScope::~InputScope() { handlingInput = false; }

Tarnwell& processor()
{
    static auto* instance = []
    {
        auto* p = new Tarnwell();
        p->prepareToPlay (48000.0, 256);
        return p;
    }();

    return *instance;
}

juce::File writeInputFile (const juce::File& file, const uint8_t* data, size_t size)
{
    file.getParentDirectory().createDirectory();

    if (! file.replaceWithData (data, size))
        require (size == 0, "the input could not be written to a file");

    return file;
}

void require (bool condition, const char* what)
{
    if (! condition)
    {
        std::cerr << "Property broken: " << what << std::endl;
        std::abort();
    }
}

} // namespace tarnwell::fuzz

// Every harness starts the same way, before its first input.
extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    tarnwell::fuzz::initialise();
    return 0;
}
