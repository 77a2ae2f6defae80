/*
 * Decodes every embedded picture once into a cache shared by both adjust benchmarks, so the timed
 * loops measure only the adjustment; a third benchmark times the decoding by itself. Each adjust
 * run reports pixels per second, so the two paths compare directly.
 */
#include "ui/images/SharedData.h"

#include <benchmark/benchmark.h>

// A full brightness and contrast pass over the fifteen window pictures (decoding excluded),
// once through the plain colour-by-colour walk and once through the direct bitmap path.
namespace
{
    const std::vector<juce::Image>& decodedPictures()
    {
        // Filled on the first call only; the call before each timing loop pays for decoding, and
        // later calls reuse the same images.
        static const std::vector<juce::Image> pictures = []
        {
            std::vector<juce::Image> all;
            for (int i = 0; i < SharedData::numImages; ++i)
                all.push_back (SharedData::decodeEmbeddedImage (i));
            return all;
        }();
        return pictures;
    }

    // The adjust function is a template argument, so one benchmark body serves both paths through
    // the same call.
    template <juce::Image (*adjust) (const juce::Image&, float, float)>
    void adjustAllPictures (benchmark::State& state)
    {
        juce::ScopedJuceInitialiser_GUI juce;
        const auto& pictures = decodedPictures();
        std::int64_t pixels = 0;
        for (const auto& p : pictures)
            pixels += (std::int64_t) p.getWidth() * p.getHeight();

        for (auto _ : state)
            for (const auto& picture : pictures)
                benchmark::DoNotOptimize (adjust (picture, 0.2f, -0.3f));

        // Items are pixels: iterations times the total pixel count of all pictures, which turns
        // the reported rate into pixels per second.
        state.SetItemsProcessed (state.iterations() * pixels);
    }

    void decodeAllPictures (benchmark::State& state)
    {
        juce::ScopedJuceInitialiser_GUI juce;
        for (auto _ : state)
            for (int i = 0; i < SharedData::numImages; ++i)
                benchmark::DoNotOptimize (SharedData::decodeEmbeddedImage (i));
    }
}

BENCHMARK (adjustAllPictures<&SharedData::adjustImagePixelByPixel>)->Name ("adjustAllPictures/plainWalk")->Unit (benchmark::kMillisecond);
BENCHMARK (adjustAllPictures<&SharedData::adjustImage>)->Name ("adjustAllPictures/directBitmap")->Unit (benchmark::kMillisecond);
BENCHMARK (decodeAllPictures)->Unit (benchmark::kMillisecond);
