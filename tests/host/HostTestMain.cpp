// Entry of the hosting tests: JUCE's message system, a throw-away home folder, and a failure
// for every JUCE assertion report, from the host's side or from anything on standard error.

#include "HostedPlugin.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <unistd.h>

namespace
{
    class AssertionLogger final : public juce::Logger
    {
        void logMessage (const juce::String& message) override
        {
            std::cerr << message << std::endl;

            if (message.startsWith ("JUCE Assertion failure"))
                ADD_FAILURE() << message;
        }
    };

    // The plug-in carries its own copy of JUCE. A released module reports no assertion at all,
    // but should a JUCE assertion report reach standard error all the same, the test fails:
    // standard error goes to a file that each test reads back.
    struct StandardErrorCapture
    {
        StandardErrorCapture()
        {
            file = std::tmpfile();
            realStandardError = dup (STDERR_FILENO);

            if (file != nullptr)
                dup2 (fileno (file), STDERR_FILENO);
        }

        ~StandardErrorCapture()
        {
            takeNew();
            dup2 (realStandardError, STDERR_FILENO);
            close (realStandardError);

            if (file != nullptr)
                std::fclose (file);
        }

        std::string takeNew()
        {
            std::string text;

            if (file == nullptr)
                return text;

            std::cerr.flush();
            std::fflush (stderr);
            const auto end = lseek (fileno (file), 0, SEEK_END);

            if (end > readSoFar)
            {
                text.resize (static_cast<size_t> (end - readSoFar));
                const auto got = pread (fileno (file), text.data(), text.size(), readSoFar);
                text.resize (got > 0 ? static_cast<size_t> (got) : 0);
                readSoFar += static_cast<off_t> (text.size());

                // Everything still reaches the console.
                [[maybe_unused]] const auto written = write (realStandardError, text.data(), text.size());
            }

            return text;
        }

        std::FILE* file = nullptr;
        int realStandardError = -1;
        off_t readSoFar = 0;
    };

    StandardErrorCapture* capture = nullptr;
}

namespace tarnwell::host
{

void PluginHostTest::SetUp()
{
    if (capture != nullptr)
        capture->takeNew();
}

void PluginHostTest::TearDown()
{
    if (capture == nullptr)
        return;

    const auto text = capture->takeNew();
    EXPECT_EQ (text.find ("JUCE Assertion failure"), std::string::npos) << "the plug-in asserted:\n" << text;
}

} // namespace tarnwell::host

int main (int argc, char** argv)
{
    // A name of its own: ctest runs many of these programs at once.
    auto home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                    .getChildFile ("tarnwell-host-home-" + juce::Uuid().toString());
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
    unsetenv ("XDG_DOCUMENTS_DIR");

    testing::InitGoogleTest (&argc, argv);
    int result = 0;
    {
        StandardErrorCapture standardError;
        capture = &standardError;

        juce::ScopedJuceInitialiser_GUI juceInitialiser;
        AssertionLogger logger;
        juce::Logger::setCurrentLogger (&logger);
        result = RUN_ALL_TESTS();
        juce::Logger::setCurrentLogger (nullptr);
        capture = nullptr;
    }

    home.deleteRecursively();
    return result;
}
