#include "processor/dsp/LatencyDelay.h"

LatencyDelay::LatencyDelay()
    : buffer (2, bufferLength)
{
    buffer.clear();
    // The glide always lasts 441 samples, whatever the rate.
    delay.stepsToTarget = 441;
}

void LatencyDelay::process (float* left, float* right, int numSamples) noexcept
{
    auto* memoryLeft = buffer.getWritePointer (0);
    auto* memoryRight = buffer.getWritePointer (1);

    for (int i = 0; i < numSamples; ++i)
    {
        // Kept masked so that the position never runs out of integer range in a long session.
        writePosition = (writePosition - 1) & mask;
        memoryLeft[writePosition] = left[i];
        memoryRight[writePosition] = right[i];

        const auto d = (int) delay.nextValue();
        const auto readPosition = (d + writePosition) & mask;
        left[i] = memoryLeft[readPosition];
        right[i] = memoryRight[readPosition];
    }
}
