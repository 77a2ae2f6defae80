/*
 * Checks how the processor saves and restores its state: the host blob, preset files, clipboard
 * text, the save counter, locks, the current preset path, start-up settings and the output dip
 * that covers a load. Host states travel through getStateInformation and setStateInformation as
 * JUCE's binary-wrapped XML, and presets through loadPreset, loadPresetText and savePreset as
 * plain text. The tests pin down which of these routes spare locked parameters and Bypass, and
 * which inputs are refused without any effect. The fade tests drive applyPresetFade over blocks of
 * ones, so the samples returned are the gains. A last test runs host, audio and window calls on
 * three threads at once.
 */
#include "processor/Tarnwell.h"
#include "processor/state/XmlStore.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

using tarnwell::test::CleanMakerFolder;
using tarnwell::test::makerFolder;

namespace
{
    // Parameter IDs in the order the saved state must list them, the same host order the
    // parameters test expects.
    const juce::StringArray hostOrder { "FilterFrequency", "FilterImpedance", "FilterCharacter", "FilterArtefacts",
                                        "FilterMagnetism", "FilterDynamics", "Mode", "ExtraHP", "LFOSpeed", "LFOAmount",
                                        "LFOSync", "LFOWave", "LFOPhase", "LFOEnable", "EnvelopeAttack", "EnvelopeRelease",
                                        "EnvelopeAmount", "EnvelopeEnable", "Input", "Output", "Mix", "SoftClip", "Bypass",
                                        "Oversampling" };

    // Preset files written here are read by loadPreset, and an Init.vlp placed here is read when a
    // processor is constructed.
    juce::File presetsFolder() { return makerFolder().getChildFile ("Presets/Tarnwell"); }

    juce::MemoryBlock stateOf (Tarnwell& processor)
    {
        juce::MemoryBlock blob;
        processor.getStateInformation (blob);
        return blob;
    }

    // getXmlFromBinary returns null when the blob is not wrapped XML, so callers assert against
    // null before using the result.
    std::unique_ptr<juce::XmlElement> stateXmlOf (Tarnwell& processor)
    {
        const auto blob = stateOf (processor);
        return juce::AudioProcessor::getXmlFromBinary (blob.getData(), static_cast<int> (blob.getSize()));
    }

    // Keeps attribute order, so comparing the result also checks the order in which the state was
    // written.
    juce::StringArray attributeNamesOf (const juce::XmlElement& element)
    {
        juce::StringArray names;

        for (int i = 0; i < element.getNumAttributes(); ++i)
            names.add (element.getAttributeName (i));

        return names;
    }

    // Wraps the element the way a host blob is wrapped and passes it to setStateInformation, so it
    // takes the host's restore route rather than a preset load.
    void restore (Tarnwell& processor, const juce::XmlElement& element)
    {
        juce::MemoryBlock blob;
        juce::AudioProcessor::copyXmlToBinary (element, blob);
        processor.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
    }

    // The values of every parameter, to see that something did or did not change.
    std::vector<float> valuesOf (Tarnwell& processor)
    {
        std::vector<float> values;

        for (auto* parameter : processor.getParameters())
            values.push_back (parameter->getValue());

        return values;
    }

    // A full path outside the maker folder that no test creates, in the running system's own form.
    juce::String elsewhere (const juce::String& relativePath)
    {
        return juce::File::getSpecialLocation (juce::File::tempDirectory)
            .getChildFile ("elsewhere").getChildFile (relativePath).getFullPathName();
    }

    // Builds a preset document in the saved layout: the declaration, an empty line, then one
    // element with the given attributes followed by Version, every line ending in CR LF. The tag
    // can be chosen so that tests can try wrong or differently cased ones.
    juce::String presetText (const juce::String& attributes, const juce::String& tag = "Tarnwell_SETTINGS")
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<" + tag + " " + attributes + " Version=\"1.0.1\"/>\r\n";
    }

    // Runs the fade over one block of ones, as the audio path does, and returns the gains.
    std::vector<float> fadeGains (Tarnwell& processor, int numSamples)
    {
        std::vector<float> left (static_cast<size_t> (numSamples), 1.0f), right = left;
        processor.applyPresetFade (left.data(), right.data(), numSamples);
        return left;
    }
}

TEST (TarnwellState, ADefaultStateHoldsEveryParameterInHostOrderThenTheStateOnlyAttributes)
{
    CleanMakerFolder clean;
    Tarnwell processor;
    const auto state = stateXmlOf (processor);
    ASSERT_NE (state, nullptr);

    auto expectedNames = hostOrder;
    // The four state-only attributes must follow all 24 parameters, in exactly this order.
    expectedNames.addArray (juce::StringArray { "Version", "ParameterLock", "Preset", "Parameter" });
    EXPECT_EQ (state->getTagName(), "Tarnwell_SETTINGS");
    EXPECT_EQ (attributeNamesOf (*state), expectedNames);

    // Choice parameters save their choice text, while switches and continuous parameters save
    // their normalised number; the counter reads 1 because this is the processor's first save.
    const std::pair<const char*, const char*> texts[] = {
        { "FilterFrequency", "off" }, { "LFOWave", "SINE" }, { "Oversampling", "OFF" }, { "Mode", "0.0" },
        { "ExtraHP", "1.0" }, { "Mix", "1.0" }, { "SoftClip", "1.0" }, { "Bypass", "1.0" }, { "EnvelopeAttack", "0.0" },
        { "EnvelopeAmount", "0.5" }, { "Input", "0.5" }, { "Version", "1.0.1" }, { "ParameterLock", "" },
        { "Preset", "Init" }, { "Parameter", "1" } };

    for (auto& [name, text] : texts)
        EXPECT_EQ (state->getStringAttribute (name), text) << name;

    // Numbers are the parameters' single-precision values, widened, and read back to the same float.
    EXPECT_EQ (state->getStringAttribute ("FilterArtefacts"), "0.1500000059604645");
    EXPECT_EQ (static_cast<float> (state->getDoubleAttribute ("FilterArtefacts")), 0.15f);

    // Every save raises the counter by one: the first gave 1, so the next two give 2 and 3.
    EXPECT_EQ (stateXmlOf (processor)->getIntAttribute ("Parameter"), 2);
    EXPECT_EQ (stateXmlOf (processor)->getIntAttribute ("Parameter"), 3);
}

TEST (TarnwellState, TheBlobIsJucesWrappingOfOneLineOfXml)
{
    CleanMakerFolder clean;
    Tarnwell processor;
    const auto blob = stateOf (processor);
    const auto* bytes = static_cast<const char*> (blob.getData());

    // More than 9 bytes means there is room for the 8-byte header, some text and the terminating
    // zero.
    ASSERT_GT (blob.getSize(), 9u);
    // JUCE's binary XML starts with a four-byte magic and a four-byte length, so the UTF-8 text
    // begins at byte 8.
    EXPECT_EQ (juce::String (bytes, 4), "VC2!");
    const auto text = juce::String::fromUTF8 (bytes + 8);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Tarnwell_SETTINGS FilterFrequency=\"off\" ")) << text;
    // The host blob holds the XML on one line, unlike a preset file, which wraps its lines and
    // ends them with CR LF.
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));
    EXPECT_EQ (bytes[blob.getSize() - 1], 0);
}

TEST (TarnwellState, RestoringAndSavingAgainGivesTheSameStateWithTheCounterOneHigher)
{
    CleanMakerFolder clean;
    Tarnwell original;
    // Choice values are set through their texts so the test does not depend on their indices.
    original.filterFrequency->setValueNotifyingHost (original.filterFrequency->getValueForText ("7.5 kHz"));
    original.lfoWave->setValueNotifyingHost (original.lfoWave->getValueForText ("S&H"));
    original.oversampling->setValueNotifyingHost (original.oversampling->getValueForText ("16X"));
    original.mix->setValueNotifyingHost (0.123456f);
    original.envelopeAmount->setValueNotifyingHost (0.1f);
    original.lfoSpeed->setValueNotifyingHost (0.9999f);
    original.bypass->setValueNotifyingHost (0.0f);
    original.mode->setValueNotifyingHost (1.0f);
    original.setLockedParameters ({ "Mix", "Filter Frequency" });
    // The path holds spaces, an ampersand and quotes, which must survive XML escaping and come
    // back unchanged.
    const auto presetPath = elsewhere ("My Presets/Warm & \"dark\".vlp");
    original.setCurrentPresetFile (juce::File (presetPath));

    auto saved = stateXmlOf (original);

    Tarnwell restored;
    restore (restored, *saved);
    EXPECT_EQ (valuesOf (restored), valuesOf (original));
    EXPECT_EQ (restored.getLockedParameters(), juce::StringArray ({ "Mix", "Filter Frequency" }));
    EXPECT_EQ (restored.getCurrentPresetFile().getFullPathName(), presetPath);

    const auto again = stateXmlOf (restored);
    // The restore takes over the saved counter, so the next save is one above it.
    EXPECT_EQ (again->getIntAttribute ("Parameter"), saved->getIntAttribute ("Parameter") + 1);
    // Once the two counters are made equal, the rest of the two states must match character for
    // character.
    saved->setAttribute ("Parameter", again->getIntAttribute ("Parameter"));
    EXPECT_EQ (again->toString(), saved->toString());
}

TEST (TarnwellState, EveryValueASaveHoldsComesBackExactly)
{
    CleanMakerFolder clean;
    Tarnwell processor;

    // The signed amount's mapping back does not always undo its mapping: restored plainly, this
    // value would come back one bit lower and the next save would differ.
    auto state = processor.createStateXml();
    state->setAttribute ("EnvelopeAmount", "0.3999999761581421");
    restore (processor, *state);
    EXPECT_EQ (processor.envelopeAmount->getValue(), 0.3999999761581421f);

    // A fixed seed keeps the 5000 rounds the same on every run.
    juce::Random random (77);

    for (int i = 0; i < 5000; ++i)
    {
        // Three continuous parameters with different text mappings get a new random value each
        // round.
        for (auto* parameter : { processor.envelopeAmount, processor.input, processor.mix })
            parameter->setValueNotifyingHost (random.nextFloat());

        const auto saved = processor.createStateXml();
        restore (processor, *saved);
        // Save, restore and save again must give identical text, so a single lost bit in any value
        // fails the round.
        ASSERT_EQ (processor.createStateXml()->toString(), saved->toString()) << i;
    }
}

TEST (TarnwellState, RestoredLocksAndPresetPathAreWrittenBackExactlyAsGiven)
{
    CleanMakerFolder clean;
    Tarnwell processor;
    auto state = processor.createStateXml();
    // The empty entry between the two separators is kept as an empty lock name, so the list reads
    // back as three entries.
    state->setAttribute ("ParameterLock", "Mix||Input");
    // A relative path with a backslash is kept as given, not resolved against this system.
    state->setAttribute ("Preset", "relative\\from another system.vlp");
    state->setAttribute ("Parameter", 41);
    restore (processor, *state);

    EXPECT_EQ (processor.getLockedParameters(), juce::StringArray ({ "Mix", "", "Input" }));
    EXPECT_TRUE (processor.isParameterLocked ("Input"));

    const auto saved = stateXmlOf (processor);
    EXPECT_EQ (saved->getStringAttribute ("ParameterLock"), "Mix||Input");
    EXPECT_EQ (saved->getStringAttribute ("Preset"), "relative\\from another system.vlp");
    // The restored counter of 41 makes the next save 42.
    EXPECT_EQ (saved->getIntAttribute ("Parameter"), 42);

    // Without the three, the state has no locks, an empty preset path and a counter from 0.
    restore (processor, *processor.createStateXml());
    const auto bare = stateXmlOf (processor);
    EXPECT_EQ (bare->getStringAttribute ("ParameterLock"), "");
    EXPECT_EQ (bare->getStringAttribute ("Preset"), "");
    EXPECT_EQ (bare->getIntAttribute ("Parameter"), 1);
    EXPECT_TRUE (processor.getLockedParameters().isEmpty());
}

TEST (TarnwellState, TheCounterSurvivesAbsurdRestoredValues)
{
    CleanMakerFolder clean;
    Tarnwell processor;

    struct Case { const char* text; int next; };
    // Expected next values: 2147483647 plus one wraps to the lowest int, and -5 gives -4. A number
    // too large for an int gives one more than whatever it is read as. Leading spaces are skipped
    // and reading stops at the first non-digit. A text with no digits, or a lone minus, reads as
    // 0, so the next save gives 1.
    for (auto c : { Case { "2147483647", -2147483647 - 1 }, Case { "-5", -4 }, Case { "99999999999999999999", 1661992960 },
                    Case { "  7 apples", 8 }, Case { "apples", 1 }, Case { "-", 1 } })
    {
        auto state = processor.createStateXml();
        state->setAttribute ("Parameter", c.text);
        restore (processor, *state);
        EXPECT_EQ (stateXmlOf (processor)->getIntAttribute ("Parameter"), c.next) << c.text;
    }
}

TEST (TarnwellState, AHostStateSetsEveryParameterAPresetFileSparesBypassAndLocks)
{
    CleanMakerFolder clean;
    Tarnwell processor;
    // Mix is locked before the file load so the file route can be seen to skip it.
    processor.setLockedParameters ({ "Mix" });
    const auto text = presetText ("Mix=\"0.25\" Bypass=\"0.0\" Input=\"0.75\"");

    const auto file = presetsFolder().getChildFile ("Quiet.vlp");
    file.replaceWithText (text);
    // Loading from a file sets the unlocked values and makes the file the current preset.
    processor.loadPreset (file);
    EXPECT_EQ (processor.mix->getValue(), 1.0f) << "locked";
    EXPECT_EQ (processor.bypass->getValue(), 1.0f) << "a preset never switches the effect off";
    EXPECT_EQ (processor.input->getValue(), 0.75f);
    EXPECT_EQ (processor.getCurrentPresetFile(), file);

    processor.loadPresetText (text);
    EXPECT_EQ (processor.mix->getValue(), 0.25f) << "pasting sets locked parameters";
    EXPECT_EQ (processor.bypass->getValue(), 0.0f) << "and the bypass";

    // Mix and Bypass are reset first so the host restore can be seen to set them again.
    processor.mix->setValueNotifyingHost (1.0f);
    processor.bypass->setValueNotifyingHost (1.0f);
    // A parsed preset document is restored as if a host had saved it.
    restore (processor, *juce::parseXML (text));
    EXPECT_EQ (processor.mix->getValue(), 0.25f) << "a host state sets locked parameters";
    EXPECT_EQ (processor.bypass->getValue(), 0.0f);
    EXPECT_TRUE (processor.getLockedParameters().isEmpty()) << "the state carried no locks";
}

TEST (TarnwellState, MissingAndUnusableValuesTakeTheDefaultOrTheFirstChoice)
{
    CleanMakerFolder clean;
    Tarnwell processor;

    // Every parameter starts away from its default, Mix at 0.2 and the rest at 0.7, so any value
    // that falls back to the default is visible.
    for (auto* parameter : processor.getParameters())
        parameter->setValueNotifyingHost (parameter == processor.mix ? 0.2f : 0.7f);

    // Each attribute tries one kind of bad value: an unknown or empty choice text, a choice text
    // in the wrong case, NaN, infinities, a number too large for a double, no number, values far
    // outside 0 to 1, and a switch given 0.5. Mix and Envelope Release are left out to test
    // missing values.
    processor.loadPresetText (presetText ("FilterFrequency=\"12 kHz\" LFOWave=\"\" FilterImpedance=\"nan\" "
                                          "FilterCharacter=\"inf\" FilterArtefacts=\"-inf\" FilterMagnetism=\"1e400\" "
                                          "FilterDynamics=\"abc\" LFOAmount=\"1e30\" LFOPhase=\"-7\" ExtraHP=\"5\" "
                                          "Oversampling=\"8x\" Mode=\"0.5\""));

    EXPECT_EQ (processor.filterFrequency->getIndex(), 0) << "an unknown choice text gives the first choice";
    EXPECT_EQ (processor.lfoWave->getIndex(), 0);
    EXPECT_EQ (processor.oversampling->getIndex(), 0) << "choice texts are matched with their case";
    EXPECT_EQ (processor.filterImpedance->getValue(), 0.5f) << "not a number gives the default";
    EXPECT_EQ (processor.filterCharacter->getValue(), 0.5f) << "infinity gives the default";
    EXPECT_EQ (processor.filterArtefacts->getValue(), processor.filterArtefacts->getDefaultValue());
    EXPECT_EQ (processor.filterMagnetism->getValue(), 0.5f) << "a number beyond a double is infinite";
    EXPECT_EQ (processor.filterDynamics->getValue(), 0.0f) << "a text that is no number reads as 0";
    EXPECT_EQ (processor.lfoAmount->getValue(), 1.0f) << "absurd values are held to the range";
    EXPECT_EQ (processor.lfoPhase->getValue(), 0.0f);
    EXPECT_EQ (processor.extraHP->getValue(), 1.0f);
    EXPECT_EQ (processor.mode->getValue(), 0.5f) << "a switch keeps what it is given within its range";
    EXPECT_EQ (processor.mix->getValue(), 1.0f) << "a missing value gives the default, not the current value";
    EXPECT_EQ (processor.envelopeRelease->getValue(), 0.5f);
}

TEST (TarnwellState, ATagDifferingOnlyInCaseIsAcceptedAnotherTagChangesNothing)
{
    CleanMakerFolder clean;
    Tarnwell processor;

    // Pasted text matches its tag ignoring case, so this upper-case tag still sets Mix to 0.5.
    processor.loadPresetText (presetText ("Mix=\"0.5\"", "TARNWELL_settings"));
    EXPECT_EQ (processor.mix->getValue(), 0.5f);

    const auto before = valuesOf (processor);
    // A different tag and an empty text are both ignored, so neither load may change a value.
    processor.loadPresetText (presetText ("Mix=\"0.25\"", "Tarnwell_GLOBAL_SETTINGS"));
    processor.loadPresetText ("");
    EXPECT_EQ (valuesOf (processor), before);
}

TEST (TarnwellState, AHostStateNotOursOrFarLargerThanOursChangesNothingNotEvenTheFade)
{
    CleanMakerFolder clean;
    Tarnwell processor;
    // At 48 kHz the 150 ms dip lasts 7200 samples.
    processor.prepareToPlay (48000.0, 512);

    auto own = processor.createStateXml();
    own->setAttribute ("ParameterLock", "Input");
    own->setAttribute ("Preset", elsewhere ("Mine.vlp"));
    own->setAttribute ("Parameter", 7);
    // The restore starts a dip; running 7200 samples of fade afterwards opens it fully, so any
    // later dip would show.
    restore (processor, *own);
    fadeGains (processor, 7200);

    // A state of ours whose blob is exactly the given size, made so by a long attribute.
    auto ofSize = [&] (const char* attribute, int size)
    {
        // Builds a state of ours that sets Mix to 0.25 and measures its blob with the chosen
        // attribute empty. It then fills the attribute with one ASCII x per missing byte: a bare
        // blob of B bytes plus N − B x's gives a blob of exactly N bytes.
        auto element = processor.createStateXml();
        element->setAttribute ("Mix", 0.25);
        element->setAttribute (attribute, "");
        juce::MemoryBlock bare;
        juce::AudioProcessor::copyXmlToBinary (*element, bare);
        element->setAttribute (attribute, juce::String::repeatedString ("x", size - static_cast<int> (bare.getSize())));
        juce::MemoryBlock blob;
        juce::AudioProcessor::copyXmlToBinary (*element, blob);
        return blob;
    };

    // A well-formed state under another element name, carrying attributes the processor would
    // otherwise apply.
    juce::XmlElement foreign ("Other_SETTINGS");
    foreign.setAttribute ("ParameterLock", "");
    foreign.setAttribute ("Preset", "/etc/passwd");
    foreign.setAttribute ("Mix", 0.1);
    juce::MemoryBlock foreignBlob;
    juce::AudioProcessor::copyXmlToBinary (foreign, foreignBlob);

    struct Case { const char* what; juce::MemoryBlock blob; };
    const Case refused[] = { { "another product's element", foreignBlob },
                             { "a preset path one byte over the bound", ofSize ("Preset", Tarnwell::maximumStateSize + 1) },
                             { "a lock list of 8 MB", ofSize ("ParameterLock", 8 * 1024 * 1024) } };
    // Confirms the size trick hit its target, so this case is exactly one byte over the bound.
    ASSERT_EQ (refused[1].blob.getSize(), static_cast<size_t> (Tarnwell::maximumStateSize + 1));

    for (const auto& c : refused)
    {
        // Values, lock list, preset path, counter and fade must all be unchanged after each
        // refused restore.
        const auto values = valuesOf (processor);

        processor.setStateInformation (c.blob.getData(), static_cast<int> (c.blob.getSize()));

        EXPECT_FALSE (processor.isRestorableState (c.blob.getData(), static_cast<int> (c.blob.getSize()))) << c.what;
        EXPECT_EQ (valuesOf (processor), values) << c.what;
        EXPECT_TRUE (processor.getLockedParameterList() == "Input") << c.what;
        // Compared, not printed: a failure would otherwise show megabytes.
        EXPECT_TRUE (processor.getCurrentPresetFile().getFullPathName() == elsewhere ("Mine.vlp")) << c.what;
        EXPECT_EQ (processor.getSaveCounter(), 7) << c.what;
        // Four samples at full gain show that the refused state started no dip.
        EXPECT_EQ (fadeGains (processor, 4), std::vector<float> (4, 1.0f)) << c.what << ": no dip either";
    }

    // A state right at the bound is still ours to restore.
    const auto largest = ofSize ("Preset", Tarnwell::maximumStateSize);
    ASSERT_EQ (largest.getSize(), static_cast<size_t> (Tarnwell::maximumStateSize));
    EXPECT_TRUE (processor.isRestorableState (largest.getData(), static_cast<int> (largest.getSize())));
    processor.setStateInformation (largest.getData(), static_cast<int> (largest.getSize()));
    EXPECT_EQ (processor.mix->getValue(), 0.25f);
    const auto path = processor.getCurrentPresetFile().getFullPathName();
    // The path is all x's and fills most of the blob, with less than 4096 bytes going to the rest
    // of the state.
    EXPECT_TRUE (path.containsOnly ("x") && path.length() > Tarnwell::maximumStateSize - 4096) << path.length();
}

TEST (TarnwellState, TheMarkerMustStandWithinTheFirst4096Bytes)
{
    CleanMakerFolder clean;
    Tarnwell processor;
    // The declaration is 38 characters plus CR LF, 40 in all.
    const juce::String declaration ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n");
    const juce::String element ("<Tarnwell_SETTINGS Mix=\"0.25\"/>\r\n");

    // The padding subtracts the declaration and the 9 characters of the comment's opener with its
    // space and its closer. For offset 4091 the comment holds 4091 − 40 − 9 = 4042 x's.
    auto fileWithMarkerAt = [&] (int offset, const char* name)
    {
        // A comment pads the document so that the element starts at the offset.
        const auto padding = offset - declaration.length() - 9;
        const auto file = presetsFolder().getChildFile (name);
        file.replaceWithText (declaration + "<!-- " + juce::String::repeatedString ("x", padding) + " -->" + element);
        // Checks the arithmetic: the marker must first appear at exactly the requested offset.
        EXPECT_EQ (file.loadFileAsString().indexOf (Tarnwell::presetMarker), offset);
        return file;
    };

    const auto late = fileWithMarkerAt (4091, "Late.vlp");
    processor.loadPreset (late);
    EXPECT_EQ (processor.mix->getValue(), 1.0f) << "bytes 4091 to 4096 are one too far";
    EXPECT_EQ (processor.getCurrentPresetFile(), late) << "a refused file still becomes the current preset";

    processor.loadPreset (fileWithMarkerAt (4090, "Just.vlp"));
    EXPECT_EQ (processor.mix->getValue(), 0.25f) << "bytes 4090 to 4095 are within";
}

TEST (TarnwellState, FilesWithoutTheMarkerOrWithoutContentLoadNothing)
{
    CleanMakerFolder clean;
    Tarnwell processor;
    const auto before = valuesOf (processor);
    const auto folder = presetsFolder();

    const auto otherCase = folder.getChildFile ("Case.vlp");
    // A file whose tag differs only in case loads nothing, although the same text pasted would be
    // accepted.
    otherCase.replaceWithText (presetText ("Mix=\"0.25\"", "TARNWELL_SETTINGS"));
    const auto zeroFirst = folder.getChildFile ("Zero.vlp");
    juce::MemoryBlock bytes;
    // A single zero byte ahead of an otherwise good preset is enough for the file to load nothing.
    bytes.append ("\0", 1);
    bytes.append (presetText ("Mix=\"0.25\"").toRawUTF8(), presetText ("Mix=\"0.25\"").getNumBytesAsUTF8());
    zeroFirst.replaceWithData (bytes.getData(), bytes.getSize());
    const auto empty = folder.getChildFile ("Empty.vlp");
    empty.create();

    // Also covers a missing file and the folder itself; each one still becomes the current preset
    // although nothing loads.
    for (const auto& file : { otherCase, zeroFirst, empty, folder.getChildFile ("Missing.vlp"), folder })
    {
        processor.loadPreset (file);
        EXPECT_EQ (valuesOf (processor), before) << file.getFullPathName();
        EXPECT_EQ (processor.getCurrentPresetFile(), file);
    }
}

TEST (TarnwellState, SavingWritesThePresetFormatAndLoadingItBackRestoresTheValues)
{
    CleanMakerFolder clean;
    Tarnwell processor;
    // A current preset is set first to show that saving to another file does not replace it.
    processor.setCurrentPresetFile (juce::File (elsewhere ("Current.vlp")));
    processor.filterFrequency->setValueNotifyingHost (processor.filterFrequency->getValueForText ("1 kHz"));
    processor.filterCharacter->setValueNotifyingHost (0.3f);
    processor.setLockedParameters ({ "Mix" });

    const auto target = presetsFolder().getChildFile ("New folder/Sub/Bright.vlp");
    // An empty string means success; the target sits in nested folders the save must reach.
    EXPECT_EQ (processor.savePreset (target), "");
    EXPECT_EQ (processor.getCurrentPresetFile().getFullPathName(), elsewhere ("Current.vlp")) << "saving leaves the current preset";

    const auto text = target.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Tarnwell_SETTINGS FilterFrequency=\"1 kHz\""));
    EXPECT_TRUE (text.endsWith ("Version=\"1.0.1\"/>\r\n"));
    // A preset file holds the parameters and Version only: no locks, preset path or counter.
    EXPECT_FALSE (text.contains ("ParameterLock") || text.contains ("Preset=") || text.contains ("Parameter="));
    EXPECT_EQ (text, processor.createPresetText()) << "the clipboard carries the same text";

    // Attribute lines wrap, continuing under the first attribute; every line ends with CR LF.
    EXPECT_FALSE (text.replace ("\r\n", "").containsAnyOf ("\r\n"));
    // fromLines splits at CR LF; after the final break is trimmed, the first entry is the
    // declaration, the second is empty and the third holds the tag with its first attribute.
    const auto lines = juce::StringArray::fromLines (text.trimEnd());
    ASSERT_GT (lines.size(), 4);

    // Continuation lines start with the fourth entry and are indented 19 spaces, the width of the
    // opening tag plus its space, so each begins directly under the first attribute.
    for (int i = 3; i < lines.size(); ++i)
        EXPECT_TRUE (lines[i].startsWith (juce::String::repeatedString (" ", 19)) && lines[i][19] != ' ') << lines[i];

    Tarnwell other;
    other.loadPreset (target);
    // 1 kHz is choice 6 of Filter Frequency, read back by its text from the file.
    EXPECT_EQ (other.filterFrequency->getIndex(), 6);
    EXPECT_EQ (other.filterCharacter->getValue(), 0.3f);
    EXPECT_EQ (other.getCurrentPresetFile(), target);
}

TEST (TarnwellState, ASaveThatCannotBeWrittenReturnsTheErrorText)
{
    CleanMakerFolder clean;
    Tarnwell processor;
    const auto folder = presetsFolder();

    const auto aFolder = folder.getChildFile ("Folder.vlp");
    aFolder.createDirectory();
    // A folder with a preset's name, a file used as a parent folder and an empty File all fail
    // with the same message.
    EXPECT_EQ (processor.savePreset (aFolder), "The preset was not saved");

    const auto plain = folder.getChildFile ("plain.txt");
    plain.replaceWithText ("plain");
    EXPECT_EQ (processor.savePreset (plain.getChildFile ("x.vlp")), "The preset was not saved");
    // The failed save left the plain file in its way untouched.
    EXPECT_EQ (plain.loadFileAsString(), "plain");

    EXPECT_EQ (processor.savePreset (juce::File()), "The preset was not saved");
    // 24 is the length of the message that the three failures returned.
    EXPECT_EQ (juce::String (Tarnwell::saveErrorText).length(), 24);
}

TEST (TarnwellState, AnInitPresetGivesTheValuesAndBecomesTheDefaults)
{
    CleanMakerFolder clean;
    const auto init = presetsFolder().getChildFile ("Init.vlp");
    // Init.vlp is written before any processor exists, because construction is what reads it.
    presetsFolder().createDirectory();
    init.replaceWithText (presetText ("FilterFrequency=\"2 kHz\" Mix=\"0.3\" Mode=\"1.0\" Bypass=\"0.0\" LFOWave=\"SQUARE\""));

    Tarnwell processor;
    EXPECT_EQ (processor.getCurrentPresetFile(), init);
    EXPECT_EQ (stateXmlOf (processor)->getStringAttribute ("Preset"), init.getFullPathName());

    EXPECT_EQ (processor.filterFrequency->getIndex(), 7);
    EXPECT_EQ (processor.mix->getValue(), 0.3f);
    EXPECT_EQ (processor.mode->getValue(), 1.0f);
    EXPECT_EQ (processor.bypass->getValue(), 1.0f) << "the init preset does not switch the effect off";
    EXPECT_EQ (processor.envelopeRelease->getValue(), 0.5f) << "absent from the preset: the built-in default";

    // Each loaded value also becomes the parameter's default, so a reset returns to the init
    // preset rather than the built-in value; Bypass keeps its built-in default of 1.
    EXPECT_EQ (processor.filterFrequency->getDefaultValue(), processor.filterFrequency->getValue());
    EXPECT_EQ (processor.lfoWave->getDefaultValue(), processor.lfoWave->getValueForText ("SQUARE"));
    EXPECT_EQ (processor.mix->getDefaultValue(), 0.3f);
    EXPECT_EQ (processor.mode->getDefaultValue(), 1.0f);
    EXPECT_EQ (processor.bypass->getDefaultValue(), 1.0f);

    // A host's reset to the default gives the init preset's value.
    processor.mix->setValueNotifyingHost (0.9f);
    processor.mix->setValueNotifyingHost (processor.mix->getDefaultValue());
    EXPECT_EQ (processor.mix->getValue(), 0.3f);
}

TEST (TarnwellState, AnInitPresetWithoutTheMarkerLoadsNothingButIsTheCurrentPreset)
{
    CleanMakerFolder clean;
    const auto init = presetsFolder().getChildFile ("Init.vlp");
    presetsFolder().createDirectory();
    // The tag's case makes the file miss the marker, so nothing is read, yet the file still
    // becomes the current preset and the built-in defaults stand.
    init.replaceWithText (presetText ("Mix=\"0.3\"", "tarnwell_SETTINGS"));

    Tarnwell processor;
    EXPECT_EQ (processor.getCurrentPresetFile(), init);
    EXPECT_EQ (processor.mix->getValue(), 1.0f);
    EXPECT_EQ (processor.mix->getDefaultValue(), 1.0f);
    EXPECT_EQ (processor.filterArtefacts->getDefaultValue(), processor.filterArtefacts->getValue());
}

TEST (TarnwellState, StartUpReadsTheInterfaceSettingsWithinTheirRanges)
{
    CleanMakerFolder clean;

    {
        // With no settings files, the interface starts at scale 1, with neutral brightness and
        // contrast and both switches off.
        Tarnwell fresh;
        EXPECT_EQ (fresh.uiScale, 1.0);
        EXPECT_EQ (fresh.brightness, 0.0f);
        EXPECT_EQ (fresh.contrast, 0.0f);
        EXPECT_FALSE (fresh.leftHandedMouse);
        EXPECT_FALSE (fresh.accelerateGui);
    }

    struct Case { const char* global; const char* product; double scale; float brightness, contrast; bool leftHanded, accelerate; };

    // Expected readings: the scale is held to 0.5 to 2, and brightness to −0.5 to 0.5 with
    // infinity held to the top. Values that are NaN or no number fall back to the start-up value.
    // A switch reads yes or 1 as on and no as off.
    const Case cases[] = {
        { "VL-LHMouse=\"yes\" VL-AccelerateGUI=\"1\"", "WindowSize=\"3\" Brightness=\"-1\" Contrast=\"0.25\"", 2.0, -0.5f, 0.25f, true, true },
        { "VL-LHMouse=\"no\"", "WindowSize=\"0.1\" Brightness=\"0.75\" Contrast=\"-0.2\"", 0.5, 0.5f, -0.2f, false, false },
        { "", "WindowSize=\"nan\" Brightness=\"inf\" Contrast=\"abc\"", 1.0, 0.5f, 0.0f, false, false },
        { "", "WindowSize=\"1.5\" Brightness=\"-nan\"", 1.5, 0.0f, 0.0f, false, false },
    };

    for (const auto& c : cases)
    {
        // The shared settings file supplies the mouse and acceleration switches and the product
        // file supplies scale, brightness and contrast; both are rewritten before each processor
        // is built.
        const auto settings = makerFolder().getChildFile ("Settings");
        settings.getChildFile ("Velmora.vls").replaceWithText (juce::String ("<VELMORA_GLOBAL_SETTINGS ") + c.global + "/>");
        settings.getChildFile ("Tarnwell.vls").replaceWithText (juce::String ("<Tarnwell_GLOBAL_SETTINGS ") + c.product + "/>");

        Tarnwell processor;
        EXPECT_EQ (processor.uiScale, c.scale) << c.product;
        EXPECT_EQ (processor.brightness, c.brightness) << c.product;
        EXPECT_EQ (processor.contrast, c.contrast) << c.product;
        EXPECT_EQ (processor.leftHandedMouse, c.leftHanded) << c.global;
        EXPECT_EQ (processor.accelerateGui, c.accelerate) << c.global;
    }
}

TEST (TarnwellState, StartUpMakesNoFileWhereALinkThatLeadsNowherePoints)
{
    for (const auto* name : { "Settings/Velmora.vls", "Settings/Tarnwell.vls", "Temp/News/Tarnwell.vln" })
    {
        CleanMakerFolder clean;
        tarnwell::test::ScopedTempFolder elsewhere;
        // Each of the three files that start-up reads or writes is replaced by a symbolic link to
        // a path that does not exist.
        const auto link = makerFolder().getChildFile (name);
        const auto target = elsewhere.get().getChildFile ("missing");
        link.getParentDirectory().createDirectory();

        if (! tarnwell::test::TestPlatform::makeFileLink (link, target))
            GTEST_SKIP() << "this file system cannot make symbolic links (Wine cannot)";

        {
            Tarnwell processor;
            // Waits up to 30 s for the background notifications request to finish, so any file it
            // would write exists before the checks.
            ASSERT_TRUE (processor.notifications.waitForRequestToEnd (30000));
            // Saving the interface settings explicitly covers the settings write as well as
            // start-up.
            processor.saveUISettings();
        }

        // Nothing may be created through the link, and the link must not be replaced by a plain
        // file.
        EXPECT_FALSE (target.exists()) << name;
        EXPECT_TRUE (korvo::SystemFolders::isLink (link)) << name << ": the user's link stays";
    }
}

TEST (TarnwellState, EveryLoadDipsTheOutputAndBringsItBackOver150ms)
{
    CleanMakerFolder clean;
    Tarnwell processor;
    processor.prepareToPlay (48000.0, 512);
    const auto text = presetText ("Mix=\"0.5\"");

    // Preparing alone starts no dip, so the first block passes at full gain.
    EXPECT_EQ (fadeGains (processor, 16), std::vector<float> (16, 1.0f)) << "open after the prepare step";

    for (int load = 0; load < 2; ++load)
    {
        processor.loadPresetText (text);
        const auto gains = fadeGains (processor, 7200);
        // The dip is a linear ramp over 7200 samples: the first sample gets 1/7200, sample 3600
        // about one half, and the last sample 1.
        EXPECT_NEAR (gains.front(), 1.0f / 7200.0f, 1.0e-6f) << load;
        EXPECT_LT (gains[3600], 0.51f);
        EXPECT_GT (gains[3600], 0.49f);
        EXPECT_EQ (gains.back(), 1.0f) << "back after 150 ms";
    }

    // Also a text that is no preset dips the output.
    processor.loadPresetText ("not a preset");
    EXPECT_LT (fadeGains (processor, 1).front(), 0.001f);

    // A state that is no wrapped XML changes nothing, not even the fade.
    fadeGains (processor, 7200);
    // The fade was run out just before, so a dip started here would show in the next four samples.
    const char garbage[] = "definitely not a state";
    processor.setStateInformation (garbage, sizeof (garbage));
    EXPECT_EQ (fadeGains (processor, 4), std::vector<float> (4, 1.0f));
}

TEST (TarnwellState, AValueAppliedWhileTheAudioThreadWaitsIsNeverHeardArriving)
{
    CleanMakerFolder clean;
    Tarnwell processor;
    processor.prepareToPlay (48000.0, 512);

    // The silence is asked for before the values change; a block between the two hears silence.
    processor.silencePresetFade();
    EXPECT_EQ (fadeGains (processor, 4), std::vector<float> (4, 0.0f));
    processor.releasePresetFade();
    // After the release the fade rises again from silence, so the block's last sample is above 0.
    EXPECT_GT (fadeGains (processor, 4).back(), 0.0f);

    // A preset sets "Oversampling" too, and the audio thread prepares again for it at the start
    // of its next block: that must not cancel the preset's dip.
    processor.loadPresetText (presetText ("Mix=\"0.5\" Oversampling=\"4X\""));
    juce::AudioBuffer<float> block (2, 16);
    block.clear();
    juce::MidiBuffer midi;
    // This block picks up the new oversampling choice and prepares again; 4X is index 2 of the
    // oversampling choices.
    processor.processBlock (block, midi);
    EXPECT_EQ (processor.oversamplingIndex, 2);
    // The block used up 16 samples of the dip, so the next sample's gain can be at most the 17th
    // step, 17/7200.
    EXPECT_LT (fadeGains (processor, 4).front(), 17.0f / 7200.0f + 1.0e-6f) << "the block's 16 samples into the dip";

    // A host's own prepare is the start of playback: whatever was applied before it is not
    // heard arriving, so the output starts open.
    processor.loadPresetText (presetText ("Mix=\"0.25\""));
    // The host's prepare after the load must open the fade at once.
    processor.prepareToPlay (48000.0, 512);
    EXPECT_EQ (fadeGains (processor, 4), std::vector<float> (4, 1.0f));

    // A new processor has nothing to hide: its init preset's dip is forgotten.
    Tarnwell fresh;
    fresh.prepareToPlay (48000.0, 512);
    EXPECT_EQ (fadeGains (fresh, 4), std::vector<float> (4, 1.0f));
}

TEST (TarnwellState, CopyAndPasteCarryEverySettingThroughTheSystemClipboard)
{
    // Reading and writing the system clipboard needs a display, so the test is skipped when
    // DISPLAY is unset.
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "no display, so no system clipboard";

    CleanMakerFolder clean;
    Tarnwell source, destination;
    source.filterFrequency->setValueNotifyingHost (source.filterFrequency->getValueForText ("500 Hz"));
    source.mix->setValueNotifyingHost (0.4f);
    source.bypass->setValueNotifyingHost (0.0f);
    destination.setLockedParameters ({ "Mix" });

    source.copyPresetToClipboard();
    EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), source.createPresetText());

    destination.pastePresetFromClipboard();
    // Every value of the destination, including the locked Mix, must now equal the source's.
    EXPECT_EQ (valuesOf (destination), valuesOf (source)) << "locks and the bypass do not hold back a paste";
}

TEST (TarnwellState, PastedTextIsReadUpToTheSizeOfTheLargestPresetFile)
{
    CleanMakerFolder clean;
    Tarnwell processor;

    // Pasted text of exactly the given size in bytes that sets "Mix", made so by a long value.
    auto textOfSize = [] (juce::int64 size)
    {
        // Measures a preset with Mix and an empty Padding value, then pads with one ASCII x per
        // missing byte, so the text is exactly the given number of UTF-8 bytes.
        const auto bare = presetText ("Mix=\"0.25\" Padding=\"\"");
        return presetText ("Mix=\"0.25\" Padding=\"" + juce::String::repeatedString ("x", (int) (size - (juce::int64) bare.getNumBytesAsUTF8())) + "\"");
    };

    const auto before = valuesOf (processor);
    // Text one byte longer than the largest preset file is not read at all.
    processor.loadPresetText (textOfSize (korvo::XmlStore::maximumFileSize + 1));
    EXPECT_EQ (valuesOf (processor), before) << "more than any document of ours is not read";

    processor.loadPresetText (textOfSize (korvo::XmlStore::maximumFileSize));
    EXPECT_EQ (processor.mix->getValue(), 0.25f);
}

TEST (TarnwellStateThreads, AHostSavesAndRestoresWhileTheWindowChangesLocksAndPresets)
{
    CleanMakerFolder clean;
    Tarnwell processor;
    // The audio thread applies the fade in blocks of 64 samples while the other threads run.
    processor.prepareToPlay (48000.0, 64);
    const auto presetA = presetText ("Mix=\"0.25\" Input=\"0.75\"");
    const auto presetB = presetText ("Mix=\"0.5\" Input=\"0.25\"");
    std::atomic<bool> hostDone { false };

    // The host thread saves and restores 300 times back to back.
    std::thread host ([&]
    {
        for (int i = 0; i < 300; ++i)
        {
            const auto blob = stateOf (processor);
            processor.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
        }

        hostDone = true;
    });

    // Runs the fade over one block after another until the host thread is done, so the fade is
    // read while loads and restores keep changing it.
    std::thread audio ([&]
    {
        std::vector<float> left (64), right (64);

        while (! hostDone)
            processor.applyPresetFade (left.data(), right.data(), 64);
    });

    // The window thread alternates lock lists, presets and the current preset path until the host
    // thread finishes.
    for (int i = 0; ! hostDone; ++i)
    {
        processor.setLockedParameters (i % 2 == 0 ? juce::StringArray { "Mix" } : juce::StringArray { "Input", "Output" });
        processor.loadPresetText (i % 2 == 0 ? presetA : presetB);
        processor.setCurrentPresetFile (juce::File (elsewhere (juce::String (i) + ".vlp")));
    }

    host.join();
    audio.join();

    // Every restore took back the counter of the save before it.
    const auto state = stateXmlOf (processor);
    ASSERT_NE (state, nullptr);
    // The 300th save was restored last, leaving the counter at 300, so this final save gives 301.
    EXPECT_EQ (state->getIntAttribute ("Parameter"), 301);
}
