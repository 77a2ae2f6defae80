#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <functional>
#include <vector>

// The image bank: the window's fifteen pictures, decoded once per loaded module and shared by all
// processors of it, rebuilt for the user's brightness and contrast either at once on the caller's
// thread or in the background on the bank's own thread.
//
// Thread safety: the image members are replaced under imageLock; a reader on another thread than
// the one passing takes imageLock while it copies them (or uses getImage / getImages). A pass
// never holds imageLock while it decodes, adjusts, or runs a completion callable.
class SharedData : public juce::Thread
{
public:
    SharedData();
    ~SharedData() override;

    static constexpr int numImages = 15;

    // Decodes the fifteen embedded pictures into the image members.
    void loadImages();

    // Stores the values. With a completion callable the pictures are rebuilt on the bank's thread,
    // which then calls it there; without one they are rebuilt at once on the calling thread. A
    // request during a pass starts no second thread: the running one passes again with the newer
    // values and then calls every callable that was handed in meanwhile, oldest first.
    void setAdjustment (float newBrightness, float newContrast, std::function<void()> completion);

    void run() override;

    // Brightness and contrast applied to a copy of an image; alpha is kept.
    static juce::Image adjustImage (const juce::Image& image, float brightness, float contrast);

    // The same result, reached through getPixelColour/setPixelColour one pixel at a time.
    // Kept as the reference the fast path is measured and tested against.
    static juce::Image adjustImagePixelByPixel (const juce::Image& image, float brightness, float contrast);

    // One channel value through the brightness and contrast formula.
    static juce::uint8 adjustChannel (int value, float factor, float offset) noexcept;
    static float contrastFactor (float contrast) noexcept;

    // Wraps a window's rebuild into a completion callable that is safe to hand to setAdjustment:
    // it takes the message-manager lock but gives up when the bank is being destroyed, and does
    // nothing once the window has gone.
    std::function<void()> makeWindowCompletion (juce::Component& window, std::function<void()> rebuild);

    // Image access by index, in the order of the members below (screws last).
    juce::Image getImage (int index) const;
    std::array<juce::Image, numImages> getImages() const;
    static juce::Image decodeEmbeddedImage (int index);
    static const char* getImageName (int index);

    // Counts the passes that ran to the end (for tests and diagnostics).
    std::atomic<int> passesCompleted { 0 };

    juce::Image background;
    juce::Image frequencyKnobStrip;
    juce::Image largeKnobStrip;
    juce::Image mediumKnobStrip;
    juce::Image smallKnobStrip;
    juce::Image switchOnImage;
    juce::Image switchOffImage;
    juce::Image powerOnImage;
    juce::Image powerOffImage;
    juce::Image syncOnImage;
    juce::Image syncOffImage;
    juce::Image screws[4];

    std::atomic<float> brightness { 0.0f };
    std::atomic<float> contrast { 0.0f };

    // The completion callables of the background requests that wait for the end of a pass, in the
    // order they came: every window that asked hears when its pictures are ready. Guarded by
    // requestLock.
    std::vector<std::function<void()>> completions;

    juce::CriticalSection imageLock;

private:
    juce::Image& slot (int index);
    void publish (int index, const juce::Image& image);
    void runPass();

    juce::CriticalSection requestLock;
    bool passRequested = false;   // a background pass is wanted (requestLock)
    bool passRunning = false;     // the bank's thread is inside run() (requestLock)

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SharedData)
};
