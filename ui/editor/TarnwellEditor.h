#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class Tarnwell;
class TarnwellPluginWindow;

/** The plug-in's editor: a resizable frame around the plug-in window, which is always laid out at
    its design size of 1000 x 330 and drawn scaled as one picture. The width sets the scale, which
    the processor keeps for the next editor; the interface settings are saved 1.5 s after the
    editor opens or starts to change size, and a double click on the resize corner goes back to
    the design size. Message thread only. */
class TarnwellEditor : public juce::AudioProcessorEditor,
                       public juce::Timer
{
public:
    explicit TarnwellEditor (Tarnwell& processorToUse);
    ~TarnwellEditor() override;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;

    static constexpr int designWidth = 1000;
    static constexpr int designHeight = 330;
    static constexpr double aspectRatio = 1000.0 / 330.0;
    static constexpr int minimumWidth = 500, minimumHeight = 165;
    static constexpr int maximumWidth = 2000, maximumHeight = 660;
    static constexpr double minimumScale = 0.5, maximumScale = 2.0;
    static constexpr int saveDelayMs = 1500;
    static constexpr int cornerResetDelayMs = 100;
    static constexpr juce::uint32 backgroundColour = 0xff2c2c2d;

    std::unique_ptr<TarnwellPluginWindow> window;
    Tarnwell& processor;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarnwellEditor)
};
