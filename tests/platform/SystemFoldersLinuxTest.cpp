/*
 * Checks the Linux folder layer: where the documents folder is found, what counts as a link, how a
 * folder is listed, and how web addresses are opened. The documents path comes from
 * XDG_DOCUMENTS_DIR when it is absolute, then from user-dirs.dirs in XDG_CONFIG_HOME or in
 * HOME/.config, and last from HOME/Documents. Each test sets HOME and the XDG variables through
 * scoped guards, so the lookup sees only the environment and files it builds. Listing is checked
 * on every kind of entry and against a bound on the count. Web addresses must reach xdg-open
 * unchanged, without a shell.
 */
#include "platform/SystemFolders.h"

#include "support/TestSupport.h"
#include "support/RecordingXdgOpenLinux.h"
#include "support/UiTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using korvo::SystemFolders;
using tarnwell::test::ScopedEnvironmentVariable;
using tarnwell::test::ScopedTempFolder;

namespace
{
    // The user's documents folder as the XDG user directories file names it.
    void writeUserDirs (const juce::File& configHome, const juce::String& line)
    {
        configHome.createDirectory();
        // The file carries a comment line and a desktop entry beside the given line, so the lookup
        // has to pick the documents entry out from among the others.
        configHome.getChildFile ("user-dirs.dirs")
            .replaceWithText ("# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n" + line + "\n");
    }
}

TEST (SystemFolders, DocumentsFallBackToTheHomeFoldersDocuments)
{
    ScopedTempFolder home;
    ScopedEnvironmentVariable homeVariable ("HOME", home.get().getFullPathName().toRawUTF8());
    ScopedEnvironmentVariable documents ("XDG_DOCUMENTS_DIR", nullptr);
    ScopedEnvironmentVariable config ("XDG_CONFIG_HOME", nullptr);

    // With neither variable set and no user-dirs file, the path is HOME plus /Documents.
    EXPECT_EQ (SystemFolders::getDocumentsPath(), home.get().getFullPathName() + "/Documents");
}

TEST (SystemFolders, DocumentsFollowTheXdgName)
{
    ScopedTempFolder home;
    const auto homePath = home.get().getFullPathName();
    ScopedEnvironmentVariable homeVariable ("HOME", homePath.toRawUTF8());
    ScopedEnvironmentVariable config ("XDG_CONFIG_HOME", nullptr);

    struct Case { const char* variable; const char* userDirsLine; juce::String expected; };

    // A trailing slash is dropped, and $HOME is expanded in the variable and in the file alike.
    // Escaped quotes inside the file's value are unescaped, and the variable wins over the file. A
    // relative value is passed over: a relative variable falls to the file, and a relative file
    // value falls to HOME/Documents.
    const Case cases[] = {
        { "/srv/papers", nullptr, "/srv/papers" },
        { "/srv/papers/", nullptr, "/srv/papers" },
        { "$HOME/Dokumente", nullptr, homePath + "/Dokumente" },
        { nullptr, "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"", homePath + "/Dokumente" },
        { nullptr, "XDG_DOCUMENTS_DIR=\"/data/my \\\"docs\\\"\"", "/data/my \"docs\"" },
        { "/from/environment", "XDG_DOCUMENTS_DIR=\"/from/file\"", "/from/environment" },
        // Relative names are no XDG form: the next source is asked.
        { "papers", "XDG_DOCUMENTS_DIR=\"/from/file\"", "/from/file" },
        { nullptr, "XDG_DOCUMENTS_DIR=\"relative\"", homePath + "/Documents" },
    };

    for (const auto& c : cases)
    {
        // The config folder is removed each time, so a file written for one case never answers the
        // next.
        home.get().getChildFile (".config").deleteRecursively();

        if (c.userDirsLine != nullptr)
            writeUserDirs (home.get().getChildFile (".config"), c.userDirsLine);

        // The variable is set for this case only and reset when the iteration ends.
        ScopedEnvironmentVariable documents ("XDG_DOCUMENTS_DIR", c.variable);
        EXPECT_EQ (SystemFolders::getDocumentsPath(), c.expected)
            << (c.variable != nullptr ? c.variable : "(unset)") << " / " << (c.userDirsLine != nullptr ? c.userDirsLine : "(no file)");
    }
}

TEST (SystemFolders, UserDirsFileIsLookedUpInTheXdgConfigHome)
{
    ScopedTempFolder home, config;
    ScopedEnvironmentVariable homeVariable ("HOME", home.get().getFullPathName().toRawUTF8());
    ScopedEnvironmentVariable documents ("XDG_DOCUMENTS_DIR", nullptr);
    ScopedEnvironmentVariable configVariable ("XDG_CONFIG_HOME", config.get().getFullPathName().toRawUTF8());
    writeUserDirs (config.get(), "XDG_DOCUMENTS_DIR=\"/elsewhere/docs\"");

    // The file is read from the root of XDG_CONFIG_HOME, not from a .config folder under it.
    EXPECT_EQ (SystemFolders::getDocumentsPath(), "/elsewhere/docs");
}

TEST (SystemFolders, WithoutAHomeFolderTheAccountsHomeIsUsed)
{
    ScopedEnvironmentVariable homeVariable ("HOME", "");
    ScopedEnvironmentVariable documents ("XDG_DOCUMENTS_DIR", nullptr);
    ScopedEnvironmentVariable config ("XDG_CONFIG_HOME", nullptr);

    // With HOME empty the path must still be absolute and end in /Documents.
    const auto path = SystemFolders::getDocumentsPath();
    EXPECT_TRUE (path.startsWithChar ('/')) << path;
    EXPECT_TRUE (path.endsWith ("/Documents")) << path;
}

TEST (SystemFolders, OnlyASymbolicLinkCountsAsALink)
{
    ScopedTempFolder folder;
    const auto target = folder.get().getChildFile ("target");
    target.createDirectory();
    const auto plainFile = folder.get().getChildFile ("file.txt");
    plainFile.replaceWithText ("text");
    const auto link = folder.get().getChildFile ("link");
    ASSERT_EQ (symlink (target.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);
    const auto dangling = folder.get().getChildFile ("dangling");
    ASSERT_EQ (symlink ("/nowhere/at/all", dangling.getFullPathName().toRawUTF8()), 0);

    EXPECT_TRUE (SystemFolders::isLink (link));
    // A dangling link still counts as a link; a folder, a plain file, a missing path and an empty
    // path do not.
    EXPECT_TRUE (SystemFolders::isLink (dangling));
    EXPECT_FALSE (SystemFolders::isLink (target));
    EXPECT_FALSE (SystemFolders::isLink (plainFile));
    EXPECT_FALSE (SystemFolders::isLink (folder.get().getChildFile ("missing")));
    EXPECT_FALSE (SystemFolders::isLink (juce::File()));
}

TEST (SystemFolders, ListsEveryKindOfEntryAsFolderOrNotAndStopsAtTheBound)
{
    ScopedTempFolder temp;
    const auto& folder = temp.get();
    ASSERT_TRUE (folder.getChildFile ("folder").createDirectory().wasOk());
    ASSERT_TRUE (folder.getChildFile ("file.vlp").replaceWithText ("text"));
    // Relative link targets are resolved against the link's own folder, so these point at the
    // siblings "folder" and "file.vlp".
    ASSERT_EQ (symlink ("folder", folder.getChildFile ("link to folder").getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (symlink ("file.vlp", folder.getChildFile ("link to file").getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (symlink ("/nowhere/at/all", folder.getChildFile ("dangling").getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (mkfifo (folder.getChildFile ("pipe").getFullPathName().toRawUTF8(), 0600), 0);

    juce::StringArray listed;

    for (const auto& entry : SystemFolders::listFolder (folder))
    {
        EXPECT_EQ (entry.file.getParentDirectory(), folder);
        listed.add (entry.file.getFileName() + (entry.isFolder ? "/" : ""));
    }

    listed.sort (false);
    // A link to a folder is listed as a folder, while a link to a file, a dangling link and a pipe
    // are listed as non-folders. Each entry is reported as a child of the listed folder.
    EXPECT_EQ (listed, juce::StringArray ({ "dangling", "file.vlp", "folder/", "link to file", "link to folder/", "pipe" }));

    // However many it holds, no more are read than asked for.
    for (const auto bound : { 0, 1, 4, 6, 100 })
        EXPECT_EQ (SystemFolders::listFolder (folder, bound).size(), juce::jmin (bound, 6)) << bound;
}

TEST (SystemFolders, HandsAWebAddressToXdgOpenAsItIsWithoutAShell)
{
    tarnwell::test::ScopedTempFolder scratch;
    const tarnwell::test::RecordingXdgOpen xdgOpen (scratch.get());
    const auto& record = xdgOpen.getRecord();

    // What a shell would run, had it read the address.
    const auto hacked = scratch.get().getChildFile ("hacked").getFullPathName();
    // Unquoted by a shell, the command substitution and the text after the semicolon would each
    // create the file "hacked"; its absence at 871 shows no shell read the address.
    const auto address = "https://www.velmora.invalid/?q=\"$(touch%20" + hacked + ")\"';touch%20" + hacked + "'";

    ASSERT_TRUE (korvo::SystemFolders::openWebAddress (address));
    // The launch finishes asynchronously, so the test waits up to 10 seconds for the recording to
    // appear.
    ASSERT_TRUE (uitest::pumpUntil ([&] { return record.existsAsFile(); }, 10000));
    // The record must hold the address exactly as given, as a single entry.
    EXPECT_EQ (record.loadFileAsString(), "1\n" + address + "\n");
    EXPECT_FALSE (juce::File (hacked).exists());

    // Only web addresses, whole and without blanks, leave the program.
    for (const auto* refused : { "file:///etc/passwd", "javascript:alert(1)", "-https://x", "https://a b", "https://a\nb", "" })
        EXPECT_FALSE (korvo::SystemFolders::openWebAddress (refused)) << refused;
}
