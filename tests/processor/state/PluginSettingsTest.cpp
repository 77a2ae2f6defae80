/*
 * Tests PluginSettings, which keeps a global and a product settings document as XML files under
 * the maker folder. Each test starts from an empty maker folder through CleanMakerFolder. Folders
 * are made when asked for, missing files are created empty at load, and save writes the tree in
 * memory back. The tests pin down the saved format, how keys are sorted and read, and that a
 * reload must come before set and save to keep other writers' keys. They also check that files
 * which exist but cannot be read, and links that lead nowhere, give defaults and are never written
 * over.
 */
#include "processor/state/PluginSettings.h"
#include "processor/state/XmlStore.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using tarnwell::test::CleanMakerFolder;
using tarnwell::test::makerFolder;

namespace
{
    // Each save begins with this header: the XML declaration and a blank line, with CRLF line
    // ends.
    const juce::String header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n";

    // The places of the global and product files, which PluginSettings must report as the same
    // paths.
    juce::File globalFile() { return makerFolder().getChildFile ("Settings/Velmora.vls"); }
    juce::File productFile() { return makerFolder().getChildFile ("Settings/Tarnwell.vls"); }

    // Creates the parent folder if needed and fails the test if the text cannot be written.
    void writeFile (const juce::File& file, const juce::String& text)
    {
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE (file.replaceWithText (text));
    }
}

TEST (PluginSettings, FindsItsFoldersInTheMakerFolderAndCreatesThem)
{
    CleanMakerFolder clean;
    PluginSettings settings;
    EXPECT_FALSE (makerFolder().exists()) << "construction touches no file";

    EXPECT_EQ (settings.getBaseFolder(), makerFolder());
    EXPECT_EQ (settings.getSettingsFolder(), makerFolder().getChildFile ("Settings"));
    EXPECT_EQ (settings.getTempFolder(), makerFolder().getChildFile ("Temp"));
    EXPECT_EQ (settings.getNewsFolder(), makerFolder().getChildFile ("Temp/News"));
    EXPECT_EQ (settings.getPresetsFolder(), makerFolder().getChildFile ("Presets/Tarnwell"));
    EXPECT_EQ (settings.getGlobalSettingsFile(), globalFile());
    EXPECT_EQ (settings.getProductSettingsFile(), productFile());
    EXPECT_EQ (settings.getNotificationFile(), makerFolder().getChildFile ("Temp/News/Tarnwell.vln"));

    // Each folder getter created its folder, so all four now exist.
    for (auto* folder : { "Settings", "Temp", "Temp/News", "Presets/Tarnwell" })
        EXPECT_TRUE (makerFolder().getChildFile (folder).isDirectory()) << folder;

    EXPECT_FALSE (globalFile().exists()) << "asking for a file's place does not create it";
    EXPECT_FALSE (settings.getNotificationFile().exists());

    // Nothing is remembered: a folder removed meanwhile comes back at the next question.
    makerFolder().deleteRecursively();
    EXPECT_TRUE (settings.getNewsFolder().isDirectory());
}

TEST (PluginSettings, FirstUseCreatesEmptyFilesAndEveryKeyReadsItsDefault)
{
    CleanMakerFolder clean;
    PluginSettings settings;

    // Loading a missing file creates it with zero bytes, and each key then reads the default
    // passed to its getter.
    ASSERT_NE (settings.loadGlobalSettings(), nullptr);
    ASSERT_NE (settings.loadProductSettings(), nullptr);
    EXPECT_TRUE (globalFile().existsAsFile());
    EXPECT_EQ (globalFile().getSize(), 0);
    EXPECT_TRUE (productFile().existsAsFile());
    EXPECT_EQ (productFile().getSize(), 0);

    EXPECT_FALSE (settings.getGlobalBool ("VL-LHMouse", false));
    EXPECT_FALSE (settings.getGlobalBool ("VL-AccelerateGUI", false));
    EXPECT_TRUE (settings.getGlobalBool ("VL-pn1", true));
    EXPECT_EQ (settings.getProductDouble ("WindowSize", 1.0), 1.0);
    EXPECT_EQ (settings.getProductDouble ("Brightness", 0.0), 0.0);
    EXPECT_EQ (settings.getProductDouble ("Contrast", 0.0), 0.0);
}

TEST (PluginSettings, SavesDocumentsWithTheirRootTagsInCrLfLines)
{
    CleanMakerFolder clean;
    PluginSettings settings;

    settings.loadGlobalSettings();
    // A saved document holds the root tag and keys after the header, with CRLF line ends.
    settings.setGlobalValue ("VL-pn1", 0);
    settings.saveGlobalSettings();
    EXPECT_EQ (globalFile().loadFileAsString(), header + "<VELMORA_GLOBAL_SETTINGS VL-pn1=\"0\"/>\r\n");

    settings.loadProductSettings();
    settings.setProductValue ("WindowSize", 1.25);
    settings.setProductValue ("Brightness", -0.123456789);
    settings.setProductValue ("Contrast", 0.3125);
    // This long key takes the line past 60 characters, so it moves to a new line indented 26
    // spaces, under the first attribute. The numbers 1.25 and -0.123456789 are written in full,
    // while 2.0 keeps one decimal.
    settings.setProductValue ("SomeRatherLongKeyNameToForceAWrap", 2.0);
    ASSERT_TRUE (settings.saveProductSettings());
    EXPECT_EQ (productFile().loadFileAsString(),
               header
                   + "<Tarnwell_GLOBAL_SETTINGS WindowSize=\"1.25\" Brightness=\"-0.123456789\" Contrast=\"0.3125\"\r\n"
                   + juce::String::repeatedString (" ", 26) + "SomeRatherLongKeyNameToForceAWrap=\"2.0\"/>\r\n")
        << "attribute lines wrap once they pass 60 characters";

    // A fresh object reads the saved files without an explicit load, and the double comes back
    // exactly.
    PluginSettings reader;
    EXPECT_EQ (reader.getProductDouble ("Brightness", 0.0), -0.123456789);
    EXPECT_FALSE (reader.getGlobalBool ("VL-pn1", true));
}

TEST (PluginSettings, LoadedKeysAreSortedAndNewKeysFollowThem)
{
    CleanMakerFolder clean;
    // The file holds keys out of order, a child element and text, and only the attributes survive
    // the load.
    writeFile (productFile(), header + "<Tarnwell_GLOBAL_SETTINGS b=\"2\" a=\"1\" B=\"3\" _x=\"4\"><child/>text</Tarnwell_GLOBAL_SETTINGS>");

    PluginSettings settings;
    settings.loadProductSettings();
    // Sorting is by code point: B (66) comes before _ (95), which comes before a (97). WindowSize
    // is new, so it follows the sorted keys.
    settings.setProductValue ("WindowSize", 2.0);
    settings.setProductValue ("a", 5.0);
    ASSERT_TRUE (settings.saveProductSettings());

    EXPECT_EQ (productFile().loadFileAsString(),
               header + "<Tarnwell_GLOBAL_SETTINGS B=\"3\" _x=\"4\" a=\"5.0\" b=\"2\" WindowSize=\"2.0\"/>\r\n")
        << "sorted by code point, a key set again keeps its place, child and text are gone";
}

TEST (PluginSettings, SortingKeepsTheFirstOfRepeatedNames)
{
    juce::XmlElement element ("x");
    element.setAttribute ("zeta", "1");
    element.setAttribute ("alpha", "2");
    element.addChildElement (new juce::XmlElement ("child"));

    // The copy has the same tag and the attributes in order, but no children.
    const auto sorted = PluginSettings::copyWithSortedAttributes (element);
    EXPECT_EQ (sorted->getTagName(), "x");
    ASSERT_EQ (sorted->getNumAttributes(), 2);
    EXPECT_EQ (sorted->getAttributeName (0), "alpha");
    EXPECT_EQ (sorted->getAttributeName (1), "zeta");
    EXPECT_EQ (sorted->getNumChildElements(), 0);

    CleanMakerFolder clean;
    // With the same key twice, the first value, 1, is the one read.
    writeFile (globalFile(), "<VELMORA_GLOBAL_SETTINGS VL-LHMouse=\"1\" VL-LHMouse=\"0\"/>");
    PluginSettings settings;
    EXPECT_TRUE (settings.getGlobalBool ("VL-LHMouse", false));
}

TEST (PluginSettings, ReadsSwitchesAndNumbersAsTheFilesHoldThem)
{
    CleanMakerFolder clean;
    // A switch reads true for yes, True and " 1", and false for no, 0 and an empty value. Only an
    // absent key takes the default.
    writeFile (globalFile(), "<VELMORA_GLOBAL_SETTINGS yes=\"yes\" no=\"no\" empty=\"\" one=\" 1\" true=\"True\" zero=\"0\"/>");
    writeFile (productFile(), "<Tarnwell_GLOBAL_SETTINGS word=\"abc\" number=\"0.75xyz\" big=\"1e400\" empty=\"\"/>");
    PluginSettings settings;

    struct Switch { const char* key; bool defaultValue, expected; };
    for (auto c : { Switch { "yes", false, true }, Switch { "no", true, false }, Switch { "empty", true, false },
                    Switch { "one", false, true }, Switch { "true", false, true }, Switch { "zero", true, false },
                    Switch { "absent", true, true }, Switch { "absent", false, false } })
        EXPECT_EQ (settings.getGlobalBool (c.key, c.defaultValue), c.expected) << c.key;

    // A double reads the leading number: abc and empty give 0, 0.75xyz gives 0.75, and 1e400
    // overflows to infinity. Only an absent key takes the default.
    EXPECT_EQ (settings.getProductDouble ("word", 5.0), 0.0);
    EXPECT_EQ (settings.getProductDouble ("number", 5.0), 0.75);
    EXPECT_EQ (settings.getProductDouble ("empty", 5.0), 0.0);
    EXPECT_TRUE (std::isinf (settings.getProductDouble ("big", 5.0)));
    EXPECT_EQ (settings.getProductDouble ("absent", 5.0), 5.0);
}

TEST (PluginSettings, ReloadSetSaveKeepsTheKeysOfEveryWriter)
{
    CleanMakerFolder clean;
    PluginSettings first, second;

    // Each writer loads, sets and saves in turn, so the second load picks up the first writer's
    // key and both keys survive.
    first.loadGlobalSettings();
    first.setGlobalValue ("VL-LHMouse", 1);
    first.saveGlobalSettings();
    second.loadGlobalSettings();
    second.setGlobalValue ("VL-pn1", 0);
    second.saveGlobalSettings();

    PluginSettings reader;
    EXPECT_TRUE (reader.getGlobalBool ("VL-LHMouse", false));
    EXPECT_FALSE (reader.getGlobalBool ("VL-pn1", true));

    // Without the reload, the later writer's stale tree wins.
    first.setGlobalValue ("VL-AccelerateGUI", 1);
    first.saveGlobalSettings();
    // first saves its tree from before the second save, without VL-pn1, so that key is gone from
    // the file.
    reader.loadGlobalSettings();
    EXPECT_TRUE (reader.getGlobalBool ("VL-pn1", true)) << "the second writer's key was overwritten";
    EXPECT_TRUE (reader.getGlobalBool ("VL-AccelerateGUI", false));
}

TEST (PluginSettings, AReloadDropsUnsavedChanges)
{
    CleanMakerFolder clean;
    PluginSettings settings;
    // The value lives only in memory, and the explicit load replaces the tree with the file's
    // state, where the key is absent.
    settings.setProductValue ("WindowSize", 1.5);
    EXPECT_EQ (settings.getProductDouble ("WindowSize", 1.0), 1.5);

    settings.loadProductSettings();
    EXPECT_EQ (settings.getProductDouble ("WindowSize", 1.0), 1.0);
}

TEST (PluginSettings, ADocumentOfAnotherTagIsKeptAsItIs)
{
    CleanMakerFolder clean;
    // A root tag other than the expected one is still read, and it is saved back under its own
    // tag.
    writeFile (productFile(), "<SomethingElse WindowSize=\"1.5\"/>");
    PluginSettings settings;

    EXPECT_EQ (settings.loadProductSettings()->getTagName(), "SomethingElse");
    EXPECT_EQ (settings.getProductDouble ("WindowSize", 1.0), 1.5);
    ASSERT_TRUE (settings.saveProductSettings());
    EXPECT_EQ (productFile().loadFileAsString(), header + "<SomethingElse WindowSize=\"1.5\"/>\r\n");
}

TEST (PluginSettings, AFailedSaveSaysSoAndKeepsTheTreeInMemory)
{
    CleanMakerFolder clean;
    PluginSettings settings;
    // A folder stands where the product file belongs, so the save fails. The folder stays, and the
    // value in memory is kept.
    productFile().createDirectory();

    settings.loadProductSettings();
    settings.setProductValue ("WindowSize", 0.75);
    EXPECT_FALSE (settings.saveProductSettings());
    EXPECT_TRUE (productFile().isDirectory());
    EXPECT_EQ (settings.getProductDouble ("WindowSize", 1.0), 0.75);
}

TEST (PluginSettings, AFileThatStandsButCannotBeReadGivesDefaultsAndIsNeverWrittenOver)
{
    // Another product's key and the user's "off", in documents this reader does not take.
    const std::string keys = " VL-pn1=\"0\" VL-LHMouse=\"1\" OtherProduct-Colour=\"7\" WindowSize=\"1.5\"";
    std::string manyKeys;

    // One attribute more than XmlStore::maximumAttributes, on top of the keys.
    for (int i = 0; i < korvo::XmlStore::maximumAttributes + 1; ++i)
        manyKeys += " OtherProduct-Key" + std::to_string (i) + "=\"1\"";

    // The padding alone is maximumFileSize characters, so the whole file is larger than that.
    const std::string padding (static_cast<size_t> (korvo::XmlStore::maximumFileSize), 'x');

    struct Case { const char* what; std::string text; };
    // Each case is a file that exists but that the reader refuses. Both files get the same text,
    // each with its own root tag.
    const Case cases[] = {
        { "larger than the reader takes", "<ROOT" + keys + " Padding=\"" + padding + "\"/>" },
        { "more attributes than the reader takes", "<ROOT" + keys + manyKeys + "/>" },
        { "a document type declaration", "<!DOCTYPE ROOT><ROOT" + keys + "/>" },
        { "cut short while being written", "<ROOT" + keys + " OtherProduct-Name=\"Dee" },
        { "not well-formed", "<ROOT" + keys + " Note=\"fish & chips\"/>" },
    };

    for (const auto& c : cases)
    {
        CleanMakerFolder clean;
        SCOPED_TRACE (c.what);
        const auto global = juce::String (c.text).replace ("ROOT", "VELMORA_GLOBAL_SETTINGS");
        const auto product = juce::String (c.text).replace ("ROOT", "Tarnwell_GLOBAL_SETTINGS");
        writeFile (globalFile(), global);
        writeFile (productFile(), product);

        PluginSettings settings;
        // Such a file is flagged unreadable, and the 0 and 1 it holds are not read.
        EXPECT_TRUE (settings.isGlobalSettingsFileUnreadable()) << c.what;
        EXPECT_TRUE (settings.getGlobalBool ("VL-pn1", true)) << c.what << ": defaults stand in";
        EXPECT_FALSE (settings.getGlobalBool ("VL-LHMouse", false)) << c.what;
        EXPECT_EQ (settings.getProductDouble ("WindowSize", 1.0), 1.0) << c.what;

        // Load, set and save still run, but both files must stay as they were byte for byte, and
        // the product save reports failure.
        settings.loadGlobalSettings();
        settings.setGlobalValue ("VL-AccelerateGUI", 1);
        settings.saveGlobalSettings();
        settings.loadProductSettings();
        settings.setProductValue ("Brightness", 0.25);
        EXPECT_FALSE (settings.saveProductSettings()) << c.what;
        EXPECT_EQ (settings.getProductDouble ("Brightness", 0.0), 0.25) << c.what << ": the tree in memory is kept";

        // Compared, not printed: some are megabytes long.
        EXPECT_TRUE (globalFile().loadFileAsString() == global) << c.what;
        EXPECT_TRUE (productFile().loadFileAsString() == product) << c.what;
        // Two children: the global and product files, and no temporary file.
        EXPECT_EQ (globalFile().getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2)
            << c.what << ": nothing else is left beside them";
    }

    // Once the file can be read again, its keys count and saves go through.
    CleanMakerFolder clean;
    // The same keys in a readable file count, and a save keeps keys it does not know.
    writeFile (globalFile(), "<VELMORA_GLOBAL_SETTINGS" + juce::String (keys) + "/>");
    PluginSettings settings;
    EXPECT_FALSE (settings.isGlobalSettingsFileUnreadable());
    EXPECT_FALSE (settings.getGlobalBool ("VL-pn1", true));
    settings.setGlobalValue ("VL-AccelerateGUI", 1);
    settings.saveGlobalSettings();
    EXPECT_TRUE (globalFile().loadFileAsString().contains ("OtherProduct-Colour=\"7\""));
    EXPECT_TRUE (globalFile().loadFileAsString().contains ("VL-AccelerateGUI=\"1\""));
}

TEST (PluginSettings, AFileThatHoldsNothingIsReplacedAtTheNextSave)
{
    // Files with no content: empty, whitespace only, 512 zero bytes, or a byte order mark alone.
    // None of them counts as unreadable.
    const std::pair<const char*, std::string> cases[] = { { "empty", "" },
                                                          { "blanks", " \r\n\t\r\n" },
                                                          { "zero bytes, as a crash can leave it", std::string (512, '\0') },
                                                          { "a byte order mark alone", "\xef\xbb\xbf" } };

    for (const auto& [what, bytes] : cases)
    {
        CleanMakerFolder clean;
        globalFile().getParentDirectory().createDirectory();
        ASSERT_TRUE (globalFile().replaceWithData (bytes.data(), bytes.size()));

        PluginSettings settings;
        EXPECT_FALSE (settings.isGlobalSettingsFileUnreadable()) << what;
        settings.loadGlobalSettings();
        settings.setGlobalValue ("VL-pn1", 0);
        settings.saveGlobalSettings();
        // Each is replaced by a fresh document at the next save.
        EXPECT_EQ (globalFile().loadFileAsString(), header + "<VELMORA_GLOBAL_SETTINGS VL-pn1=\"0\"/>\r\n") << what;
    }
}

TEST (PluginSettings, ALinkedSettingsFileIsReadAndWrittenWhereItLeadsAndStaysALink)
{
    CleanMakerFolder clean;
    tarnwell::test::ScopedTempFolder elsewhere;
    // The target holds a key from another product, which must survive the save.
    const auto target = elsewhere.get().getChildFile ("Shared.vls");
    ASSERT_TRUE (target.replaceWithText ("<VELMORA_GLOBAL_SETTINGS VL-pn1=\"0\" OtherProduct-Colour=\"7\"/>"));
    globalFile().getParentDirectory().createDirectory();

    // makeFileLink returns false where no link can be made, and the test is then skipped.
    if (! tarnwell::test::TestPlatform::makeFileLink (globalFile(), target))
        GTEST_SKIP() << "this file system cannot make symbolic links (Wine cannot)";

    PluginSettings settings;
    EXPECT_FALSE (settings.getGlobalBool ("VL-pn1", true));
    settings.setGlobalValue ("VL-LHMouse", 1);
    settings.saveGlobalSettings();

    // After the save the settings file is still a link, the target holds both the old and new
    // keys, and only the target is left in its folder.
    EXPECT_TRUE (korvo::SystemFolders::isLink (globalFile()));
    const auto written = korvo::XmlStore::parseFile (target);
    ASSERT_NE (written, nullptr);
    EXPECT_EQ (written->getStringAttribute ("OtherProduct-Colour"), "7");
    EXPECT_EQ (written->getStringAttribute ("VL-LHMouse"), "1");
    EXPECT_EQ (elsewhere.get().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1) << "no temporary file is left";
}

TEST (PluginSettings, ALinkThatLeadsNowhereIsNeitherFollowedNorReplaced)
{
    CleanMakerFolder clean;
    tarnwell::test::ScopedTempFolder elsewhere;
    makerFolder().getChildFile ("Settings").createDirectory();
    // The global link points to a missing file, and the product link points into a missing folder.
    const std::pair<juce::File, juce::File> links[] = { { globalFile(), elsewhere.get().getChildFile ("Velmora.vls") },
                                                        { productFile(), elsewhere.get().getChildFile ("gone/Tarnwell.vls") } };

    for (const auto& [link, target] : links)
        if (! tarnwell::test::TestPlatform::makeFileLink (link, target))
            GTEST_SKIP() << "this file system cannot make symbolic links (Wine cannot)";

    PluginSettings settings;
    settings.loadGlobalSettings();
    settings.loadProductSettings();
    EXPECT_TRUE (settings.isGlobalSettingsFileUnreadable()) << "the file may be on a disk that is not there now";
    EXPECT_TRUE (settings.getGlobalBool ("VL-pn1", true));

    settings.setGlobalValue ("VL-LHMouse", 1);
    // Neither save follows the links: no target is created, and the product save reports failure.
    settings.saveGlobalSettings();
    settings.setProductValue ("WindowSize", 1.5);
    EXPECT_FALSE (settings.saveProductSettings());

    for (const auto& [link, target] : links)
    {
        EXPECT_TRUE (korvo::SystemFolders::isLink (link)) << link.getFullPathName();
        EXPECT_FALSE (target.exists()) << target.getFullPathName();
    }

    EXPECT_EQ (elsewhere.get().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    // Only the two links remain in the settings folder.
    EXPECT_EQ (globalFile().getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2)
        << "no temporary file is left beside the links";
}

TEST (PluginSettings, FollowsAMakerFolderThatLinksElsewhere)
{
    CleanMakerFolder clean;
    tarnwell::test::ScopedTempFolder elsewhere;
    makerFolder().getParentDirectory().createDirectory();

    // The maker folder itself is a link. The base folder reports its target, and saves land there.
    if (! tarnwell::test::TestPlatform::makeFolderLink (makerFolder(), elsewhere.get()))
        GTEST_SKIP() << "this file system cannot make folder links (Wine cannot)";

    PluginSettings settings;
    EXPECT_EQ (settings.getBaseFolder(), elsewhere.get());
    EXPECT_EQ (settings.getPresetsFolder(), elsewhere.get().getChildFile ("Presets/Tarnwell"));

    settings.loadGlobalSettings();
    settings.setGlobalValue ("VL-LHMouse", 1);
    settings.saveGlobalSettings();
    EXPECT_TRUE (elsewhere.get().getChildFile ("Settings/Velmora.vls").existsAsFile());
}

TEST (PluginSettings, APlainFileInPlaceOfAFolderIsLeftAlone)
{
    CleanMakerFolder clean;
    makerFolder().getParentDirectory().createDirectory();
    // A plain file stands where the maker folder should be.
    makerFolder().replaceWithText ("not a folder");

    // ensureFolder returns the path unchanged and leaves the file's text alone.
    EXPECT_EQ (PluginSettings::ensureFolder (makerFolder()), makerFolder());
    EXPECT_EQ (makerFolder().loadFileAsString(), "not a folder");

    // Nothing can be stored, and nothing fails loudly: every key reads its default.
    PluginSettings settings;
    EXPECT_TRUE (settings.getGlobalBool ("VL-pn1", true));
    EXPECT_FALSE (settings.saveProductSettings());
    EXPECT_EQ (makerFolder().loadFileAsString(), "not a folder");
}
