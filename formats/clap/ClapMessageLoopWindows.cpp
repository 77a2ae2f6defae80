#include <juce_gui_basics/juce_gui_basics.h>

#include "formats/clap/ClapMessageLoop.h"

// On Windows the host's main thread, with its own message pump, is JUCE's message thread.
struct ClapMessageLoop::Platform
{
    juce::ScopedJuceInitialiser_GUI juce;
};

ClapMessageLoop::ClapMessageLoop() : platform (std::make_unique<Platform>()) {}

ClapMessageLoop::~ClapMessageLoop() = default;
