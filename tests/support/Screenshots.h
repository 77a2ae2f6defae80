#pragma once

#include <juce_core/juce_core.h>

namespace tarnwell::test
{

/** The folder where a test keeps pictures for people to look at (a sub-folder such as "editor" when
    given), made when missing. The build names it (TARNWELL_SCREENSHOT_FOLDER): build/test/screenshots
    in the test command, whichever build tree the program belongs to. */
inline juce::File screenshotFolder (const juce::String& subFolder = {})
{
    const auto folder = juce::File (TARNWELL_SCREENSHOT_FOLDER).getChildFile (subFolder);
    folder.createDirectory();
    return folder;
}

} // namespace tarnwell::test
