// JUCE's core as a plug-in module links it: without JUCE's assertion logger, whose report a host
// would write into its own log from whatever thread failed the check. The shared-code library
// keeps a core with it for the test programs. A module lists this object ahead of the library,
// so the linker takes every core symbol from here and never pulls in the library's copy; a
// symbol found only there would show up as a duplicate definition at link time.
#undef JUCE_LOG_ASSERTIONS
#define JUCE_LOG_ASSERTIONS 0

#include <juce_core/juce_core.cpp>
