#include "processor/dsp/LatencyDelay.h"

LatencyDelay::LatencyDelay (int capacity)
    : buffer (2, capacity), mask (capacity - 1), writePosition (capacity - 1)
{
    jassert (juce::isPowerOfTwo (capacity));
    buffer.clear();
    // The glide always lasts 441 samples, whatever the rate.
    delay.stepsToTarget = 441;
}

void LatencyDelay::process (float* left, float* right, int numSamples) noexcept
{
    auto* memoryLeft = buffer.getWritePointer (0);
    auto* memoryRight = buffer.getWritePointer (1);
    auto position = writePosition;

    auto pass = [&] (int i, int d) noexcept
    {
        // Kept masked so that the position never runs out of integer range in a long session.
        position = (position - 1) & mask;
        memoryLeft[position] = left[i];
        memoryRight[position] = right[i];

        const auto readPosition = (d + position) & mask;
        left[i] = memoryLeft[readPosition];
        right[i] = memoryRight[readPosition];
    };

    int i = 0;

    // While the delay glides its length moves sample by sample; then it stands at its target.
    for (; i < numSamples && delay.isRamping(); ++i)
        pass (i, (int) delay.nextValue());

    const auto standing = (int) delay.target;

    for (; i < numSamples; ++i)
        pass (i, standing);

    writePosition = position;
}
