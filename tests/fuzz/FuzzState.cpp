// A host's state: any bytes, as given, and wrapped the way the processor wraps its own.

#include "FuzzSupport.h"

#include "processor/state/XmlStore.h"

#include <iostream>

using namespace tarnwell::fuzz;

namespace
{
    // This saves the state, parses it back and drops its "Parameter" attribute, so the text
    // compared is the rest of the element.
    juce::String savedText (Tarnwell& processor)
    {
        juce::MemoryBlock blob;
        processor.getStateInformation (blob);
        auto element = korvo::XmlStore::parseProcessorState (blob.getData(), static_cast<int> (blob.getSize()));
        require (element != nullptr, "a saved state reads back");
        element->removeAttribute ("Parameter");
        return element->toString();
    }
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const InputScope scope;
    auto& tarnwell = processor();
    // The size is capped at 1 << 30 bytes so that it fits the int that setStateInformation takes.
    const auto sizeInBytes = static_cast<int> (std::min (size, static_cast<size_t> (1 << 30)));

    // First the input is restored as raw bytes.
    tarnwell.setStateInformation (data, sizeInBytes);

    // Then the same bytes are restored behind a fixed marker int and their length, the layout of
    // the processor's own blobs.
    juce::MemoryOutputStream wrapped;
    wrapped.writeInt (0x21324356);
    wrapped.writeInt (sizeInBytes);
    wrapped.write (data, static_cast<size_t> (sizeInBytes));
    tarnwell.setStateInformation (wrapped.getData(), static_cast<int> (wrapped.getDataSize()));

    // Whatever was restored, the state saves, restores and saves again to the same text.
    juce::MemoryBlock blob;
    // The first text comes from whatever the fuzz input left behind. The second comes after that
    // save has been restored.
    const auto first = savedText (tarnwell);
    tarnwell.getStateInformation (blob);
    tarnwell.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
    const auto second = savedText (tarnwell);

    if (second != first)
        std::cerr << "First save:\n" << first << "\nAfter restoring it:\n" << second << std::endl;

    require (second == first, "a saved state restores to itself");
    return 0;
}
