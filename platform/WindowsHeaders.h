#pragma once

// The Windows API as the platform layer's Windows sources take it: without the min and max
// macros and without the rarely used parts. Included by *Windows.cpp files only.
#ifndef NOMINMAX
 #define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
 #define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
