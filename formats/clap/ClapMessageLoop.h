#pragma once

#include <memory>

/** JUCE's message system for one plug-in instance inside a loaded module. Made on the host's
    main thread when the instance is initialised: the first one starts JUCE and a message thread
    of the module's own, which dispatches JUCE's messages and timers while no host loop drives
    them; the last one to go stops both. How the thread is run is the platform's business. */
class ClapMessageLoop
{
public:
    ClapMessageLoop();
    ~ClapMessageLoop();

private:
    struct Platform;
    std::unique_ptr<Platform> platform;

    ClapMessageLoop (const ClapMessageLoop&) = delete;
    ClapMessageLoop& operator= (const ClapMessageLoop&) = delete;
};
