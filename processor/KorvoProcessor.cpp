/*
 * Supplies the processor base's bypass switch and fixed host answers: setBypassed starts the
 * crossfade ramps only on a real change, and the layout check allows mono to mono or stereo, and
 * stereo to stereo only.
 */
#include "processor/KorvoProcessor.h"

KorvoProcessor::KorvoProcessor() = default;

KorvoProcessor::~KorvoProcessor() = default;

void KorvoProcessor::setBypassed (bool engage) noexcept
{
    bypassRequest = engage;

    // A repeated request leaves any running ramps untouched.
    if (engage == bypassEngaged)
        return;

    bypassEngaged = engage;
    fullyBypassed = false;

    // A change in mid-crossfade restarts the ramps from their beginnings.
    if (engage)
    {
        bypassFader.wetOut.rearm();
        bypassFader.dryIn.rearm();
    }
    else
    {
        bypassFader.wetIn.rearm();
        bypassFader.dryOut.rearm();
    }
}

const juce::String KorvoProcessor::getName() const
{
    return "Tarnwell";
}

bool KorvoProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto inputs = layouts.getMainInputChannels();
    const auto outputs = layouts.getMainOutputChannels();

    if (inputs == 1)
        return outputs == 1 || outputs == 2;

    if (inputs == 2)
        return outputs == 2;

    return false;
}
