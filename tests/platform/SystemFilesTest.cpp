// What every system's file layer does alike: making a missing file without ever following a link.

#include "platform/SystemFiles.h"
#include "platform/SystemFolders.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using korvo::SystemFiles;
using korvo::SystemFolders;
using tarnwell::test::ScopedTempFolder;
using tarnwell::test::TestPlatform;

// createNewFile succeeds only when nothing stands at the path and its parent folder exists; the
// new file is empty.
TEST (SystemFiles, MakesAMissingFileEmptyAndLeavesWhateverStandsThere)
{
    ScopedTempFolder folder;
    const auto made = folder.get().getChildFile ("new.vls");

    EXPECT_TRUE (SystemFiles::createNewFile (made));
    EXPECT_TRUE (made.existsAsFile());
    EXPECT_EQ (made.getSize(), 0);

    const auto existing = folder.get().getChildFile ("existing.vls");
    ASSERT_TRUE (existing.replaceWithText ("kept"));
    const auto subfolder = folder.get().getChildFile ("folder");
    ASSERT_TRUE (subfolder.createDirectory());

    // A second call on the same path fails, and a file or folder already there keeps its contents
    // and kind.
    EXPECT_FALSE (SystemFiles::createNewFile (made)) << "made once only";
    EXPECT_FALSE (SystemFiles::createNewFile (existing));
    EXPECT_EQ (existing.loadFileAsString(), "kept");
    EXPECT_FALSE (SystemFiles::createNewFile (subfolder));
    EXPECT_TRUE (subfolder.isDirectory());
    // A missing parent folder is not made, and an empty path is refused.
    EXPECT_FALSE (SystemFiles::createNewFile (folder.get().getChildFile ("missing/new.vls"))) << "folders are not made";
    EXPECT_FALSE (folder.get().getChildFile ("missing").exists());
    EXPECT_FALSE (SystemFiles::createNewFile (juce::File()));
}

TEST (SystemFiles, NeverMakesAFileWhereALinkLeads)
{
    ScopedTempFolder folder, elsewhere;
    const auto present = elsewhere.get().getChildFile ("present.vls");
    ASSERT_TRUE (present.replaceWithText ("kept"));

    struct Case
    {
        const char* what;
        juce::File target;
        std::function<bool (const juce::File&, const juce::File&)> makeLink;
    };

    const Case cases[] = {
        { "a link to a missing file", elsewhere.get().getChildFile ("missing.vls"), TestPlatform::makeFileLink },
        { "a link to a file in a missing folder", elsewhere.get().getChildFile ("gone/missing.vls"), TestPlatform::makeFileLink },
        { "a link to a file that is there", present, TestPlatform::makeFileLink },
        { "a folder link (a junction on Windows) to a missing folder", elsewhere.get().getChildFile ("gone"),
          TestPlatform::makeFolderLink },
    };

    // Counts the cases whose link could actually be made; a case whose link cannot be made is
    // skipped rather than failed.
    int links = 0;

    for (const auto& c : cases)
    {
        const auto link = folder.get().getChildFile (juce::String ("link") + juce::String (links));

        if (! c.makeLink (link, c.target))
            continue;

        ++links;
        // The call must fail on the link itself, leave the link in place, and create nothing at
        // its target. Only the case aimed at the present file finds its target existing, and that
        // file keeps its text.
        EXPECT_FALSE (SystemFiles::createNewFile (link)) << c.what;
        EXPECT_TRUE (SystemFolders::isLink (link)) << c.what << ": the link stays";
        EXPECT_EQ (c.target.exists(), c.target == present) << c.what << ": nothing is made where it leads";
    }

    EXPECT_EQ (present.loadFileAsString(), "kept");

    // If no link at all could be made, the test reports itself as skipped instead of passing on no
    // checks.
    if (links == 0)
        GTEST_SKIP() << "this file system cannot make links (Wine cannot)";
}
