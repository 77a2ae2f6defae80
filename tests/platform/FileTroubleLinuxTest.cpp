// What persistence does when the file system misbehaves: special files where documents should
// be, and a disk that fills up in the middle of a write.

#include "processor/state/PluginSettings.h"
#include "processor/Tarnwell.h"

#include "support/ScopedNotificationAddress.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

using tarnwell::test::CleanMakerFolder;
using tarnwell::test::makerFolder;

namespace
{
    /** Lets files of this process grow to a few hundred bytes only, as a full disk would. */
    class ScopedFullDisk
    {
    public:
        // Ignoring SIGXFSZ makes a write past the limit fail with an error, instead of the
        // signal's default action ending the test process.
        ScopedFullDisk()
        {
            previousHandler = std::signal (SIGXFSZ, SIG_IGN);
            getrlimit (RLIMIT_FSIZE, &previous);
            auto limited = previous;
            // Only the soft limit is lowered, so the destructor can raise it back. Any write that
            // would carry a file past 300 bytes then fails.
            limited.rlim_cur = 300;
            setrlimit (RLIMIT_FSIZE, &limited);
        }

        ~ScopedFullDisk()
        {
            // The limit is restored before the signal handler, so no oversized write can occur
            // while SIGXFSZ is back at its old action.
            setrlimit (RLIMIT_FSIZE, &previous);
            std::signal (SIGXFSZ, previousHandler);
        }

    private:
        rlimit previous {};
        void (*previousHandler) (int) = nullptr;
    };

    juce::File presetsFolder() { return makerFolder().getChildFile ("Presets/Tarnwell"); }
}

TEST (FileTrouble, AFailedSaveOverAnOlderPresetIsReportedAndTheOlderPresetSurvives)
{
    CleanMakerFolder clean;
    Tarnwell processor;
    const auto target = presetsFolder().getChildFile ("Older.vlp");
    // Mix is 0.25 for the first save and 0.75 for the second, so a successful second save would
    // have changed the file's text.
    processor.mix->setValueNotifyingHost (0.25f);
    ASSERT_EQ (processor.savePreset (target), "");
    const auto older = target.loadFileAsString();
    ASSERT_TRUE (Tarnwell::carriesPresetMarker (target));

    processor.mix->setValueNotifyingHost (0.75f);
    {
        ScopedFullDisk fullDisk;
        // savePreset gives an empty string on success and a message on failure; here the second
        // save must fail under the 300-byte limit.
        EXPECT_EQ (processor.savePreset (target), "The preset was not saved")
            << "the older file still carries the marker, but the new values were not written";
    }

    // The older preset must survive byte for byte, and the folder must hold only that one entry.
    EXPECT_EQ (target.loadFileAsString(), older);
    EXPECT_EQ (presetsFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1) << "no temporary file is left";

    // A new preset that cannot be written leaves nothing behind.
    {
        ScopedFullDisk fullDisk;
        EXPECT_EQ (processor.savePreset (presetsFolder().getChildFile ("New.vlp")), "The preset was not saved");
    }

    // A failed save of a new name must not leave a partial or empty file behind.
    EXPECT_FALSE (presetsFolder().getChildFile ("New.vlp").exists());
}

TEST (FileTrouble, AFailedSettingsSaveLeavesTheOldFileWhole)
{
    CleanMakerFolder clean;
    PluginSettings settings;
    settings.loadProductSettings();
    settings.setProductValue ("WindowSize", 1.5);
    ASSERT_TRUE (settings.saveProductSettings());
    const auto older = settings.getProductSettingsFile().loadFileAsString();

    // Twenty more keys enlarge the settings file, and this save is expected to fail under the
    // limit.
    for (int i = 0; i < 20; ++i)
        settings.setProductValue ("SomeKey" + juce::String (i), 0.123456789);

    {
        ScopedFullDisk fullDisk;
        EXPECT_FALSE (settings.saveProductSettings());
        // The global save's result is not checked here.
        settings.saveGlobalSettings();
    }

    EXPECT_EQ (settings.getProductSettingsFile().loadFileAsString(), older);
    // The failed save must not drop the new keys from the tree held in memory.
    EXPECT_EQ (settings.getProductDouble ("SomeKey19", 0.0), 0.123456789) << "the tree in memory is kept";
}

TEST (FileTrouble, PipesAndDevicesInPlaceOfDocumentsNeverBlock)
{
    CleanMakerFolder clean;
    PluginSettings settings;
    const auto pipe = settings.getSettingsFolder().getChildFile ("Tarnwell.vls");
    ASSERT_EQ (mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);

    // Nobody writes into the pipe: opening it for reading would wait for ever.
    EXPECT_EQ (settings.loadProductSettings()->getNumAttributes(), 0);
    EXPECT_EQ (settings.getProductDouble ("WindowSize", 1.0), 1.0);

    Tarnwell processor;
    const auto before = processor.mix->getValue();

    // Loading device files as presets must leave parameters untouched.
    for (auto* path : { "/dev/zero", "/dev/urandom", "/dev/null" })
    {
        processor.loadPreset (juce::File (path));
        EXPECT_EQ (processor.mix->getValue(), before) << path;
    }

    processor.loadPreset (pipe);
    // Loading the pipe returns and still records the pipe as the current preset file.
    EXPECT_EQ (processor.getCurrentPresetFile(), pipe);
}

TEST (FileTrouble, ANoticeThatCannotBeWrittenLeavesTheOldCacheWhole)
{
    CleanMakerFolder clean;
    const auto cache = makerFolder().getChildFile ("Temp/News/Tarnwell.vln");
    const juce::String older ("<VELMORA_PLUGINNEWS version=\"1.1\" cat=\"update\"/>\r\n");
    cache.getParentDirectory().createDirectory();
    cache.replaceWithText (older);

    tarnwell::test::LocalHttpServer server;
    // The 600-character text makes the new notice larger than the 300-byte limit, so caching it
    // must fail.
    server.answerWith ("<VELMORA_PLUGINNEWS version=\"1.2\" cat=\"update\" text=\"" + std::string (600, 'x') + "\"/>");
    tarnwell::test::ScopedNotificationAddress address (server);

    korvo::PluginNotifications service ("tarnwell1");
    {
        ScopedFullDisk fullDisk;
        service.checkForNotifications();
        ASSERT_TRUE (service.waitForRequestToEnd (30000));
    }

    EXPECT_EQ (server.getRequestCount(), 1);
    EXPECT_EQ (cache.loadFileAsString(), older);
    EXPECT_EQ (cache.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles), 1) << "no temporary file is left";
    ASSERT_EQ (service.getNumEntries(), 1);
    // With the new notice unwritten, the service shows the one still on disk, the 1.1 entry.
    EXPECT_EQ (service.getEntries()[0].title, "New Version Available: v.1.1") << "the notice shown is the one on disk";
}

TEST (FileTrouble, APipeInPlaceOfTheNoticeCacheNeverBlocks)
{
    CleanMakerFolder clean;
    PluginSettings settings;
    const auto pipe = settings.getNotificationFile();
    ASSERT_EQ (mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);

    korvo::PluginNotifications service ("tarnwell1");
    service.checkForNotifications();
    service.parseNotificationFile();
    // Neither checking nor parsing may block on the pipe, and nothing readable yields no entries.
    ASSERT_TRUE (service.waitForRequestToEnd (30000));
    EXPECT_EQ (service.getNumEntries(), 0);
}
