#pragma once

#include <memory>
#include <string>

namespace tarnwell::host
{

/** What the loaded plug-in's own copy of JUCE reports (its assertions among it), collected while
    the object lives. The plug-in has no logger of ours: on Linux JUCE writes these reports to
    standard error, on Windows to the system's debug output. Each system has its own source file. */
class PluginReports
{
public:
    PluginReports();
    ~PluginReports();

    /** Everything reported since the last call; it still reaches the console too. */
    std::string takeNew();

private:
    struct Capture;
    std::unique_ptr<Capture> capture;
};

} // namespace tarnwell::host
