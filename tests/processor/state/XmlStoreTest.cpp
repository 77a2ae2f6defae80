/*
 * Tests XmlStore through its static functions alone. parseText is checked against text JUCE
 * writes, against a table of accepted and refused inputs, and against limits on depth, attribute
 * count and value length. getDoubleAttribute is checked against number texts, textFromBytes and
 * parseProcessorState against raw and wrapped bytes, and parseFile and writeFile against real
 * files in a temporary folder. The helpers turn a parsed element into one string, so each case
 * states its expected result as text.
 */
#include "processor/state/XmlStore.h"

#include "support/TestSupport.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <limits>
#include <string>

using korvo::XmlStore;
using tarnwell::test::ScopedTempFolder;

namespace
{
    // Joins every attribute as name=value in the element's own order, so comparing two results
    // also checks that order is kept and that no attribute is dropped or added.
    juce::String attributesOf (const juce::XmlElement& element)
    {
        juce::StringArray pairs;

        for (int i = 0; i < element.getNumAttributes(); ++i)
            pairs.add (element.getAttributeName (i) + "=" + element.getAttributeValue (i));

        return pairs.joinIntoString (" ");
    }

    juce::String parsed (const char* utf8)
    {
        const auto element = XmlStore::parseText (juce::String (juce::CharPointer_UTF8 (utf8)));
        // A refused document gives the text (none), which the case table uses as its expected
        // result; otherwise the tag name, a colon and the attributes, so <a/> gives "a: " with its
        // trailing space.
        return element == nullptr ? "(none)" : element->getTagName() + ": " + attributesOf (*element);
    }

    // Built as bytes first: appending to a juce::String looks for its end every time.
    juce::String repeated (const char* text, int times)
    {
        std::string result;
        // For 30 copies of a ten-character text this reserves 300 bytes once, so the loop never
        // reallocates.
        result.reserve (static_cast<size_t> (times) * std::strlen (text));

        for (int i = 0; i < times; ++i)
            result += text;

        // The length is passed, so the conversion does not look for a terminating zero.
        return juce::String::fromUTF8 (result.data(), static_cast<int> (result.size()));
    }
}

TEST (XmlStore, ReadsBackEveryValueThatJuceWrites)
{
    juce::XmlElement element ("Tarnwell_SETTINGS");
    element.setAttribute ("Plain", "0.25");
    element.setAttribute ("Markup", "a & b < c > d \" e ' f");
    element.setAttribute ("Lines", "one\r\ntwo\tthree");
    element.setAttribute ("Control", juce::String::charToString (1) + "x");
    element.setAttribute ("Unicode", juce::String (juce::CharPointer_UTF8 ("gr\xc3\xbc\xc3\x9f \xe2\x82\xac \xf0\x9f\x8e\xb9")));
    element.setAttribute ("Empty", "");
    element.setAttribute ("Long", repeated ("0123456789", 30));

    // Each document is read back both with the declaration and line breaks of documentFormat and
    // on a single line, so neither layout may change a value.
    for (const auto& format : { XmlStore::documentFormat(), juce::XmlElement::TextFormat().singleLine() })
    {
        const auto copy = XmlStore::parseText (element.toString (format));
        ASSERT_NE (copy, nullptr);
        EXPECT_EQ (copy->getTagName(), "Tarnwell_SETTINGS");
        EXPECT_EQ (attributesOf (*copy), attributesOf (element));
    }
}

TEST (XmlStore, AcceptsWellFormedDocumentsAndRefusesTheRest)
{
    struct Case { const char* text; const char* expected; };

    // Each case pairs an input with what parsed makes of it. The accepted ones show that parsing
    // tolerates text after the outer element, a leading mark, a space after the opening bracket, a
    // missing space between attributes and a repeated name, where the first value wins. They also
    // show that inner content, closing tags naming other elements included, is skipped as long as
    // the nesting closes.
    const Case cases[] = {
        { "<a/>", "a: " },
        { "  <?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<!-- note --><a x='1' y = \"2\"></a> anything after", "a: x=1 y=2" },
        { "\xef\xbb\xbf<a x=\"1\"/>", "a: x=1" },
        { "< a x=\"1\"/>", "a: x=1" },
        { "<a x=\"1\"y=\"2\"/>", "a: x=1 y=2" },
        { "<a x=\"1\" x=\"2\"/>", "a: x=1" },
        { "<a x=\"&amp;&lt;&gt;&quot;&apos;&#65;&#x42;&#X43;&AMP;\"/>", "a: x=&<>\"'ABC&" },
        { "<a x=\"'\" y='\"'/>", "a: x=' y=\"" },
        { "<a x=\"1\"><b y=\"2\"><c/>text &weird; <![CDATA[ </a> ]]><!-- </a> --><?pi </a> ?></b></a>", "a: x=1" },
        { "<a x=\"1\"><b></c></a>", "a: x=1" },
        // Refused: empty, unfinished or malformed documents.
        { "", "(none)" },
        { "   \r\n ", "(none)" },
        { "just text", "(none)" },
        { "<a x=\"1\">", "(none)" },
        { "<a x=\"1\"/", "(none)" },
        { "<a x=\"1", "(none)" },
        { "<a x=1/>", "(none)" },
        { "<a x/>", "(none)" },
        { "<a><b></a>", "(none)" },
        { "<a><!-- never closed </a>", "(none)" },
        { "<a><![CDATA[ never closed </a>", "(none)" },
        { "<a><!ELEMENT b></a>", "(none)" },
        { "</a>", "(none)" },
        { "<!-- only a comment -->", "(none)" },
        { "<?xml version=\"1.0\"", "(none)" },
        // Names that no XML document may carry.
        { "<1a/>", "(none)" },
        { "<a 1x=\"2\"/>", "(none)" },
        { "<a -x=\"2\"/>", "(none)" },
        { "<a x!=\"2\"/>", "(none)" },
        // Entities that stand for nothing, or for no character.
        { "<a x=\"a & b\"/>", "(none)" },
        { "<a x=\"&unknown;\"/>", "(none)" },
        { "<a x=\"&#0;\"/>", "(none)" },
        { "<a x=\"&#xD800;\"/>", "(none)" },
        { "<a x=\"&#x110000;\"/>", "(none)" },
        { "<a x=\"&#99999999999;\"/>", "(none)" },
        { "<a x=\"&#;\"/>", "(none)" },
        // A document type: its entities could expand without end or read other files.
        { "<!DOCTYPE a [<!ENTITY e \"x\">]><a x=\"&e;\"/>", "(none)" },
        { "<!DOCTYPE a SYSTEM \"/dev/zero\"><a/>", "(none)" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (parsed (c.text), juce::String (juce::CharPointer_UTF8 (c.expected))) << c.text;
}

TEST (XmlStore, NestingOfAnyDepthNeedsNoStack)
{
    constexpr int depth = 1000000;
    const auto open = "<Tarnwell_SETTINGS Mix=\"0.5\">" + repeated ("<b>", depth);

    const auto balanced = XmlStore::parseText (open + repeated ("</b>", depth) + "</Tarnwell_SETTINGS>");
    ASSERT_NE (balanced, nullptr);
    EXPECT_EQ (balanced->getStringAttribute ("Mix"), "0.5");
    EXPECT_EQ (balanced->getNumChildElements(), 0) << "children are not kept";

    // The same million levels left open must be refused like any unfinished document, even though
    // the outer attributes were already read.
    EXPECT_EQ (XmlStore::parseText (open), nullptr);
}

TEST (XmlStore, AnOuterElementWithTooManyAttributesIsRefused)
{
    auto documentWith = [] (int count)
    {
        std::string text ("<a");

        for (int i = 0; i < count; ++i)
            text += " k" + std::to_string (i) + "=\"" + std::to_string (i) + "\"";

        return juce::String (text + "/>");
    };

    const auto atLimit = XmlStore::parseText (documentWith (XmlStore::maximumAttributes));
    ASSERT_NE (atLimit, nullptr);
    EXPECT_EQ (atLimit->getNumAttributes(), XmlStore::maximumAttributes);
    // The names run from k0 to k(count-1), so finding k4095 requires at least 4096 attributes.
    EXPECT_EQ (atLimit->getStringAttribute ("k4095"), "4095");

    EXPECT_EQ (XmlStore::parseText (documentWith (XmlStore::maximumAttributes + 1)), nullptr);
}

TEST (XmlStore, KeepsAValueOfSeveralMegabytes)
{
    // 16 characters repeated 524288 times give a value of 8388608 characters, about eight
    // megabytes.
    const auto value = repeated ("0123456789abcdef", 512 * 1024);
    const auto element = XmlStore::parseText ("<a big=\"" + value + "\"/>");
    ASSERT_NE (element, nullptr);
    EXPECT_EQ (element->getStringAttribute ("big").length(), value.length());
}

TEST (XmlStore, ReadsNumbersWhateverTheirExponent)
{
    juce::XmlElement element ("a");
    // Leading spaces and a sign are read, and reading stops at the first character that cannot
    // continue the number, so " -1.5e2xyz" gives -150 and "7e" gives 7. Text with no number gives
    // 0 rather than the default.
    const std::pair<const char*, double> cases[] = {
        { "0.25", 0.25 }, { " -1.5e2xyz", -150.0 }, { "abc", 0.0 }, { "", 0.0 }, { "1e308", 1e308 },
        { "1e0000000000000000002", 100.0 }, { "2E-3", 0.002 }, { "7e", 7.0 },
        { "1e3085555555555555555", std::numeric_limits<double>::infinity() },
        { "-1e+99999999999999", -std::numeric_limits<double>::infinity() },
        { "1e-99999999999999", 0.0 }, { "5555555555555555555555e-20000000000", 0.0 },
        // The nearest double, on every system.
        { "0.30000000000000004", 0.30000000000000004 }, { "1.7976931348623157e308", std::numeric_limits<double>::max() },
        { "2.2250738585072014e-308", std::numeric_limits<double>::min() }, { "+4.9406564584124654e-324", 0x1p-1074 },
    };

    // Exponents of any length are expected to saturate: 1e3085555555555555555 gives infinity, an
    // exponent of -20000000000 gives zero even after 22 mantissa digits, and 1e0000000000000000002
    // still means an exponent of 2.
    for (auto [text, expected] : cases)
    {
        element.setAttribute ("x", text);
        EXPECT_EQ (XmlStore::getDoubleAttribute (element, "x", 9.0), expected) << text;
    }

    EXPECT_EQ (XmlStore::getDoubleAttribute (element, "missing", 9.0), 9.0);
}

TEST (XmlStore, TextFromBytesEndsAtZeroAndSurvivesAnyEncoding)
{
    // Passes the std::string's own size, so an embedded zero byte reaches textFromBytes instead of
    // ending the text early.
    auto text = [] (const std::string& bytes) { return XmlStore::textFromBytes (bytes.data(), bytes.size()); };

    EXPECT_EQ (text (""), "");
    EXPECT_EQ (XmlStore::textFromBytes (nullptr, 12), "");
    // Seven bytes are passed, but the text ends at the zero byte after abc.
    EXPECT_EQ (text (std::string ("abc\0def", 7)), "abc");
    EXPECT_EQ (text ("gr\xc3\xbc\xc3\x9f"), juce::String (juce::CharPointer_UTF8 ("gr\xc3\xbc\xc3\x9f")));
    EXPECT_EQ (text ("\xef\xbb\xbfok"), "ok");
    EXPECT_EQ (text ("\xef\xbb\xbf"), "") << "a mark and nothing else";
    // Not UTF-8: read as Windows-1252 rather than refused or asserted on.
    EXPECT_EQ (text ("caf\xe9 \x80"), juce::String (juce::CharPointer_UTF8 ("caf\xc3\xa9 \xe2\x82\xac")));
    // A single byte that is not complete UTF-8 also takes the Windows-1252 reading instead of
    // being dropped.
    EXPECT_EQ (text ("\xc3"), juce::String (juce::CharPointer_UTF8 ("\xc3\x83")));
    // UTF-16 text with a leading mark is read in either byte order, here and in the next case.
    EXPECT_EQ (text (std::string ("\xff\xfe<\0a\0/\0>\0", 10)), "<a/>");
    EXPECT_EQ (text (std::string ("\xfe\xff\0<\0a\0/\0>", 10)), "<a/>");
    EXPECT_EQ (text ("\xef\xbb\xbf\xff\xfe\x42\x41"), juce::String::charToString (0x4142)) << "a UTF-16 mark after the UTF-8 one";
}

TEST (XmlStore, UnwrapsWhatTheProcessorBaseWraps)
{
    juce::XmlElement element ("Tarnwell_SETTINGS");
    element.setAttribute ("Mix", 0.5);
    juce::MemoryBlock blob;
    // copyXmlToBinary wraps the element as the processor base does: a four-byte magic number, a
    // four-byte text length, then the text.
    juce::AudioProcessor::copyXmlToBinary (element, blob);

    const auto unwrapped = XmlStore::parseProcessorState (blob.getData(), static_cast<int> (blob.getSize()));
    ASSERT_NE (unwrapped, nullptr);
    EXPECT_EQ (unwrapped->getStringAttribute ("Mix"), "0.5");

    auto withLength = [&] (juce::int32 length)
    {
        auto copy = blob;
        // Overwrites the four bytes after the magic number, where the stored length lives, leaving
        // the text itself unchanged.
        copy.copyFrom (&length, 4, 4);
        return XmlStore::parseProcessorState (copy.getData(), static_cast<int> (copy.getSize()));
    };

    // 1 << 30 is 1073741824 bytes, far more than the blob holds.
    EXPECT_NE (withLength (1 << 30), nullptr) << "a length beyond the data reads what there is";
    EXPECT_EQ (withLength (0), nullptr);
    EXPECT_EQ (withLength (-5), nullptr);
    EXPECT_EQ (withLength (12), nullptr) << "a length that cuts the text short";

    auto wrongMagic = blob;
    static_cast<char*> (wrongMagic.getData())[0] = 'W';
    EXPECT_EQ (XmlStore::parseProcessorState (wrongMagic.getData(), static_cast<int> (wrongMagic.getSize())), nullptr);
    // Eight bytes hold only the magic number and length, with no text.
    EXPECT_EQ (XmlStore::parseProcessorState (blob.getData(), 8), nullptr);
    EXPECT_EQ (XmlStore::parseProcessorState (nullptr, 100), nullptr);
    EXPECT_EQ (XmlStore::parseProcessorState (blob.getData(), -1), nullptr);
}

TEST (XmlStore, ReadsOnlyPlainFilesOfSaneSize)
{
    ScopedTempFolder folder;
    const auto file = folder.get().getChildFile ("document.xml");

    EXPECT_EQ (XmlStore::parseFile (file), nullptr) << "missing";
    EXPECT_EQ (XmlStore::parseFile (folder.get()), nullptr) << "a folder";
    EXPECT_EQ (XmlStore::parseFile (juce::File()), nullptr) << "no path";

    file.create();
    EXPECT_EQ (XmlStore::parseFile (file), nullptr) << "empty";

    file.replaceWithText ("<a x=\"1\"/>");
    const auto element = XmlStore::parseFile (file);
    ASSERT_NE (element, nullptr);
    EXPECT_EQ (element->getStringAttribute ("x"), "1");

    const auto huge = folder.get().getChildFile ("huge.xml");
    {
        juce::FileOutputStream out (huge);
        out << "<a x=\"1\"/>";
        // Writing one byte at position maximumFileSize + 1 makes the file maximumFileSize + 2
        // bytes long, past the limit even though its document is short.
        out.setPosition (XmlStore::maximumFileSize + 1);
        out.writeByte (' ');
    }
    EXPECT_EQ (XmlStore::parseFile (huge), nullptr);
}

TEST (XmlStore, WritesTheWholeDocumentInPlaceOfTheOld)
{
    ScopedTempFolder folder;
    const auto target = folder.get().getChildFile ("settings.vls");
    target.replaceWithText ("old content");

    juce::XmlElement element ("VELMORA_GLOBAL_SETTINGS");
    element.setAttribute ("VL-pn1", 0);
    ASSERT_TRUE (XmlStore::writeFile (element, target, XmlStore::documentFormat()));

    // The exact bytes show documentFormat's declaration, a blank line, the element on one line and
    // CRLF line endings.
    EXPECT_EQ (target.loadFileAsString(),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<VELMORA_GLOBAL_SETTINGS VL-pn1=\"0\"/>\r\n");
    // One entry means only the target remains, with no other file written beside it.
    EXPECT_EQ (folder.get().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1) << "no temporary file is left";
}

TEST (XmlStore, AFailedWriteLeavesTheTargetAsItWas)
{
    ScopedTempFolder folder;
    juce::XmlElement element ("a");

    const auto folderTarget = folder.get().getChildFile ("a folder.vlp");
    folderTarget.createDirectory();
    folderTarget.getChildFile ("inside.txt").replaceWithText ("kept");
    EXPECT_FALSE (XmlStore::writeFile (element, folderTarget, XmlStore::documentFormat()));
    EXPECT_EQ (folderTarget.getChildFile ("inside.txt").loadFileAsString(), "kept");

    EXPECT_FALSE (XmlStore::writeFile (element, folder.get().getChildFile ("missing/folder/x.vlp"), XmlStore::documentFormat()));
    EXPECT_FALSE (folder.get().getChildFile ("missing").exists());

    const auto underAFile = folder.get().getChildFile ("plain.txt");
    underAFile.replaceWithText ("plain");
    EXPECT_FALSE (XmlStore::writeFile (element, underAFile.getChildFile ("x.vlp"), XmlStore::documentFormat()));
    EXPECT_EQ (underAFile.loadFileAsString(), "plain");

    EXPECT_FALSE (XmlStore::writeFile (element, juce::File(), XmlStore::documentFormat()));
}
