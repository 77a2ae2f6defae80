#pragma once

#include <cstdlib>
#include <string>

namespace tarnwell::test
{

/** Points the user's home, and the folders the desktop's conventions put in it, at this folder
    for this process and whatever it starts; no Documents folder of the user's own is named.
    Free of JUCE, so that a plain host program can use it too. */
inline void pointHomeAt (const std::string& folder)
{
    setenv ("HOME", folder.c_str(), 1);
    setenv ("XDG_CONFIG_HOME", (folder + "/.config").c_str(), 1);
    setenv ("XDG_DATA_HOME", (folder + "/.local/share").c_str(), 1);
    setenv ("XDG_CACHE_HOME", (folder + "/.cache").c_str(), 1);
    unsetenv ("XDG_DOCUMENTS_DIR");
}

} // namespace tarnwell::test
