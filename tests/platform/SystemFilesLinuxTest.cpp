// What the system answers about single files and about folders reached through links.

#include "platform/SystemFiles.h"
#include "platform/SystemFolders.h"

#include "support/OrdinaryFileAccessLinux.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using korvo::SystemFiles;
using tarnwell::test::ScopedTempFolder;

TEST (SystemFiles, TellsWhyAFileCannotBeOpenedWithoutOpeningAnythingButPlainFiles)
{
    ScopedTempFolder temp;
    const auto& folder = temp.get();
    const auto plain = folder.getChildFile ("plain.vlp");
    plain.replaceWithText ("text");
    const auto locked = folder.getChildFile ("locked.vlp");
    locked.replaceWithText ("text");
    // Mode 0 makes the file unreadable.
    chmod (locked.getFullPathName().toRawUTF8(), 0);
    const auto closedFolder = folder.getChildFile ("closed");
    closedFolder.getChildFile ("inside.vlp").create();
    // Mode 0 on the folder makes even its contents unreachable, so the file inside is denied, not
    // missing.
    chmod (closedFolder.getFullPathName().toRawUTF8(), 0);
    // Nobody writes into the pipe: opening it to read would wait for ever.
    const auto pipe = folder.getChildFile ("pipe.vlp");
    ASSERT_EQ (mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);

    struct Case { juce::File file; SystemFiles::Problem problem; };
    // Paths under a missing folder, under a plain file, or empty all count as missing. A folder, a
    // pipe and a device count as notAFile, and the pipe must be recognised without opening it,
    // since an open for reading would block.
    const Case cases[] = {
        { plain, SystemFiles::Problem::none },
        { folder.getChildFile ("missing.vlp"), SystemFiles::Problem::missing },
        { folder.getChildFile ("missing/inside.vlp"), SystemFiles::Problem::missing },
        { plain.getChildFile ("under a file.vlp"), SystemFiles::Problem::missing },
        { juce::File(), SystemFiles::Problem::missing },
        { folder, SystemFiles::Problem::notAFile },
        { pipe, SystemFiles::Problem::notAFile },
        { juce::File ("/dev/zero"), SystemFiles::Problem::notAFile },
        { locked, SystemFiles::Problem::denied },
        { closedFolder.getChildFile ("inside.vlp"), SystemFiles::Problem::denied },
    };

    tarnwell::test::ScopedOrdinaryFileAccess asAnyUser;

    for (const auto& c : cases)
    {
        const auto check = SystemFiles::checkReadable (c.file);
        EXPECT_EQ (check.problem, c.problem) << c.file.getFullPathName();

        if (c.problem == SystemFiles::Problem::denied)
        {
            // For denied cases the system's own error text is passed on.
            EXPECT_EQ (check.systemText, "Permission denied");
        }
    }

    // Restoring access lets the temporary folder and its contents be removed afterwards.
    chmod (closedFolder.getFullPathName().toRawUTF8(), 0700);
}

TEST (SystemFolders, AFolderIsKnownAsItselfWhicheverLinkLeadsToIt)
{
    ScopedTempFolder temp;
    const auto real = temp.get().getChildFile ("real");
    real.getChildFile ("inner").createDirectory();
    const auto link = temp.get().getChildFile ("link");
    ASSERT_TRUE (real.createSymbolicLink (link, true));
    const auto linkToLink = temp.get().getChildFile ("link to link");
    ASSERT_TRUE (link.createSymbolicLink (linkToLink, true));

    // The identity is not empty for a real folder. It is the same through a link and a link to a
    // link, differs for a subfolder, and is empty for a missing path or a plain file.
    const auto identity = korvo::SystemFolders::getFolderIdentity (real);
    EXPECT_TRUE (identity.isNotEmpty());
    EXPECT_EQ (korvo::SystemFolders::getFolderIdentity (link), identity);
    EXPECT_EQ (korvo::SystemFolders::getFolderIdentity (linkToLink), identity);
    EXPECT_NE (korvo::SystemFolders::getFolderIdentity (real.getChildFile ("inner")), identity);
    EXPECT_EQ (korvo::SystemFolders::getFolderIdentity (temp.get().getChildFile ("missing")), "");

    const auto file = temp.get().getChildFile ("file");
    file.create();
    EXPECT_EQ (korvo::SystemFolders::getFolderIdentity (file), "") << "only folders have one";
}

TEST (SystemFiles, ResolvesLinksAndDotsToWhereAPathReallyLeads)
{
    ScopedTempFolder temp;
    const auto& root = temp.get();
    // The temporary root is resolved first because its own path may pass through links. Every
    // expected path below is built from this resolved form.
    const auto real = SystemFiles::resolveLinks (root);
    const auto file = root.getChildFile ("inside/file.vlp");
    file.create();
    // "linked" points at the folder "inside", and "fileLink.vlp" points at the file inside it.
    root.getChildFile ("inside").createSymbolicLink (root.getChildFile ("linked"), false);
    root.getChildFile ("inside/file.vlp").createSymbolicLink (root.getChildFile ("fileLink.vlp"), false);

    struct Case { juce::String path; juce::String expected; };
    // A path to a missing file, or an empty path, resolves to an empty path; the other cases all
    // end at the same real file.
    const Case cases[] = {
        { root.getFullPathName() + "/inside/file.vlp", real.getFullPathName() + "/inside/file.vlp" },
        { root.getFullPathName() + "/linked/file.vlp", real.getFullPathName() + "/inside/file.vlp" },
        { root.getFullPathName() + "/fileLink.vlp", real.getFullPathName() + "/inside/file.vlp" },
        // ".." after a link leaves the link's target, not the folder the link stands in.
        { root.getFullPathName() + "/linked/../inside/file.vlp", real.getFullPathName() + "/inside/file.vlp" },
        { root.getFullPathName() + "/inside/missing.vlp", {} },
        { {}, {} },
    };

    for (const auto& c : cases)
        EXPECT_EQ (SystemFiles::resolveLinks (juce::File::createFileWithoutCheckingPath (c.path)).getFullPathName(), c.expected) << c.path;
}

TEST (SystemFiles, MovesAFileToTheUsersTrashWithWhatRestoresIt)
{
    ScopedTempFolder temp;
    const auto dataHome = temp.get().getChildFile ("data");
    // Pointing XDG_DATA_HOME into the temporary folder makes the trash appear under data/Trash,
    // with moved files in files/ and their records in info/.
    tarnwell::test::ScopedEnvironmentVariable useIt ("XDG_DATA_HOME", dataHome.getFullPathName().toRawUTF8());

    const auto first = temp.get().getChildFile ("my presets/Warm 50%.vlp");
    const auto second = temp.get().getChildFile ("other/Warm 50%.vlp");
    first.getParentDirectory().createDirectory();
    second.getParentDirectory().createDirectory();
    ASSERT_TRUE (first.replaceWithText ("one"));
    ASSERT_TRUE (second.replaceWithText ("two"));

    ASSERT_TRUE (SystemFiles::moveToTrash (first));
    ASSERT_TRUE (SystemFiles::moveToTrash (second));
    EXPECT_FALSE (first.exists());
    EXPECT_FALSE (second.exists());

    // A second file of the same name gets a name of its own beside the first.
    const auto trash = dataHome.getChildFile ("Trash");
    EXPECT_EQ (trash.getChildFile ("files/Warm 50%.vlp").loadFileAsString(), "one");
    // The second file of the same name gets ".2" before its extension, and its info file is named
    // after that new name.
    EXPECT_EQ (trash.getChildFile ("files/Warm 50%.2.vlp").loadFileAsString(), "two");

    const auto info = trash.getChildFile ("info/Warm 50%.vlp.trashinfo").loadFileAsString();
    // The record opens with the trash info header and the original path, percent-encoded: a space
    // becomes %20 and % becomes %25.
    EXPECT_TRUE (info.startsWith ("[Trash Info]\nPath=" + temp.get().getFullPathName() + "/my%20presets/Warm%2050%25.vlp\nDeletionDate="))
        << info;
    EXPECT_TRUE (trash.getChildFile ("info/Warm 50%.2.vlp.trashinfo").loadFileAsString().contains ("/other/Warm%2050%25.vlp"));

    // Nothing to move, and no folders.
    EXPECT_FALSE (SystemFiles::moveToTrash (first));
    EXPECT_FALSE (SystemFiles::moveToTrash (temp.get().getChildFile ("other")));
    EXPECT_TRUE (temp.get().getChildFile ("other").isDirectory());
}
