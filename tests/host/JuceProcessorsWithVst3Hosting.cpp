// The host programs take JUCE from the shared-code library, all but its plug-in processors
// module, which they need with VST3 hosting switched on (JUCE_PLUGINHOST_VST3, set on the whole
// program). This object is part of the program itself, so the linker takes every symbol of that
// module from here and never pulls in the library's copy; a symbol found only there would show up
// as a duplicate definition at link time.
#include <juce_audio_processors/juce_audio_processors.cpp>
