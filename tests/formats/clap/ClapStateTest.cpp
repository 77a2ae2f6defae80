// The CLAP module's state: the processor's own blob through the host's streams, restored in
// another instance, and every kind of broken state refused without a change.

#include "support/ParameterTable.h"
#include "support/clap/ClapHostedPlugin.h"
#include "support/clap/ClapLibrary.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

using tarnwell::clap::ClapHostedPlugin;
using tarnwell::clap::ClapLibrary;
using tarnwell::clap::ClapOutputEvents;
using tarnwell::test::parameterTable;

namespace
{
// Unwraps JUCE's binary XML envelope. Bytes that are not such an envelope give null.
std::unique_ptr<juce::XmlElement> elementOf (const std::vector<char>& state)
{
    return juce::AudioProcessor::getXmlFromBinary (state.data(), (int) state.size());
}

// The inverse of elementOf: wraps an edited element back into bytes that the module can load.
std::vector<char> blobOf (const juce::XmlElement& element)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (element, block);
    return { static_cast<const char*> (block.getData()), static_cast<const char*> (block.getData()) + block.getSize() };
}

// Parameter values in the order of their CLAP indices, so two instances can be compared one entry
// at a time.
std::vector<double> valuesOf (const ClapHostedPlugin& clap)
{
    std::vector<double> values;

    for (uint32_t i = 0; i < clap.parameterCount(); ++i)
        values.push_back (clap.value (clap.parameterInfo (i).id));

    return values;
}

/** Random values, a stepped parameter on one of its indices. */
void setRandomly (ClapHostedPlugin& clap, juce::int64 seed)
{
    juce::Random random (seed);

    for (uint32_t i = 0; i < clap.parameterCount(); ++i)
    {
        // A stepped parameter gets a whole index from 0 to max_value inclusive, for example 0 to 9
        // when max_value is 9. The others get a random double in [0, 1), passed to set as it is.
        const auto info = clap.parameterInfo (i);
        const auto stepped = (info.flags & CLAP_PARAM_IS_STEPPED) != 0;
        clap.set (info.name, stepped ? random.nextInt ((int) info.max_value + 1) : random.nextDouble());
    }
}

/** A saved element without its save counter, for comparing what two saves hold. */
juce::String withoutCounter (const std::vector<char>& state)
{
    auto element = elementOf (state);

    // An unreadable state still yields comparable text instead of a null dereference.
    if (element == nullptr)
        return "<no state>";

    // The "Parameter" attribute is removed because saves of the same settings differ in it.
    element->removeAttribute ("Parameter");
    return element->toString();
}
} // namespace

TEST (ClapState, ASavedStateRestoresEveryParameterInAnotherInstance)
{
    auto module = ClapLibrary::openBuilt();
    ASSERT_NE (module, nullptr);

    ClapHostedPlugin original (*module->factory());
    setRandomly (original, 77);
    // A host may take a stream a few bytes at a time.
    const auto saved = original.saveState (7);
    ASSERT_TRUE (saved.has_value());

    const auto element = elementOf (*saved);
    ASSERT_NE (element, nullptr) << "the processor's own blob: JUCE's wrapping of its state element";
    // The tag and the counter show the blob is the processor's own state element, passed through
    // unchanged.
    EXPECT_EQ (element->getTagName(), "Tarnwell_SETTINGS");
    EXPECT_EQ (element->getIntAttribute ("Parameter"), 1);

    ClapHostedPlugin restored (*module->factory());
    // Loaded with 3 as the stream argument, against 7 for the save, so the restore does not depend
    // on how the save was cut up.
    ASSERT_TRUE (restored.loadState (*saved, 3));
    EXPECT_EQ (valuesOf (restored), valuesOf (original));

    for (uint32_t i = 0; i < restored.parameterCount(); ++i)
    {
        const auto id = restored.parameterInfo (i).id;
        // The table's rows are taken to follow the order of the CLAP indices. The name is used
        // only for the failure message.
        EXPECT_EQ (restored.text (id, restored.value (id)), original.text (id, original.value (id))) << parameterTable[i].name;
    }

    const auto again = restored.saveState();
    ASSERT_TRUE (again.has_value());
    // The counter read back from the state is 1, and the next save raises it to 2.
    EXPECT_EQ (elementOf (*again)->getIntAttribute ("Parameter"), 2) << "the save counter came back and rose by one";
    EXPECT_EQ (withoutCounter (*again), withoutCounter (*saved));
}

TEST (ClapState, ALoadTellsTheHostToReadTheValuesAgainAndSendsNoChanges)
{
    auto module = ClapLibrary::openBuilt();
    ASSERT_NE (module, nullptr);

    ClapHostedPlugin source (*module->factory());
    setRandomly (source, 5);
    const auto saved = source.saveState();
    ASSERT_TRUE (saved.has_value());

    ClapHostedPlugin clap (*module->factory());
    ASSERT_TRUE (clap.activate (48000.0, 256));
    // Loaded while active, where a change would otherwise reach the host through process.
    ASSERT_TRUE (clap.loadState (*saved));

    // Exactly one rescan, with the values flag, and no request to flush.
    EXPECT_EQ (clap.requests.rescan.load(), 1);
    EXPECT_NE (clap.requests.rescanFlags.load() & CLAP_PARAM_RESCAN_VALUES, 0u);
    EXPECT_EQ (clap.requests.flush.load(), 0);

    ClapOutputEvents out;
    std::vector<float> left (256), right (256);
    clap.process ({ left.data(), right.data() }, { left.data(), right.data() }, 256, nullptr, &out);
    EXPECT_TRUE (out.events().empty()) << "the values were the host's own to read, not a user's changes";
    EXPECT_TRUE (clap.threadViolations().empty());
}

TEST (ClapState, RefusesBrokenStateAndChangesNothing)
{
    auto module = ClapLibrary::openBuilt();
    ASSERT_NE (module, nullptr);

    ClapHostedPlugin clap (*module->factory());
    setRandomly (clap, 31);
    const auto saved = clap.saveState();
    ASSERT_TRUE (saved.has_value());

    // Locks and a preset path, which a refused state must not touch either.
    auto element = elementOf (*saved);
    // Locks and a preset path are added, so the checks below also cover attributes that are not
    // parameters.
    element->setAttribute ("ParameterLock", "Mix|Filter Frequency");
    element->setAttribute ("Preset", "/somewhere/Dark.vlp");
    // This modified state must itself be accepted. It is the baseline that every refused case is
    // compared with.
    ASSERT_TRUE (clap.loadState (blobOf (*element)));

    const auto values = valuesOf (clap);
    const auto before = withoutCounter (*clap.saveState());
    const auto rescans = clap.requests.rescan.load();

    juce::Random random (8);
    std::vector<char> noise (4096);

    for (auto& byte : noise)
        byte = (char) random.nextInt (256);

    auto otherTag = juce::XmlElement (*element);
    otherTag.setTagName ("Other_SETTINGS");
    otherTag.setAttribute ("Mix", 0.125);
    otherTag.setAttribute ("Preset", "/elsewhere/Other.vlp");

    // Ours in every way but its size: a preset path of 2 MB.
    auto oversized = juce::XmlElement (*element);
    oversized.setAttribute ("Mix", 0.125);
    // 700000 repeats of three characters makes a path of about 2.1 million characters.
    oversized.setAttribute ("Preset", juce::String::repeatedString ("/..", 700000));

    const auto good = blobOf (*element);
    // Half the bytes, and below that the whole state minus 40 bytes: two ways a state can end too
    // soon.
    auto truncated = std::vector<char> (good.begin(), good.begin() + (long) good.size() / 2);
    auto unterminated = good;
    unterminated.resize (good.size() - 40);

    struct Case { const char* what; std::vector<char> bytes; int failAtRead; };

    for (const auto& c : { Case { "empty", {}, -1 }, Case { "noise", noise, -1 }, Case { "half a state", truncated, -1 },
                           Case { "a state cut short", unterminated, -1 }, Case { "another element", blobOf (otherTag), -1 },
                           Case { "a state of 2 MB", blobOf (oversized), -1 },
                           Case { "a stream that fails half way", good, 2 },
                           Case { "a stream that goes on for ever", std::vector<char> (40 * 1024 * 1024, 'x'), -1 } })
    {
        SCOPED_TRACE (c.what);
        // Each case is read 100 bytes at a time. failAtRead, when it is not -1, makes the stream
        // fail at that read.
        EXPECT_FALSE (clap.loadState (c.bytes, 100, c.failAtRead));
        // A refused state must leave the values, the saved text and the rescan count exactly as
        // they were.
        EXPECT_EQ (valuesOf (clap), values);
        EXPECT_EQ (withoutCounter (*clap.saveState()), before);
        EXPECT_EQ (clap.requests.rescan.load(), rescans);
    }
}

TEST (ClapState, AStreamThatTakesNothingFailsTheSave)
{
    auto module = ClapLibrary::openBuilt();
    ASSERT_NE (module, nullptr);
    ClapHostedPlugin clap (*module->factory());

    // A stream that takes nothing fails the save, while one that takes a byte at a time still lets
    // it succeed.
    EXPECT_FALSE (clap.saveState (0).has_value());
    EXPECT_TRUE (clap.saveState (1).has_value());
}
