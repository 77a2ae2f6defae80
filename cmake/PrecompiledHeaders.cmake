# Most of our own sources and tests spend their compile time parsing JUCE's headers: with clang,
# each target parses them once, into a precompiled header that its sources take first (the
# sanitizer trees build twice as fast). GCC's precompiled copy of the same headers is over 300 MB,
# and loading it into every compile costs more than the parsing it saves, so GCC builds parse.
# JUCE's own module sources configure JUCE before they include it, so they (and files of ours that
# ask JUCE for more than its shared headers give) keep their own includes.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set(precompileByDefault ON)
else()
    set(precompileByDefault OFF)
endif()
option(TARNWELL_PRECOMPILE_HEADERS "Precompile JUCE's headers for our own sources and tests" ${precompileByDefault})

get_target_property(TARNWELL_JUCE_MODULES_FOLDER juce::juce_audio_processors INTERFACE_JUCE_MODULE_PATH)
file(GLOB TARNWELL_JUCE_MODULE_SOURCES "${TARNWELL_JUCE_MODULES_FOLDER}/*/*.cpp")

# tarnwell_precompile_headers(TARGET HEADERS header... [SKIP source...])
function(tarnwell_precompile_headers target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "HEADERS;SKIP")
    if(NOT TARNWELL_PRECOMPILE_HEADERS)
        return()
    endif()
    target_precompile_headers(${target} PRIVATE ${arg_HEADERS})
    set_source_files_properties(${TARNWELL_JUCE_MODULE_SOURCES} ${arg_SKIP} TARGET_DIRECTORY ${target}
        PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()
