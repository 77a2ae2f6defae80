#include "ui/images/SharedData.h"

#include "BinaryData.h"

namespace
{
    struct Embedded { const char* name; const char* data; int size; };

    const Embedded& embedded (int index)
    {
        static const Embedded table[SharedData::numImages] = {
            { "background",         BinaryData::Background_png,    BinaryData::Background_pngSize },
            { "frequencyKnobStrip", BinaryData::FrequencyKnob_png, BinaryData::FrequencyKnob_pngSize },
            { "largeKnobStrip",     BinaryData::LargeKnob_png,     BinaryData::LargeKnob_pngSize },
            { "mediumKnobStrip",    BinaryData::MediumKnob_png,    BinaryData::MediumKnob_pngSize },
            { "smallKnobStrip",     BinaryData::SmallKnob_png,     BinaryData::SmallKnob_pngSize },
            { "switchOnImage",      BinaryData::SwitchOn_png,      BinaryData::SwitchOn_pngSize },
            { "switchOffImage",     BinaryData::SwitchOff_png,     BinaryData::SwitchOff_pngSize },
            { "powerOnImage",       BinaryData::PowerOn_png,       BinaryData::PowerOn_pngSize },
            { "powerOffImage",      BinaryData::PowerOff_png,      BinaryData::PowerOff_pngSize },
            { "syncOnImage",        BinaryData::SyncOn_png,        BinaryData::SyncOn_pngSize },
            { "syncOffImage",       BinaryData::SyncOff_png,       BinaryData::SyncOff_pngSize },
            { "screw1",             BinaryData::Screw1_png,        BinaryData::Screw1_pngSize },
            { "screw2",             BinaryData::Screw2_png,        BinaryData::Screw2_pngSize },
            { "screw3",             BinaryData::Screw3_png,        BinaryData::Screw3_pngSize },
            { "screw4",             BinaryData::Screw4_png,        BinaryData::Screw4_pngSize },
        };
        return table[juce::jlimit (0, SharedData::numImages - 1, index)];
    }
}

SharedData::SharedData()
    : juce::Thread ("TarnwellGraphicUpdate")
{
    loadImages();
}

SharedData::~SharedData()
{
    // Wait, without a time limit, for a running pass to end. A completion callable that is waiting
    // for the message thread gives up on this signal, so destroying the bank there cannot deadlock.
    signalThreadShouldExit();
    stopThread (-1);

    {
        const juce::ScopedLock sl (requestLock);
        completions.clear();
    }

    const juce::ScopedLock sl (imageLock);
    for (int i = 0; i < numImages; ++i)
        slot (i) = juce::Image();
}

//==============================================================================
const char* SharedData::getImageName (int index)
{
    return embedded (index).name;
}

juce::Image SharedData::decodeEmbeddedImage (int index)
{
    const auto& e = embedded (index);
    return juce::ImageFileFormat::loadFrom (e.data, (size_t) e.size);
}

juce::Image& SharedData::slot (int index)
{
    switch (index)
    {
        case 0:  return background;
        case 1:  return frequencyKnobStrip;
        case 2:  return largeKnobStrip;
        case 3:  return mediumKnobStrip;
        case 4:  return smallKnobStrip;
        case 5:  return switchOnImage;
        case 6:  return switchOffImage;
        case 7:  return powerOnImage;
        case 8:  return powerOffImage;
        case 9:  return syncOnImage;
        case 10: return syncOffImage;
        default: return screws[juce::jlimit (0, 3, index - 11)];
    }
}

juce::Image SharedData::getImage (int index) const
{
    const juce::ScopedLock sl (imageLock);
    return const_cast<SharedData*> (this)->slot (index);
}

std::array<juce::Image, SharedData::numImages> SharedData::getImages() const
{
    std::array<juce::Image, numImages> copies;
    const juce::ScopedLock sl (imageLock);
    for (int i = 0; i < numImages; ++i)
        copies[(size_t) i] = const_cast<SharedData*> (this)->slot (i);
    return copies;
}

void SharedData::publish (int index, const juce::Image& image)
{
    // The old picture is released outside the lock when the last holder lets it go.
    juce::Image old;
    {
        const juce::ScopedLock sl (imageLock);
        old = std::exchange (slot (index), image);
    }
}

void SharedData::loadImages()
{
    for (int i = 0; i < numImages; ++i)
        publish (i, decodeEmbeddedImage (i));
}

//==============================================================================
void SharedData::setAdjustment (float newBrightness, float newContrast, std::function<void()> completion)
{
    brightness = newBrightness;
    contrast = newContrast;

    if (! completion)
    {
        // At once, on the caller's thread. A background request's callable stays stored, so that
        // the window that asked for it still hears when its pass ends.
        runPass();
        return;
    }

    {
        const juce::ScopedLock sl (requestLock);
        completions.push_back (std::move (completion));
        passRequested = true;
        if (passRunning)
            return;   // the running thread sees the request and passes again before it finishes
        passRunning = true;
    }

    // A previous pass may still be on its way out of run(); it no longer touches any shared state.
    waitForThreadToExit (-1);
    startThread();
}

void SharedData::run()
{
    for (;;)
    {
        {
            const juce::ScopedLock sl (requestLock);
            if (! passRequested || threadShouldExit())
            {
                passRunning = false;
                return;
            }
            passRequested = false;
        }

        runPass();

        std::vector<std::function<void()>> finished;
        {
            // A request that came in during the pass gets a pass of its own, with every picture
            // at its values, before any callable runs.
            const juce::ScopedLock sl (requestLock);
            if (passRequested)
                continue;
            finished.swap (completions);
        }

        // Every window that asked is told, in the order they asked; each callable looks after
        // its own window having gone.
        for (auto& completion : finished)
            if (completion && ! threadShouldExit())
                completion();
    }
}

void SharedData::runPass()
{
    // Every pass starts from the embedded pictures, so the values are absolute.
    const bool onBankThread = juce::Thread::getCurrentThread() == this;

    for (int i = 0; i < numImages; ++i)
    {
        if (onBankThread && threadShouldExit())
            return;

        auto image = decodeEmbeddedImage (i);
        const float b = brightness, c = contrast;
        if (b != 0.0f || c != 0.0f)
            image = adjustImage (image, b, c);
        publish (i, image);
    }

    ++passesCompleted;
}

std::function<void()> SharedData::makeWindowCompletion (juce::Component& window, std::function<void()> rebuild)
{
    return [this, safeWindow = juce::Component::SafePointer<juce::Component> (&window), rebuild = std::move (rebuild)]
    {
        // Gives up when the bank's thread is asked to exit, for instance because the bank is being
        // destroyed on the message thread.
        const juce::MessageManagerLock lock (this);
        if (! lock.lockWasGained())
            return;

        if (safeWindow != nullptr && rebuild)
            rebuild();
    };
}

//==============================================================================
float SharedData::contrastFactor (float contrastValue) noexcept
{
    const float c = 100.0f * contrastValue;
    return (c + 255.0f) * 259.0f / ((259.0f - c) * 255.0f);
}

juce::uint8 SharedData::adjustChannel (int value, float factor, float offset) noexcept
{
    const float v = ((float) value - 128.0f) * factor + 128.0f + offset;
    if (v <= 0.0f)
        return 0;
    if (v > 255.0f)
        return 255;
    return (juce::uint8) (int) v;
}

juce::Image SharedData::adjustImagePixelByPixel (const juce::Image& image, float brightnessValue, float contrastValue)
{
    const float factor = contrastFactor (contrastValue);
    const float offset = 128.0f * brightnessValue;

    auto copy = image.createCopy();
    const juce::Image::BitmapData data (copy, juce::Image::BitmapData::readWrite);

    for (int y = 0; y < data.height; ++y)
    {
        for (int x = 0; x < data.width; ++x)
        {
            const auto colour = data.getPixelColour (x, y);
            data.setPixelColour (x, y, juce::Colour (adjustChannel (colour.getRed(), factor, offset),
                                                     adjustChannel (colour.getGreen(), factor, offset),
                                                     adjustChannel (colour.getBlue(), factor, offset),
                                                     colour.getAlpha()));
        }
    }

    return copy;
}

juce::Image SharedData::adjustImage (const juce::Image& image, float brightnessValue, float contrastValue)
{
    const auto format = image.getFormat();
    if (format != juce::Image::ARGB && format != juce::Image::RGB)
        return adjustImagePixelByPixel (image, brightnessValue, contrastValue);

    // Every channel value maps the same way, so one table of 256 entries does the arithmetic.
    const float factor = contrastFactor (contrastValue);
    const float offset = 128.0f * brightnessValue;
    std::array<juce::uint8, 256> table;
    for (int v = 0; v < 256; ++v)
        table[(size_t) v] = adjustChannel (v, factor, offset);

    auto copy = image.createCopy();
    const juce::Image::BitmapData data (copy, juce::Image::BitmapData::readWrite);

    for (int y = 0; y < data.height; ++y)
    {
        auto* pixel = data.getLinePointer (y);

        if (format == juce::Image::RGB)
        {
            for (int x = 0; x < data.width; ++x, pixel += data.pixelStride)
            {
                auto* p = reinterpret_cast<juce::PixelRGB*> (pixel);
                p->setARGB (255, table[p->getRed()], table[p->getGreen()], table[p->getBlue()]);
            }
            continue;
        }

        for (int x = 0; x < data.width; ++x, pixel += data.pixelStride)
        {
            auto* p = reinterpret_cast<juce::PixelARGB*> (pixel);
            const auto alpha = p->getAlpha();

            if (alpha == 255)
            {
                p->setARGB (255, table[p->getRed()], table[p->getGreen()], table[p->getBlue()]);
            }
            else if (alpha == 0)
            {
                p->setARGB (0, 0, 0, 0);
            }
            else
            {
                // The same round trip as a colour read and written back: unpremultiply, map, premultiply.
                const auto plain = p->getUnpremultiplied();
                juce::PixelARGB out (alpha, table[plain.getRed()], table[plain.getGreen()], table[plain.getBlue()]);
                out.premultiply();
                p->set (out);
            }
        }
    }

    return copy;
}
