// What documents from outside cost at their largest: a host's state at the size it is refused
// beyond and above it, and a preset file and clipboard text as large as the reader takes and far
// beyond. Peak memory: run one benchmark alone under /usr/bin/time -v and read "Maximum resident
// set size" (it includes the benchmark's own copy of the document).

#include "processor/Tarnwell.h"
#include "processor/state/XmlStore.h"

#include <benchmark/benchmark.h>

namespace
{
// A state of ours whose blob is the given size, made so by one long attribute: "Preset" holds
// the text as it is, "ParameterLock" is split at every bar, the costliest text it can hold.
juce::MemoryBlock stateOfSize (Tarnwell& processor, const char* attribute, const juce::String& unit, int size)
{
    auto element = processor.createStateXml();
    element->setAttribute (attribute, "");
    juce::MemoryBlock bare;
    juce::AudioProcessor::copyXmlToBinary (*element, bare);
    const auto count = (size - (int) bare.getSize()) / unit.length();
    element->setAttribute (attribute, juce::String::repeatedString (unit, juce::jmax (0, count)));
    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary (*element, blob);
    return blob;
}

void restore (benchmark::State& state, const char* attribute, const juce::String& unit)
{
    juce::ScopedJuceInitialiser_GUI juce;
    Tarnwell processor;
    const auto blob = stateOfSize (processor, attribute, unit, (int) state.range (0));

    for (auto _ : state)
        processor.setStateInformation (blob.getData(), (int) blob.getSize());

    state.counters["restorable"] = processor.isRestorableState (blob.getData(), (int) blob.getSize()) ? 1 : 0;
    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) blob.getSize());
}

// A real state is about a kilobyte; the bound is 1 MB; the case was 50 MB.
void restoreStateWithALongPresetPath (benchmark::State& state) { restore (state, "Preset", "x"); }
void restoreStateWithALongLockList (benchmark::State& state) { restore (state, "ParameterLock", "|"); }

void loadPresetFileOfTheLargestReadableSize (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    Tarnwell processor;
    const auto file = juce::File::createTempFile (".vlp");
    auto element = processor.createStateXml();
    element->setAttribute ("Padding", "");
    const auto bare = element->toString (korvo::XmlStore::documentFormat()).getNumBytesAsUTF8();
    element->setAttribute ("Padding", juce::String::repeatedString ("x", (int) (korvo::XmlStore::maximumFileSize - (juce::int64) bare)));
    korvo::XmlStore::writeFile (*element, file, korvo::XmlStore::documentFormat());

    for (auto _ : state)
        processor.loadPreset (file);

    state.SetBytesProcessed ((int64_t) state.iterations() * file.getSize());
    file.deleteFile();
}

void pasteClipboardTextOfSize (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    Tarnwell processor;
    auto element = processor.createStateXml();
    element->setAttribute ("Padding", "");
    const auto bare = element->toString (korvo::XmlStore::documentFormat()).getNumBytesAsUTF8();
    element->setAttribute ("Padding", juce::String::repeatedString ("x", (int) (state.range (0) - (int64_t) bare)));
    const auto text = element->toString (korvo::XmlStore::documentFormat());

    for (auto _ : state)
        processor.loadPresetText (text);

    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) text.getNumBytesAsUTF8());
}
} // namespace

BENCHMARK (restoreStateWithALongPresetPath)->Arg (1024)->Arg (Tarnwell::maximumStateSize)->Arg (50 << 20)->Unit (benchmark::kMillisecond);
BENCHMARK (restoreStateWithALongLockList)->Arg (1024)->Arg (Tarnwell::maximumStateSize)->Arg (50 << 20)->Unit (benchmark::kMillisecond);
BENCHMARK (loadPresetFileOfTheLargestReadableSize)->Unit (benchmark::kMillisecond);
BENCHMARK (pasteClipboardTextOfSize)->Arg (korvo::XmlStore::maximumFileSize)->Arg (128 << 20)->Unit (benchmark::kMillisecond);
