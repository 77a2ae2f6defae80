#pragma once

#include "processor/Tarnwell.h"

#include <cstddef>
#include <cstdint>

// FuzzSupport.cpp defines LLVMFuzzerInitialize for every harness: a throw-away home folder,
// JUCE's message system, and an abort on any JUCE assertion.

namespace tarnwell::fuzz
{

/** Marks the handling of one input: a JUCE assertion meanwhile aborts the run. */
struct InputScope
{
    InputScope();
    ~InputScope();
};

/** One processor for all inputs: building one per input would be far too slow. */
Tarnwell& processor();

/** The fuzz input as a file, replaced for every input. */
juce::File writeInputFile (const juce::File& file, const uint8_t* data, size_t size);

/** Stops the run with a message when a property that must always hold does not. */
void require (bool condition, const char* what);

} // namespace tarnwell::fuzz
