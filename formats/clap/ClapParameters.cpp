/*
 * Maps the processor's parameters to CLAP ids and answers the host's parameter queries from that
 * table. The constructor fills entries in the processor's order and builds a list of (id,
 * position) pairs sorted by id, so find can binary-search. describe, getValue and the text
 * conversions look an entry up, then translate between the parameter's normalised 0 to 1 value and
 * the plain value the host sees: an index for stepped parameters, 0 to 1 for continuous ones. Only
 * the constructor writes entries, so entry addresses handed out as cookies stay valid for the
 * object's lifetime.
 */
#include "formats/clap/ClapParameters.h"

#include <algorithm>
#include <cmath>

namespace
{
    // Above this many values a parameter is treated as continuous, whatever it calls itself.
    constexpr int maximumSteps = 1 << 16;

    // A parameter counts as stepped only if it is discrete or boolean and reports from 2 to
    // maximumSteps values. A boolean with 2 steps gets 2; a discrete parameter reporting 100000
    // steps gets 0 and is treated as continuous.
    int stepsOf (const juce::AudioProcessorParameter& parameter)
    {
        const auto steps = parameter.getNumSteps();
        const auto stepped = parameter.isDiscrete() || parameter.isBoolean();
        return stepped && steps >= 2 && steps <= maximumSteps ? steps : 0;
    }

    // Without an ID text the position stands in, so the parameter at index 3 hashes "3", and its
    // id moves if parameters are reordered.
    juce::String identifierOf (const juce::AudioProcessorParameter& parameter, int index)
    {
        if (auto* withID = dynamic_cast<const juce::AudioProcessorParameterWithID*> (&parameter))
            return withID->getParameterID();

        return juce::String (index);
    }
}

ClapParameters::ClapParameters (juce::AudioProcessor& processor)
{
    const auto& parameters = processor.getParameters();
    entries.reserve (static_cast<size_t> (parameters.size()));

    for (int i = 0; i < parameters.size(); ++i)
    {
        auto* parameter = parameters.getUnchecked (i);
        auto id = hashOf (identifierOf (*parameter, i));

        // Scans every entry so far, so resolving clashes makes construction quadratic in the
        // number of parameters; earlier parameters always keep their hash.
        const auto taken = [this] (clap_id candidate)
        {
            return std::any_of (entries.begin(), entries.end(), [candidate] (const Entry& e) { return e.id == candidate; });
        };

        // CLAP_INVALID_ID is the largest 32-bit value, so a hash equal to it wraps to 0 on the
        // increment.
        while (id == CLAP_INVALID_ID || taken (id))
            ++id;

        // Stores the processor's own parameter index, which forProcessorIndex matches against,
        // rather than the loop position i.
        entries.push_back ({ id, parameter->getParameterIndex(), parameter, stepsOf (*parameter) });
    }

    // Built only after every id is final; positions are the entries' indices.
    for (uint32_t i = 0; i < entries.size(); ++i)
        byId.emplace_back (entries[i].id, i);

    // Pairs sort by id first, and ids are unique, which is what find's lower_bound relies on.
    std::sort (byId.begin(), byId.end());
}

clap_id ClapParameters::hashOf (const juce::String& parameterID) noexcept
{
    // FNV-1a: each UTF-8 byte is XORed in, then multiplied by the prime; the unsigned 32-bit
    // product wraps modulo 2^32.
    auto hash = static_cast<clap_id> (2166136261u);

    for (auto* c = parameterID.toRawUTF8(); *c != 0; ++c)
    {
        hash ^= static_cast<unsigned char> (*c);
        hash *= 16777619u;
    }

    return hash;
}

const ClapParameters::Entry* ClapParameters::atIndex (uint32_t index) const noexcept
{
    return index < entries.size() ? &entries[index] : nullptr;
}

const ClapParameters::Entry* ClapParameters::find (clap_id id) const noexcept
{
    // Searching for (id, 0) lands on the pair with that id, because every position is 0 or more.
    const auto found = std::lower_bound (byId.begin(), byId.end(), std::make_pair (id, 0u));
    return found != byId.end() && found->first == id ? &entries[found->second] : nullptr;
}

const ClapParameters::Entry* ClapParameters::find (clap_id id, const void* cookie) const noexcept
{
    // A cookie is only ever one we gave out, but it is checked before it is trusted.
    if (cookie != nullptr && ! entries.empty())
    {
        const auto* first = entries.data();
        const auto* entry = static_cast<const Entry*> (cookie);

        // The pointer must fall inside entries and name the same id; a stale or foreign cookie
        // just falls through to the id search.
        if (entry >= first && entry < first + entries.size() && entry->id == id)
            return entry;
    }

    return find (id);
}

const ClapParameters::Entry* ClapParameters::forProcessorIndex (int index) const noexcept
{
    // Fast path for the usual case where the processor's index equals the position; otherwise a
    // linear scan.
    if (juce::isPositiveAndBelow (index, static_cast<int> (entries.size())) && entries[(size_t) index].index == index)
        return &entries[(size_t) index];

    for (auto& entry : entries)
        if (entry.index == index)
            return &entry;

    return nullptr;
}

bool ClapParameters::describe (uint32_t index, clap_param_info_t& info) const
{
    const auto* entry = atIndex (index);

    if (entry == nullptr)
        return false;

    const auto& parameter = *entry->parameter;
    info = {};
    info.id = entry->id;
    info.flags = (entry->steps > 0 ? static_cast<clap_param_info_flags> (CLAP_PARAM_IS_STEPPED) : 0u)
               | (parameter.isAutomatable() ? static_cast<clap_param_info_flags> (CLAP_PARAM_IS_AUTOMATABLE) : 0u);
    // The entry's address is the cookie, which find (id, cookie) later accepts without a search.
    info.cookie = const_cast<Entry*> (entry);
    // The name is cut to CLAP_NAME_SIZE - 1 characters, and copyToUTF8 also stops at the buffer's
    // size in bytes.
    parameter.getName (CLAP_NAME_SIZE - 1).copyToUTF8 (info.name, sizeof (info.name));
    info.min_value = 0.0;
    // A stepped parameter spans 0 to steps - 1, so five choices give 0 to 4.
    info.max_value = entry->steps > 0 ? entry->steps - 1 : 1.0;
    info.default_value = toPlain (*entry, parameter.getDefaultValue());
    return true;
}

double ClapParameters::toPlain (const Entry& entry, float normalised) noexcept
{
    // Clamped first, so a normalised value outside 0 to 1 can never give a plain value out of
    // range.
    const auto value = static_cast<double> (juce::jlimit (0.0f, 1.0f, normalised));

    if (entry.steps == 0)
        return value;

    const auto last = entry.steps - 1;
    // Rounds to the nearest index: with 5 steps, 0.6 gives 0.6 * 4 + 0.5 = 2.9, floored to 2.
    return juce::jlimit (0.0, static_cast<double> (last), std::floor (value * last + 0.5));
}

float ClapParameters::toNormalised (const Entry& entry, double plain) noexcept
{
    if (entry.steps == 0)
        return static_cast<float> (juce::jlimit (0.0, 1.0, plain));

    const auto last = entry.steps - 1;
    // Truncation rather than rounding: with 5 steps, plain 2.9 becomes index 2 and normalised 2 /
    // 4 = 0.5; -0.5 truncates to 0.
    const auto index = juce::jlimit (0.0, static_cast<double> (last), std::trunc (plain));
    return static_cast<float> (index / last);
}

bool ClapParameters::getValue (clap_id id, double& plain) const
{
    const auto* entry = find (id);

    if (entry == nullptr)
        return false;

    plain = toPlain (*entry, entry->parameter->getValue());
    return true;
}

bool ClapParameters::valueToText (clap_id id, double plain, char* display, uint32_t size) const
{
    const auto* entry = find (id);

    if (entry == nullptr || display == nullptr || size == 0 || ! std::isfinite (plain))
        return false;

    const auto& parameter = *entry->parameter;
    // The parameter's text for the value, up to 1024 characters, followed by its label after a
    // space when it has one; copyToUTF8 then cuts the result to the host's buffer.
    auto text = parameter.getText (toNormalised (*entry, plain), 1024);
    const auto label = parameter.getLabel();

    if (label.isNotEmpty())
        text << " " << label;

    text.copyToUTF8 (display, size);
    return true;
}

bool ClapParameters::textToValue (clap_id id, const char* display, double& plain) const
{
    const auto* entry = find (id);

    if (entry == nullptr || display == nullptr)
        return false;

    // The parameter parses the text to a normalised value; a non-finite result is refused rather
    // than clamped.
    const auto normalised = entry->parameter->getValueForText (juce::String::fromUTF8 (display));

    if (! std::isfinite (normalised))
        return false;

    plain = toPlain (*entry, normalised);
    return true;
}
