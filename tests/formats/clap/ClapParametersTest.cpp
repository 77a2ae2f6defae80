// The 24 parameters as a CLAP host sees them: order, ids, ranges, defaults, texts in both
// directions, and values set without processing.

#include "support/ParameterTable.h"
#include "support/clap/ClapHostedPlugin.h"
#include "support/clap/ClapLibrary.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cmath>
#include <cstring>
#include <set>

using tarnwell::clap::ClapHostedPlugin;
using tarnwell::clap::ClapInputEvents;
using tarnwell::clap::ClapLibrary;
using tarnwell::clap::ClapOutputEvents;
using tarnwell::test::parameterTable;

namespace
{
struct Expected
{
    // The id a host stores in its sessions; it must match exactly.
    clap_id id;
    // Every minimum is 0, so only the maximum is kept; for a stepped parameter it is the last
    // index, so 10 means eleven steps.
    double maximum;
    bool stepped;
    // Kept as float because the checks cast the reported doubles to float; 0.15 as a double does
    // not equal 0.15f, but cast to float it does.
    float defaultValue;
};

// Ids never change: hosts keep them in their sessions and automation.
const Expected expected[] = {
    { 0xd094598fu, 10, true, 0 },       { 0xde1f44d1u, 1, false, 0.5f }, { 0x1e8f2ebeu, 1, false, 0.5f },
    { 0xdc27e302u, 1, false, 0.15f },   { 0xdc53cca4u, 1, false, 0.5f }, { 0xe6b8d97du, 1, false, 0.5f },
    { 0x534e7732u, 1, true, 0 },        { 0xfdebc739u, 1, true, 1 },     { 0xe242fec3u, 1, false, 0.5f },
    { 0xbd75a314u, 1, false, 0.5f },    { 0x5c528603u, 1, true, 0 },     { 0x8981cce9u, 9, true, 0 },
    { 0x1a9f59dfu, 1, false, 0 },       { 0x951c1167u, 1, true, 0 },     { 0x39548ecdu, 1, false, 0 },
    { 0xc2057feeu, 1, false, 0.5f },    { 0x557f3fd9u, 1, false, 0.5f }, { 0xe4aa2f1eu, 1, true, 0 },
    { 0x9f93e11bu, 1, false, 0.5f },    { 0xee764324u, 1, false, 0.5f }, { 0x3c945c01u, 1, false, 1 },
    { 0x80426fcbu, 1, true, 1 },        { 0x34540dcdu, 1, true, 1 },     { 0xdda011f6u, 4, true, 0 }
};
} // namespace

TEST (ClapParameters, ListsTheTwentyFourInHostOrderWithFixedIdsRangesAndDefaults)
{
    auto module = ClapLibrary::openBuilt();
    ASSERT_NE (module, nullptr);
    ClapHostedPlugin clap (*module->factory());
    // Rows are matched by position, so the module's order must be the table's order.
    ASSERT_EQ (clap.parameterCount(), (uint32_t) tarnwell::test::numParameters);

    for (uint32_t i = 0; i < clap.parameterCount(); ++i)
    {
        const auto& row = parameterTable[i];
        const auto& want = expected[i];
        SCOPED_TRACE (row.name);
        const auto info = clap.parameterInfo (i);

        EXPECT_STREQ (info.name, row.name);
        EXPECT_EQ (info.id, want.id);
        // An empty module path leaves every parameter ungrouped.
        EXPECT_STREQ (info.module, "");
        EXPECT_EQ ((info.flags & CLAP_PARAM_IS_STEPPED) != 0, want.stepped);
        EXPECT_NE (info.flags & CLAP_PARAM_IS_AUTOMATABLE, 0u);
        EXPECT_EQ (info.flags & (CLAP_PARAM_IS_BYPASS | CLAP_PARAM_IS_READONLY | CLAP_PARAM_IS_HIDDEN), 0u);
        EXPECT_EQ (info.min_value, 0.0);
        EXPECT_EQ (info.max_value, want.maximum);
        EXPECT_EQ ((float) info.default_value, want.defaultValue);
        // The live value is read back as well as the declared default, so a default declared but
        // not applied to a new instance fails here.
        EXPECT_EQ ((float) clap.value (info.id), want.defaultValue) << "a new instance stands at its defaults";
        // The table's default text is UTF-8 and must match the module's text byte for byte.
        EXPECT_EQ (clap.text (info.id, info.default_value), juce::CharPointer_UTF8 (row.defaultText).getAddress());
    }

    // Index 24 is one past the last parameter and yields no valid id.
    EXPECT_EQ (clap.parameterInfo (24).id, CLAP_INVALID_ID);
}

TEST (ClapParameters, ConvertValuesAndTextsThroughTheParametersOwnFunctions)
{
    auto module = ClapLibrary::openBuilt();
    ASSERT_NE (module, nullptr);
    ClapHostedPlugin clap (*module->factory());

    struct Text { const char* name; double value; const char* text; };

    // The values are plain, not normalised: the stepped frequency takes indices, so 6 gives "1
    // kHz"; phase 0.25 gives 90 degrees; attack 0.04 gives "10ms", not 40, so attack is not
    // linear.
    for (const auto& c : { Text { "Filter Frequency", 6, "1 kHz" }, Text { "Filter Frequency", 10, "7.5 kHz" },
                           Text { "LFO Wave", 9, "S&H" }, Text { "Oversampling", 4, "16X" }, Text { "Mode", 1, "Measured" },
                           Text { "LFO Speed", 1.0, "10.00 Hz" }, Text { "LFO Phase", 0.25, "90\xc2\xb0" },
                           Text { "Envelope Attack", 0.04, "10ms" }, Text { "Envelope Release", 1.0, "1000ms" },
                           Text { "Mix", 0.25, "25%" }, Text { "Extra HP", 0, "off" } })
    {
        SCOPED_TRACE (testing::Message() << c.name << " " << c.value);
        EXPECT_EQ (clap.text (clap.idOf (c.name), c.value), c.text);
    }

    struct Parse { const char* name; const char* text; double value; };

    // Parsing accepts upper case ("RAMP DOWN" gives 3) and clamps: "50 Hz" gives the same 1.0 as
    // "10 Hz", and "0.01" gives 0; unitless numbers like "250" or "180" are read in the
    // parameter's own unit.
    for (const auto& c : { Parse { "Filter Frequency", "2 kHz", 7 }, Parse { "Oversampling", "8X", 3 },
                           Parse { "LFO Wave", "RAMP DOWN", 3 }, Parse { "LFO Speed", "10 Hz", 1.0 },
                           Parse { "LFO Speed", "50 Hz", 1.0 }, Parse { "LFO Speed", "0.01", 0.0 },
                           Parse { "Envelope Release", "250", 0.25 }, Parse { "LFO Phase", "180", 0.5 } })
    {
        SCOPED_TRACE (testing::Message() << c.name << " " << c.text);
        // An empty result means the module rejected the text.
        const auto value = clap.valueFor (clap.idOf (c.name), c.text);
        ASSERT_TRUE (value.has_value());
        EXPECT_NEAR (*value, c.value, 1.0e-6);
    }

    // The synced speed texts follow "LFO Sync", as the parameter's own functions do.
    const auto speed = clap.idOf ("LFO Speed");
    // Speed's texts depend on another parameter's current value, so the sync setting must be set
    // through the instance before they are read.
    clap.set ("LFO Sync", 1);
    EXPECT_EQ (clap.text (speed, 0.28), "1 BAR");
    // Lower-case "1 bar" parses to the same value that is shown as "1 BAR".
    EXPECT_NEAR (*clap.valueFor (speed, "1 bar"), 0.28, 1.0e-6);
    EXPECT_NEAR (*clap.valueFor (speed, "fast"), 0.64, 1.0e-6);

    // "<no text>" is the helper's result when value_to_text fails: here for an id that is no
    // parameter's and for a value that is not a number.
    EXPECT_EQ (clap.text (CLAP_INVALID_ID, 0.5), "<no text>");
    EXPECT_EQ (clap.text (speed, std::nan ("")), "<no text>");
    // No parameter has id 12345, so there is no value to give.
    EXPECT_FALSE (clap.valueFor (12345, "1").has_value());
}

TEST (ClapParameters, TextsFitTheHostsBuffer)
{
    auto module = ClapLibrary::openBuilt();
    ASSERT_NE (module, nullptr);
    ClapHostedPlugin clap (*module->factory());
    const auto* params = clap.extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);
    const auto phase = clap.idOf ("LFO Phase");

    // "90°" is four bytes in UTF-8: a buffer too small for all of it gets whole characters only.
    char display[8];
    // Filling with 'x' shows any byte written past the size passed.
    std::memset (display, 'x', sizeof (display));
    // "90°" is four bytes and needs a fifth for the terminator; with size 4 the two-byte degree
    // sign cannot fit whole, so "90" and a terminator are written and byte 4 stays 'x'.
    ASSERT_TRUE (params->value_to_text (clap.plugin(), phase, 0.25, display, 4));
    EXPECT_STREQ (display, "90");
    EXPECT_EQ (display[4], 'x') << "nothing beyond the size given";
    // Size 0 cannot hold even the terminator, so the call fails.
    EXPECT_FALSE (params->value_to_text (clap.plugin(), phase, 0.25, display, 0));
}

TEST (ClapParameters, TakesHostValuesWithoutProcessingThroughFlush)
{
    auto module = ClapLibrary::openBuilt();
    ASSERT_NE (module, nullptr);
    ClapHostedPlugin clap (*module->factory());
    const auto mix = clap.idOf ("Mix"), frequency = clap.idOf ("Filter Frequency"), input = clap.idOf ("Input");

    ClapInputEvents events;
    events.addValue (0, mix, 0.25);
    events.addValue (0, frequency, 5.9);   // stepped: cut to the whole index
    events.addValue (0, input, 7.0);       // beyond the range: held at its end
    events.addValue (0, 0x12345678u, 0.5);  // no such parameter
    ClapOutputEvents out;
    // The plug-in is inactive here; out collects anything the module would send back.
    clap.flush (events, &out);

    EXPECT_EQ (clap.value (mix), 0.25);
    // 5.9 becomes 5, not 6, so the index is truncated rather than rounded; its text confirms index
    // 5.
    EXPECT_EQ (clap.value (frequency), 5.0);
    EXPECT_EQ (clap.text (frequency, clap.value (frequency)), "500 Hz");
    // 7.0 is held at the top of the range, 1.0.
    EXPECT_EQ (clap.value (input), 1.0);
    EXPECT_TRUE (out.events().empty()) << "host values are not echoed back";
    // The module took the values without asking the host for a flush of its own.
    EXPECT_EQ (clap.requests.flush.load(), 0);

    // A value that is no number leaves the parameter where it was.
    events.clear();
    events.addValue (0, mix, std::nan (""));
    events.addValue (0, mix, INFINITY);
    clap.flush (events);
    // Mix keeps the 0.25 set above, since NaN and infinity are both dropped.
    EXPECT_EQ (clap.value (mix), 0.25);

    // While active, the host flushes on the audio thread.
    ASSERT_TRUE (clap.activate (48000.0, 256));
    events.clear();
    events.addValue (0, mix, 0.75);
    clap.flush (events);
    // The flush is taken in the same way after activation.
    EXPECT_EQ (clap.value (mix), 0.75);
    EXPECT_TRUE (clap.threadViolations().empty());
}

TEST (ClapParameters, FindsParametersByCookieOrByIdAlone)
{
    auto module = ClapLibrary::openBuilt();
    ASSERT_NE (module, nullptr);
    ClapHostedPlugin clap (*module->factory());
    const auto mixInfo = clap.parameterInfo (20);
    const auto modeInfo = clap.parameterInfo (6);
    ASSERT_STREQ (mixInfo.name, "Mix");

    ClapInputEvents events;
    // Three events: the right cookie, a null cookie, and the mode's cookie sent with the mix's id.
    events.addValue (0, mixInfo.id, 0.5, mixInfo.cookie);
    events.addValue (0, modeInfo.id, 1.0, nullptr);
    // A cookie that belongs to another parameter than the id names: the id wins.
    events.addValue (0, mixInfo.id, 0.125, modeInfo.cookie);
    // Events are applied in order, so the last mix event, 0.125, is the value that stands.
    clap.flush (events);

    // Had the cookie won, mode would read 0.125 and mix would stay at 0.5.
    EXPECT_EQ (clap.value (mixInfo.id), 0.125);
    EXPECT_EQ (clap.value (modeInfo.id), 1.0);

    std::set<clap_id> ids;

    for (uint32_t i = 0; i < clap.parameterCount(); ++i)
        ids.insert (clap.parameterInfo (i).id);

    // Duplicates collapse in the set, so 24 entries means no two parameters share an id.
    EXPECT_EQ (ids.size(), 24u);
}
