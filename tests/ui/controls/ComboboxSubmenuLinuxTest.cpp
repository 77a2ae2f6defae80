// The preset browser over folder trees that misbehave: links to folders and link cycles,
// folders and files that may not be read, presets that vanish, names that are not UTF-8, and
// the file manager that shows the presets folder.

#include "ui/controls/ComboboxSubmenu.h"

#include "support/BrowserTestSupport.h"
#include "support/MenuOutline.h"
#include "support/OrdinaryFileAccessLinux.h"
#include "support/RecordingXdgOpenLinux.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using browsertest::BrowserFixture;
using browsertest::presetsFolder;
using tarnwell::test::ScopedEnvironmentVariable;

namespace
{
    void link (const juce::File& at, const juce::String& target)
    {
        ASSERT_EQ (symlink (target.toRawUTF8(), at.getFullPathName().toRawUTF8()), 0) << at.getFullPathName();
    }

    // A file whose name is given as raw bytes, which need not be UTF-8.
    void createWithRawName (const std::string& folder, const char* rawName, const juce::String& text)
    {
        const auto path = folder + "/" + rawName;
        const int handle = open (path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        ASSERT_GE (handle, 0);
        const std::string bytes (text.toRawUTF8());
        ASSERT_EQ (write (handle, bytes.data(), bytes.size()), (ssize_t) bytes.size());
        close (handle);
    }
}

TEST_F (BrowserFixture, LinksToFoldersAreFollowedAndEachRealFolderIsListedOnce)
{
    preset ("Bass/Deep.vlp", 0.15f);
    preset ("Lead.vlp", 0.6f);
    const auto library = scratch.get().getChildFile ("Library");
    library.createDirectory();
    const auto lib = library.getChildFile ("Lib.vlp");
    lib.replaceWithText (processor.createPresetText());

    link (presetsFolder().getChildFile ("Bass/Loop"), "..");                                   // back to the presets folder
    link (presetsFolder().getChildFile ("Bass/Self"), ".");                                    // back to itself
    link (presetsFolder().getChildFile ("Shared"), library.getFullPathName());                 // a folder elsewhere
    link (library.getChildFile ("Back"), presetsFolder().getChildFile ("Bass").getFullPathName());
    link (presetsFolder().getChildFile ("Hop"), "Shared");                                     // a link to a link
    link (presetsFolder().getChildFile ("Broken"), "/nowhere at all");

    box.showPresetName ("", true);

    // A link is shown by its target's name. "Library" is listed where the menu first comes to
    // it (through "Hop"); every other way to a folder listed already says where it is, so
    // "Deep" and "Lib" are listed once each, and no way round leads on for ever.
    EXPECT_EQ (uitest::outline (box.getMenu()),
               "Bass >\n"
               "  Tarnwell >\n"
               "    99998 Listed already: this is the presets folder -\n"
               "  Bass >\n"
               "    99998 Listed already under Bass -\n"
               "  1 Deep\n"
               "Library >\n"
               "  Bass >\n"
               "    99998 Listed already under Bass -\n"
               "  2 Lib\n"
               "Library >\n"
               "  99998 Listed already under Library -\n"
               "3 Lead\n"
               "---\n"
               "99999 Open presets folder\n");

    // A preset reached through a link is loaded from the folder it really is in.
    EXPECT_EQ (box.getPresetPaths()[1], lib.getFullPathName());
    box.handleMenuResult (2);
    ASSERT_TRUE (window.waitForLoads (1));
    EXPECT_EQ (box.getShownName(), "Lib");
    EXPECT_EQ (processor.getCurrentPresetFile(), lib);
    EXPECT_TRUE (problems.isEmpty());
}

TEST_F (BrowserFixture, FoldersAndFilesThatMayNotBeReadGiveAUsableMenuAndAClearMessage)
{
    preset ("Closed/Hidden.vlp");
    preset ("Peek/Seen.vlp", 0.25f);
    const auto locked = preset ("Locked.vlp", 0.35f);
    preset ("Open.vlp", 0.45f);
    const auto closed = presetsFolder().getChildFile ("Closed");
    const auto peek = presetsFolder().getChildFile ("Peek");
    chmod (closed.getFullPathName().toRawUTF8(), 0);          // neither listed nor entered
    chmod (peek.getFullPathName().toRawUTF8(), 0444);         // listed, but nothing in it opens
    chmod (locked.getFullPathName().toRawUTF8(), 0);

    {
        tarnwell::test::ScopedOrdinaryFileAccess asAnyUser;
        ASSERT_EQ (closed.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0) << "the folder must really be closed";

        box.showPresetName ("", true);
        EXPECT_EQ (uitest::outline (box.getMenu()),
                   "Closed >\n"
                   "Peek >\n"
                   "  1 Seen\n"
                   "2 Locked\n"
                   "3 Open\n"
                   "---\n"
                   "99999 Open presets folder\n");

        processor.mix->setValueNotifyingHost (0.9f);

        for (const auto item : { 1, 2 })
        {
            problems.clear();
            box.handleMenuResult (item);
            ASSERT_TRUE (window.waitForLoads (item));
            EXPECT_NEAR (processor.mix->getValue(), 0.9f, 1e-6f) << "nothing could be read, so nothing changed";
            ASSERT_EQ (problems.size(), 1) << item;
            EXPECT_EQ (problems[0], juce::String ("\"") + (item == 1 ? "Seen" : "Locked")
                                        + "\" cannot be loaded: you are not allowed to read the file (Permission denied).");
        }

        // The rest of the list works as ever, and steps carry on past the refused ones.
        problems.clear();
        box.nextPreset();
        ASSERT_TRUE (window.waitForLoads (3));
        EXPECT_EQ (box.getShownName(), "Open");
        EXPECT_NEAR (processor.mix->getValue(), 0.45f, 1e-6f);
        EXPECT_TRUE (problems.isEmpty());
    }

    chmod (closed.getFullPathName().toRawUTF8(), 0700);
    chmod (peek.getFullPathName().toRawUTF8(), 0700);
}

TEST_F (BrowserFixture, PresetsThatVanishOrLeadNowhereAreReportedWhenChosen)
{
    preset ("A.vlp", 0.1f);
    const auto gone = preset ("Sub/Gone.vlp", 0.2f);
    link (presetsFolder().getChildFile ("Dangling.vlp"), "/nowhere at all.vlp");
    box.showPresetName ("", true);
    ASSERT_EQ (uitest::outline (box.getMenu()), "Sub >\n  1 Gone\n2 A\n3 Dangling\n---\n99999 Open presets folder\n");

    processor.mix->setValueNotifyingHost (0.9f);
    gone.getParentDirectory().deleteRecursively();

    int loads = 0;

    // Choices go through the list as it was read, where "Gone" is still item 1.
    for (const auto& [item, name] : { std::pair (1, "Gone"), std::pair (3, "Dangling") })
    {
        problems.clear();
        box.handleMenuResult (item);
        ASSERT_TRUE (window.waitForLoads (++loads));
        EXPECT_NEAR (processor.mix->getValue(), 0.9f, 1e-6f) << name;
        ASSERT_EQ (problems.size(), 1) << name;
        EXPECT_EQ (problems[0], juce::String ("\"") + name + "\" cannot be loaded: the file is no longer there. "
                                    "It may have been moved, renamed or deleted since the list was made.");
    }
}

TEST_F (BrowserFixture, NamesThatAreNotUtf8AreListedMarkedAndReportedWhenChosen)
{
    preset (juce::String::fromUTF8 ("Caf\xc3\xa9.vlp"), 0.3f);                                          // proper UTF-8 works as ever
    createWithRawName (presetsFolder().getFullPathName().toStdString(), "Latin\xe9.vlp", processor.createPresetText());   // ISO 8859-1
    createWithRawName (presetsFolder().getFullPathName().toStdString(), "\xff\xfe" "Odd.vlp", processor.createPresetText());
    // A folder whose name ends in half a character.
    const auto bass = std::string (presetsFolder().getFullPathName().toRawUTF8()) + "/Bass\xe2\x82";
    ASSERT_EQ (mkdir (bass.c_str(), 0755), 0);
    createWithRawName (bass, "Deep.vlp", processor.createPresetText());
    box.showPresetName ("", true);

    // Shown with a replacement character for every bad byte; the folder cannot be entered by
    // any name that can be shown, so it stays empty.
    EXPECT_EQ (uitest::outline (box.getMenu()),
               juce::String::fromUTF8 ("Bass\xef\xbf\xbd\xef\xbf\xbd >\n"
                                       "1 \xef\xbf\xbd\xef\xbf\xbdOdd\n"
                                       "2 Caf\xc3\xa9\n"
                                       "3 Latin\xef\xbf\xbd\n"
                                       "---\n"
                                       "99999 Open presets folder\n"));

    processor.mix->setValueNotifyingHost (0.9f);
    box.handleMenuResult (3);
    ASSERT_TRUE (window.waitForLoads (1));
    EXPECT_NEAR (processor.mix->getValue(), 0.9f, 1e-6f);
    EXPECT_EQ (box.getShownName(), juce::String::fromUTF8 ("Latin\xef\xbf\xbd"));
    ASSERT_EQ (problems.size(), 1);
    EXPECT_TRUE (problems[0].contains ("its file name holds characters that cannot be read here")) << problems[0];

    box.handleMenuResult (2);
    ASSERT_TRUE (window.waitForLoads (2));
    EXPECT_NEAR (processor.mix->getValue(), 0.3f, 1e-6f);
    EXPECT_EQ (problems.size(), 1);
}

TEST_F (BrowserFixture, TheFolderItemHandsThePathToTheFileManagerUntouched)
{
    // A documents folder whose name a shell would act on, and a file manager that notes what
    // it was asked to open.
    const auto documents = scratch.get().getChildFile ("Docs \"$(touch hacked)\" ; `touch hacked` 'x'");
    const tarnwell::test::RecordingXdgOpen xdgOpen (scratch.get());
    const auto& record = xdgOpen.getRecord();

    ScopedEnvironmentVariable documentsFolder ("XDG_DOCUMENTS_DIR", documents.getFullPathName().toRawUTF8());
    const auto folder = PluginSettings().getPresetsFolder();
    ASSERT_TRUE (folder.getFullPathName().startsWith (documents.getFullPathName()));
    box.showPresetName ("", true);

    box.handleMenuResult (korvo::ComboboxSubmenu::openFolderItem);

    ASSERT_TRUE (uitest::pumpUntil ([&] { return record.existsAsFile(); }, 10000));
    EXPECT_EQ (record.loadFileAsString(), "1\n" + folder.getFullPathName() + "\n");
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("hacked").exists());
    EXPECT_FALSE (documents.getChildFile ("hacked").exists());
    EXPECT_TRUE (problems.isEmpty());

    // Nothing else changes: no selection, no change message.
    uitest::pumpFor (100);
    EXPECT_EQ (window.loads, 0);
    EXPECT_EQ (box.getCurrentItemNumber(), 0);
}

TEST_F (BrowserFixture, WithoutAFileManagerTheFolderItemSaysWhereTheFolderIs)
{
    ScopedEnvironmentVariable path ("PATH", scratch.get().getFullPathName().toRawUTF8());

    box.showPresetName ("", true);
    box.handleMenuResult (korvo::ComboboxSubmenu::openFolderItem);

    ASSERT_EQ (problems.size(), 1);
    EXPECT_TRUE (problems[0].endsWith ("It is here:\n" + presetsFolder().getFullPathName())) << problems[0];
    EXPECT_EQ (window.loads, 0);
}
