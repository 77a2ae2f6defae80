# Cross-builds the Windows x64 modules with Debian's mingw-w64 (posix threads).
# TARNWELL_MINGW_PREFIX names the folder where the codec libraries built for Windows are installed
# (scripts/build-windows-codecs); the linked modules and programs import Windows' own DLLs only.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
set(CMAKE_RC_COMPILER ${triple}-windres)
set(CMAKE_AR ${triple}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${triple}-gcc-ranlib-posix CACHE FILEPATH "")

set(TARNWELL_MINGW_PREFIX "" CACHE PATH "Where the codec libraries built for Windows are installed")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TARNWELL_MINGW_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/${triple} ${TARNWELL_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# Debian's JUCE is a set of sources with a prebuilt Linux juceaide; the multiarch folder it lives
# in is not searched when cross-compiling.
file(GLOB juceConfigFolders /usr/lib/x86_64-linux-gnu/cmake/JUCE-*)
if(juceConfigFolders AND NOT JUCE_DIR)
    list(GET juceConfigFolders 0 juceConfigFolder)
    set(JUCE_DIR "${juceConfigFolder}" CACHE PATH "JUCE's CMake package folder")
endif()

set(PKG_CONFIG_EXECUTABLE ${triple}-pkg-config CACHE FILEPATH "")
set(ENV{PKG_CONFIG_LIBDIR} "${TARNWELL_MINGW_PREFIX}/lib/pkgconfig:${TARNWELL_MINGW_PREFIX}/share/pkgconfig:/usr/${triple}/lib/pkgconfig")

# Everything static: no mingw runtime DLL has to travel with a module.
foreach(kind EXE SHARED MODULE)
    set(CMAKE_${kind}_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
endforeach()
