#pragma once

// Where a failed JUCE assertion goes. The shared code keeps JUCE's checks compiled, so that every
// program linking it can fail on them, yet none of them writes a log: a failed check calls
// AssertionHook::raised, which does nothing until a program installs a handler. The test programs
// install one that fails the running test; a plug-in module never does.
//
// JUCE includes this file at the top of every one of its headers and sources (it is the shared
// code's JUCE_APP_CONFIG_HEADER), before it defines its assertion macros, so it includes no JUCE.

namespace korvo
{

class AssertionHook
{
public:
    using Handler = void (*) (const char* file, int line);

    /** Called by every failed JUCE assertion, on the thread where it failed. */
    static void raised (const char* file, int line) noexcept;

    /** Installs a handler (nullptr for none) and gives back the one it replaces. */
    static Handler setHandler (Handler handler) noexcept;
};

} // namespace korvo

#define JUCE_LOG_CURRENT_ASSERTION ::korvo::AssertionHook::raised (__FILE__, __LINE__);
