#pragma once

#include "Paint.h"

namespace art
{
    juce::Image paintSwitch (bool on);        // 78 x 44, orange lamp when on
    juce::Image paintPowerButton (bool on);   // 40 x 40, green when on
    juce::Image paintSyncButton (bool on);    // 40 x 40, orange when on
    juce::Image paintScrew (int index);       // 24 x 24, index 0..3, each turned differently
    juce::Image paintPadlock();               // 64 x 64 yellow closed padlock
}
