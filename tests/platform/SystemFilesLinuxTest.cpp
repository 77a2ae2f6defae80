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
    chmod (locked.getFullPathName().toRawUTF8(), 0);
    const auto closedFolder = folder.getChildFile ("closed");
    closedFolder.getChildFile ("inside.vlp").create();
    chmod (closedFolder.getFullPathName().toRawUTF8(), 0);
    // Nobody writes into the pipe: opening it to read would wait for ever.
    const auto pipe = folder.getChildFile ("pipe.vlp");
    ASSERT_EQ (mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);

    struct Case { juce::File file; SystemFiles::Problem problem; };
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
            EXPECT_EQ (check.systemText, "Permission denied");
        }
    }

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
