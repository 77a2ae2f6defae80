/*
 * Checks on Windows that SystemFolders puts documents in the Documents folder under the PUBLIC
 * environment variable, and that isLink tells a junction from plain folders, files, missing paths
 * and an empty File. The junction test skips itself when TestPlatform cannot make one, so its
 * checks run only where the file system allows junctions.
 */
#include "platform/SystemFolders.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

using korvo::SystemFolders;
using tarnwell::test::ScopedTempFolder;
using tarnwell::test::TestPlatform;

TEST (SystemFolders, DocumentsAreTheSharedDocumentsFolder)
{
    // Asked of the system's environment, not of the shell call under test.
    const auto* publicFolder = std::getenv ("PUBLIC");
    // ASSERT rather than EXPECT, because the comparison below builds a path from this variable's
    // text and cannot go on without it.
    ASSERT_NE (publicFolder, nullptr);

    const auto path = SystemFolders::getDocumentsPath();
    EXPECT_TRUE (path.equalsIgnoreCase (juce::String (publicFolder) + "\\Documents")) << path;
    EXPECT_TRUE (juce::File (path).isDirectory()) << path;
}

TEST (SystemFolders, PlainEntriesAreNoLinks)
{
    ScopedTempFolder folder;
    const auto plainFile = folder.get().getChildFile ("file.txt");
    plainFile.replaceWithText ("text");

    EXPECT_FALSE (SystemFolders::isLink (folder.get()));
    EXPECT_FALSE (SystemFolders::isLink (plainFile));
    EXPECT_FALSE (SystemFolders::isLink (folder.get().getChildFile ("missing")));
    // A default juce::File has an empty path, and isLink must answer false for it as well.
    EXPECT_FALSE (SystemFolders::isLink (juce::File()));
}

TEST (SystemFolders, AJunctionCountsAsALinkAndLeadsToItsTarget)
{
    ScopedTempFolder folder;
    const auto target = folder.get().getChildFile ("target");
    target.createDirectory();
    const auto junction = folder.get().getChildFile ("junction");

    if (! TestPlatform::makeFolderLink (junction, target))
        GTEST_SKIP() << "this file system cannot make junctions (Wine cannot)";

    EXPECT_TRUE (SystemFolders::isLink (junction));
    EXPECT_FALSE (SystemFolders::isLink (target));
    // Following the junction must lead back to the very folder it was made for.
    EXPECT_EQ (junction.getLinkedTarget(), target);
}
