// A small corpus of broken input for every way a document reaches the processor: a host's
// state, a preset file, the clipboard and the settings files. Nothing may crash, hang, assert
// or change more than the document rightly says; the fuzzers in tests/fuzz try the rest.

#include "processor/state/PluginSettings.h"
#include "processor/Tarnwell.h"
#include "processor/state/XmlStore.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using tarnwell::test::CleanMakerFolder;
using tarnwell::test::makerFolder;

namespace
{
    // One corpus entry: a name printed with every failed expectation, and raw bytes handed
    // unchanged to each way in.
    struct BadInput
    {
        std::string name;
        std::string bytes;
        /** A document of ours that sets "Mix" to 0.25, within the first bytes of a preset file. */
        bool setsMix = false;
    };

    // Joins count copies of text, reserving the whole size first; 600000 copies of ten digits make
    // 6000000 bytes in one allocation.
    std::string times (const std::string& text, size_t count)
    {
        std::string result;
        result.reserve (text.size() * count);

        for (size_t i = 0; i < count; ++i)
            result += text;

        return result;
    }

    const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n";

    // Puts the attribute text in one self-closing element after the XML declaration and always
    // adds Version="1.0.1". For example, preset ("Mix=\"0.25\"") gives the declaration followed by
    // <Tarnwell_SETTINGS Mix="0.25" Version="1.0.1"/>. The tag can be changed to make a document
    // of another kind.
    std::string preset (const std::string& attributes, const std::string& tag = "Tarnwell_SETTINGS")
    {
        return declaration + "<" + tag + " " + attributes + " Version=\"1.0.1\"/>\r\n";
    }

    // Entries that leave out the third field keep setsMix false. For those, the tests expect every
    // parameter value to stay put even where Mix appears in the text, as it does in "another tag",
    // "entity expansion" and "names no document may carry".
    std::vector<BadInput> corpus()
    {
        // A complete good document; the "truncated" entry keeps only its first half.
        const auto good = preset ("FilterFrequency=\"2 kHz\" Mix=\"0.25\" Input=\"0.75\"");

        // A fixed seed gives the same 65536 random bytes on every run, so a failure can be
        // repeated.
        juce::Random random (20240607);
        std::string noise (65536, '\0');

        for (auto& c : noise)
            c = static_cast<char> (random.nextInt (256));

        std::string manyAttributes = declaration + "<Tarnwell_SETTINGS";

        // Adds attributes k0 to k99999 before Mix. This entry leaves setsMix false, so any reader
        // must leave Mix alone for it.
        for (int i = 0; i < 100000; ++i)
            manyAttributes += " k" + std::to_string (i) + "=\"" + std::to_string (i) + "\"";

        manyAttributes += " Mix=\"0.25\"/>";

        return {
            { "empty", "" },
            { "one zero byte", std::string (1, '\0') },
            { "a byte order mark alone", "\xef\xbb\xbf" },
            { "a UTF-16 mark after the UTF-8 one", "\xef\xbb\xbf\xff\xfe\x09\xff\xff\xfc\xff\x23" },
            { "truncated", good.substr (0, good.size() / 2) },
            { "cut after the element's start", declaration + "<Tarnwell_SETTINGS Mix=\"0.25\">" },
            { "random bytes", noise },
            { "random bytes after the marker", declaration + "<Tarnwell_SETTINGS " + noise },
            { "several megabytes of text in a value",
              preset ("Mix=\"0.25\" Long=\"" + times ("0123456789", 600000) + "\""), true },
            { "several megabytes of element starts", declaration + "<Tarnwell_SETTINGS Mix=\"0.25\">" + times ("<a ", 2000000) },
            { "a hundred thousand attributes", manyAttributes },
            { "Windows-1252 in a value", preset ("Mix=\"0.25\" Note=\"caf\xe9 \x80\""), true },
            // Not UTF-8 as a whole: read as Windows-1252, where this name is a valid one.
            { "broken UTF-8 in a name", preset ("Mix=\"0.25\" N\xc3=\"1\""), true },
            { "broken UTF-8 sequences everywhere", declaration + "<Tarnwell_SETTINGS Mix=\"\xf8\x88\x80\x80\x80\" \xed\xa0\x80=\"\xc0\xaf\"/>" },
            { "UTF-16", std::string ("\xff\xfe<\0T\0/\0>\0", 10) },
            { "deeply nested and closed",
              declaration + "<Tarnwell_SETTINGS Mix=\"0.25\">" + times ("<a>", 200000) + times ("</a>", 200000) + "</Tarnwell_SETTINGS>", true },
            { "deeply nested and never closed", declaration + "<Tarnwell_SETTINGS Mix=\"0.25\">" + times ("<a><b x='1'>", 200000) },
            { "another tag", preset ("Mix=\"0.25\"", "Tarnwell_GLOBAL_SETTINGS") },
            { "no tag at all", declaration + "Mix=\"0.25\"" },
            { "entity expansion", "<!DOCTYPE t [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">"
                                  "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\">]>" + preset ("Mix=\"0.25\" X=\"&c;\"") },
            { "an entity naming another file", "<!DOCTYPE t SYSTEM \"/dev/zero\">" + preset ("Mix=\"0.25\"") },
            { "exponents longer than an int", preset ("Mix=\"0.25\" Input=\"1e30855555555555555\" Output=\"-5e-99999999999999\""), true },
            { "names no document may carry", preset ("Mix=\"0.25\" 1st=\"x\"") },
            { "absurd values",
              preset ("Mix=\"0.25\" Input=\"1e308\" Output=\"-1e308\" FilterImpedance=\"nan\" FilterCharacter=\"-inf\" "
                      "FilterFrequency=\"&lt;&gt;\" LFOWave=\"" + times ("S&amp;H", 1000) + "\" ExtraHP=\"1e-320\" "
                      "Parameter=\"-99999999999999999999\" ParameterLock=\"" + times ("|", 1000000) + "\" "
                      "Preset=\"" + times ("/..", 300000) + "\""), true },
            // The same within what a host state may hold, so that a host's state reaches them too.
            { "absurd values in a state of bounded size",
              preset ("Mix=\"0.25\" Input=\"1e308\" Output=\"-1e308\" FilterImpedance=\"nan\" FilterCharacter=\"-inf\" "
                      "FilterFrequency=\"&lt;&gt;\" ExtraHP=\"1e-320\" Parameter=\"-99999999999999999999\" "
                      "ParameterLock=\"" + times ("|", 300000) + "\" Preset=\"" + times ("/..", 100000) + "\""), true },
        };
    }

    // Collects each parameter's normalised value in the processor's parameter order, so two such
    // vectors compare slot by slot.
    std::vector<float> valuesOf (Tarnwell& processor)
    {
        std::vector<float> values;

        for (auto* parameter : processor.getParameters())
            values.push_back (parameter->getValue());

        return values;
    }

    // Gives the values expected after a document that sets only Mix: the current ones, with the
    // slot at Mix's index in the parameter list set to mix.
    std::vector<float> valuesWithMix (Tarnwell& processor, float mix)
    {
        auto values = valuesOf (processor);
        values[static_cast<size_t> (processor.getParameters().indexOf (processor.mix))] = mix;
        return values;
    }

    // Frames text as a host state. The frame is a fixed 32-bit marker, then the text's length plus
    // one, then the text and a zero byte, so the length counts the terminator. For "ab" the block
    // is 4 + 4 + 2 + 1 = 11 bytes.
    juce::MemoryBlock wrapped (const std::string& text)
    {
        juce::MemoryOutputStream out;
        out.writeInt (0x21324356);
        out.writeInt (static_cast<int> (text.size() + 1));
        out.write (text.data(), text.size());
        out.writeByte (0);
        return out.getMemoryBlock();
    }

    // Everything a state load could change: parameter values, the current preset's path, the
    // locked parameter list and the save counter. Equality needs all four to match.
    struct Snapshot
    {
        std::vector<float> values;
        juce::String presetPath, locks;
        int counter;

        bool operator== (const Snapshot& other) const
        {
            return values == other.values && presetPath == other.presetPath && locks == other.locks && counter == other.counter;
        }
    };

    Snapshot snapshotOf (Tarnwell& processor)
    {
        return { valuesOf (processor), processor.getCurrentPresetFile().getFullPathName(), processor.getLockedParameterList(),
                 processor.getSaveCounter() };
    }
}

// clean is declared before processor, so it is built before the processor and destroyed after it.
class BadInputTest : public testing::Test
{
protected:
    CleanMakerFolder clean;
    Tarnwell processor;
};

// Bytes passed to setStateInformation without the wrapper must leave all four parts of the
// snapshot as they were, even for an entry that is a good document.
TEST_F (BadInputTest, AHostStateThatIsNoWrappedDocumentChangesNothing)
{
    // Locks a parameter first, so a load that wrongly clears or replaces the lock list shows up in
    // the snapshot.
    processor.setLockedParameters ({ "Input" });
    const auto before = snapshotOf (processor);

    for (const auto& input : corpus())
    {
        processor.setStateInformation (input.bytes.data(), static_cast<int> (input.bytes.size()));
        EXPECT_TRUE (snapshotOf (processor) == before) << input.name;
    }
}

TEST_F (BadInputTest, AWrappedHostStateChangesNoMoreThanItsDocumentSays)
{
    for (const auto& input : corpus())
    {
        // Mix goes back to 1 before each entry, so a document that sets 0.25 visibly changes it,
        // whatever the previous entry left behind.
        processor.mix->setValueNotifyingHost (1.0f);
        processor.setLockedParameters ({ "Input" });
        const auto before = snapshotOf (processor);
        const auto blob = wrapped (input.bytes);
        processor.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));

        // The test parses the same bytes itself through XmlStore to decide which of the three
        // outcomes to expect.
        const auto element = korvo::XmlStore::parseText (korvo::XmlStore::textFromBytes (input.bytes.data(), input.bytes.size()));

        // Nothing at all changes unless the state is ours and of a state's size.
        const auto restorable = element != nullptr && korvo::XmlStore::hasTagIgnoringCase (*element, "Tarnwell_SETTINGS")
                             && blob.getSize() <= static_cast<size_t> (Tarnwell::maximumStateSize);

        // Three outcomes. If the state cannot be restored, nothing may change. If it is ours and
        // sets Mix, Mix must be 0.25. For any other restorable document, every parameter value
        // must stay as before, though the preset path, locks and counter may change.
        if (! restorable)
            EXPECT_TRUE (snapshotOf (processor) == before) << input.name;
        else if (input.setsMix)
            EXPECT_EQ (processor.mix->getValue(), 0.25f) << input.name;
        else
            EXPECT_EQ (valuesOf (processor), before.values) << input.name;
    }
}

TEST_F (BadInputTest, ABadPresetFileBecomesTheCurrentPresetAndLoadsNoMoreThanItSays)
{
    // Every entry overwrites this same file in the maker folder.
    const auto file = makerFolder().getChildFile ("Presets/Tarnwell/Bad.vlp");

    for (const auto& input : corpus())
    {
        processor.mix->setValueNotifyingHost (1.0f);
        const auto before = valuesOf (processor);
        // ASSERT stops the test if writing fails, since loading would then read the previous
        // entry's bytes.
        ASSERT_TRUE (file.replaceWithData (input.bytes.data(), input.bytes.size())) << input.name;

        processor.loadPreset (file);

        // Even a file that cannot be read becomes the current preset.
        EXPECT_EQ (processor.getCurrentPresetFile(), file) << input.name;
        // valuesWithMix reads the processor after loading. For an entry that sets Mix, this checks
        // that no other parameter moved; for the rest, every value must equal those from before
        // the load.
        EXPECT_EQ (valuesOf (processor), input.setsMix ? valuesWithMix (processor, 0.25f) : before) << input.name;
    }
}

TEST_F (BadInputTest, BadClipboardTextChangesNoMoreThanItSays)
{
    for (const auto& input : corpus())
    {
        processor.mix->setValueNotifyingHost (1.0f);
        const auto before = valuesOf (processor);

        // The clipboard path takes text rather than bytes, decoded by the same textFromBytes that
        // the wrapped-state test uses to judge its entries.
        processor.loadPresetText (korvo::XmlStore::textFromBytes (input.bytes.data(), input.bytes.size()));

        if (input.setsMix)
            EXPECT_EQ (processor.mix->getValue(), 0.25f) << input.name;
        else
            EXPECT_EQ (valuesOf (processor), before) << input.name;
    }
}

// Each entry's bytes go into both the product and the global settings file.
TEST_F (BadInputTest, BadSettingsFilesGiveTheDefaultsAndAreReplacedOnlyWhenTheyHoldNothing)
{
    PluginSettings settings;
    const auto productFile = settings.getProductSettingsFile();
    const auto globalFile = settings.getGlobalSettingsFile();

    for (const auto& input : corpus())
    {
        ASSERT_TRUE (productFile.replaceWithData (input.bytes.data(), input.bytes.size()));
        ASSERT_TRUE (globalFile.replaceWithData (input.bytes.data(), input.bytes.size()));

        // Only construction happens between writing the files and these checks, so construction
        // must already give the default scale, brightness and mouse setting, whatever the files
        // hold.
        Tarnwell reader;
        EXPECT_EQ (reader.uiScale, 1.0) << input.name;
        EXPECT_EQ (reader.brightness, 0.0f) << input.name;
        EXPECT_FALSE (reader.leftHandedMouse) << input.name;

        // Nothing has been saved yet, so the file must still hold exactly the entry's bytes.
        juce::MemoryBlock onDisk;
        productFile.loadFileAsData (onDisk);
        // As text: two empty blocks would hand memcmp null pointers.
        EXPECT_TRUE (std::string (onDisk.begin(), onDisk.end()) == input.bytes) << "reading never writes: " << input.name;

        // A document is saved again, and so is a file with nothing in it; anything else may hold
        // keys that nobody can read now, and stays as it is.
        const auto isDocument = korvo::XmlStore::parseText (korvo::XmlStore::textFromBytes (input.bytes.data(), input.bytes.size())) != nullptr;
        // Drops a leading UTF-8 byte order mark before testing for emptiness, so "a byte order
        // mark alone" counts as holding nothing.
        const auto body = input.bytes.compare (0, 3, "\xef\xbb\xbf") == 0 ? input.bytes.substr (3) : input.bytes;
        // Giving the length 5 keeps the zero byte, which would end a plain literal; so "empty",
        // "one zero byte" and whitespace-only files count as holding nothing.
        const auto holdsNothing = body.find_first_not_of (std::string (" \t\r\n\0", 5)) == std::string::npos;

        settings.loadProductSettings();
        settings.setProductValue ("WindowSize", 1.5);
        // The return value of saveProductSettings must say whether it wrote: true exactly for
        // parseable documents and files that hold nothing.
        EXPECT_EQ (settings.saveProductSettings(), isDocument || holdsNothing) << input.name;

        PluginSettings again;
        // A fresh PluginSettings reads the disk, so 1.5 proves the save reached the file;
        // otherwise the fallback 1.0 passed here comes back.
        EXPECT_EQ (again.getProductDouble ("WindowSize", 1.0), isDocument || holdsNothing ? 1.5 : 1.0) << input.name;

        // A refused save must leave the file byte for byte as the entry wrote it.
        if (! isDocument && ! holdsNothing)
        {
            juce::MemoryBlock afterSave;
            productFile.loadFileAsData (afterSave);
            EXPECT_TRUE (std::string (afterSave.begin(), afterSave.end()) == input.bytes) << "left as it was: " << input.name;
        }
    }
}
