# Fails when a built plug-in module carries JUCE's assertion logger: its report, or the warning it
# writes about a relative path. Run as: cmake -DMODULE=<module file> -P <this file>
if(NOT EXISTS "${MODULE}")
    message(FATAL_ERROR "no module at ${MODULE}")
endif()

file(STRINGS "${MODULE}" found REGEX "JUCE Assertion failure|Illegal absolute path")

if(found)
    message(FATAL_ERROR "${MODULE} carries JUCE's assertion log: ${found}")
endif()
