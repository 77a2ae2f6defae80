// JUCE's plug-in message thread needs the X11 declarations.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_audio_plugin_client/utility/juce_LinuxMessageThread.h>

#include "formats/clap/ClapMessageLoop.h"

// As JUCE's own VST3 client does on Linux: the instances of a module share one message thread,
// started after JUCE so that it takes the message thread over from the host's thread.
struct ClapMessageLoop::Platform
{
    juce::ScopedJuceInitialiser_GUI juce;
    juce::SharedResourcePointer<juce::MessageThread> messageThread;
};

ClapMessageLoop::ClapMessageLoop() : platform (std::make_unique<Platform>()) {}

ClapMessageLoop::~ClapMessageLoop() = default;
