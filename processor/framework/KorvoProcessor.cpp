/*
 * Provides the services shared by every product processor. setBypassed turns the bypass crossfade
 * round by restarting the opposite ramps from the gains where the current ones stand. One critical
 * section guards the interface state: the preset file, the lock list in two forms, and the save
 * and restore counters. The restore count is also atomic, so the window can poll it without the
 * lock. Preset loads reach the audio thread only through one atomic request word. The audio thread
 * swaps that word out at the start of each block and turns it into moves of the presetFade
 * smoother.
 */
#include "processor/framework/KorvoProcessor.h"

KorvoProcessor::KorvoProcessor() = default;

KorvoProcessor::~KorvoProcessor() = default;

void KorvoProcessor::setBypassed (bool engage) noexcept
{
    // The request is recorded even when nothing changes, so bypassRequest always holds the latest
    // call.
    bypassRequest = engage;

    // Repeating the current state must not restart ramps that are in mid-fade.
    if (engage == bypassEngaged)
        return;

    bypassEngaged = engage;
    fullyBypassed = false;

    // The new ramps start where the old ones stand: at rest that is their beginning, and a
    // change in mid-crossfade turns the gains round without a jump, at the same rate.
    if (engage)
    {
        // For example, engaging 60% of the way through a release: wetIn stands at 0.6 and dryOut
        // at 0.4, so wetOut falls from 0.6 and dryIn rises from 0.4.
        bypassFader.wetOut.startFrom (bypassFader.wetIn.nextGain());
        bypassFader.dryIn.startFrom (bypassFader.dryOut.nextGain());
    }
    else
    {
        bypassFader.wetIn.startFrom (bypassFader.wetOut.nextGain());
        bypassFader.dryOut.startFrom (bypassFader.dryIn.nextGain());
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

    // Mono input may go to mono or stereo output, and stereo input only to stereo; every other
    // count is refused, including no input.
    if (inputs == 1)
        return outputs == 1 || outputs == 2;

    if (inputs == 2)
        return outputs == 2;

    return false;
}

juce::File KorvoProcessor::getCurrentPresetFile() const
{
    const juce::ScopedLock lock (interfaceStateLock);
    return currentPresetFile;
}

void KorvoProcessor::setCurrentPresetFile (const juce::File& file)
{
    const juce::ScopedLock lock (interfaceStateLock);
    currentPresetFile = file;
}

juce::StringArray KorvoProcessor::getLockedParameters() const
{
    const juce::ScopedLock lock (interfaceStateLock);
    return lockedParameters;
}

juce::String KorvoProcessor::getLockedParameterList() const
{
    const juce::ScopedLock lock (interfaceStateLock);
    return lockedParameterList;
}

bool KorvoProcessor::isParameterLocked (const juce::String& name) const
{
    const juce::ScopedLock lock (interfaceStateLock);
    return lockedParameters.contains (name);
}

void KorvoProcessor::setLockedParameters (const juce::StringArray& names)
{
    const auto joined = names.joinIntoString ("|");
    const juce::ScopedLock lock (interfaceStateLock);
    lockedParameters = names;
    lockedParameterList = joined;
}

KorvoProcessor::InterfaceState KorvoProcessor::getInterfaceState() const
{
    const juce::ScopedLock lock (interfaceStateLock);
    return { currentPresetFile, lockedParameters, restoreCount.load() };
}

void KorvoProcessor::restoreInterfaceState (const juce::File& presetFile, const juce::String& joinedLockNames)
{
    juce::StringArray names;
    names.addTokens (joinedLockNames, "|", "");

    const juce::ScopedLock lock (interfaceStateLock);
    currentPresetFile = presetFile;
    lockedParameters = std::move (names);
    lockedParameterList = joinedLockNames;
    // Counted in unsigned arithmetic, so past the largest int the count wraps to the most negative
    // value instead of overflowing.
    restoreCount.store (static_cast<int> (static_cast<juce::uint32> (restoreCount.load()) + 1u));
}

bool KorvoProcessor::setLockedParametersSince (const juce::StringArray& names, int restoreCountSeen)
{
    const auto joined = names.joinIntoString ("|");
    const juce::ScopedLock lock (interfaceStateLock);

    // Checked under the same lock that restoreInterfaceState writes under, so a restore cannot
    // land between this check and the write.
    if (restoreCount.load() != restoreCountSeen)
        return false;

    lockedParameters = names;
    lockedParameterList = joined;
    return true;
}

int KorvoProcessor::nextSaveCounter()
{
    const juce::ScopedLock lock (interfaceStateLock);
    // Wraps rather than overflows after a restored counter at the top of the range.
    saveCounter = static_cast<int> (static_cast<juce::uint32> (saveCounter) + 1u);
    return saveCounter;
}

int KorvoProcessor::getSaveCounter() const
{
    const juce::ScopedLock lock (interfaceStateLock);
    return saveCounter;
}

void KorvoProcessor::setSaveCounter (int value)
{
    const juce::ScopedLock lock (interfaceStateLock);
    saveCounter = value;
}

void KorvoProcessor::silencePresetFade() noexcept
{
    // Overrides a ramp not yet taken: the new values must not be heard arriving either.
    presetFadeRequest.store (silenceRequest);
}

void KorvoProcessor::releasePresetFade() noexcept
{
    presetFadeRequest.store (silenceAndRampRequest);
}

void KorvoProcessor::takePresetFadeRequest() noexcept
{
    // The exchange takes and clears the request in one step, so a request posted after it waits
    // for the next block.
    const auto request = presetFadeRequest.exchange (noFadeRequest);

    if (request == noFadeRequest)
        return;

    // Both requests start from silence; only the release request then sets 1 as the new target.
    presetFade.jumpTo (0.0f);

    if (request == silenceAndRampRequest)
        presetFade.setTarget (1.0f);
}

void KorvoProcessor::applyPresetFade (float* left, float* right, int numSamples) noexcept
{
    takePresetFadeRequest();
    presetFade.applyGain (left, right, numSamples);
}

void KorvoProcessor::preparePresetFade (double newSampleRate) noexcept
{
    presetFade.reset (newSampleRate, 0.15);
    presetFade.jumpTo (1.0f);
    dropPresetFadeRequest();
}

void KorvoProcessor::dropPresetFadeRequest() noexcept
{
    presetFadeRequest.store (noFadeRequest);
}
