#pragma once

#include <atomic>

namespace korvo
{

/** Hands a new smoother target from whichever thread sets a parameter to the audio thread,
    which alone touches the smoother itself. The newest posted value wins. */
class SmootherTarget
{
public:
    void post (float newTarget) noexcept
    {
        target.store (newTarget, std::memory_order_relaxed);
        pending.store (true, std::memory_order_release);
    }

    /** True, with the newest target, when one was posted since the last call. */
    bool take (float& newTarget) noexcept
    {
        if (! pending.exchange (false, std::memory_order_acquire))
            return false;

        newTarget = target.load (std::memory_order_relaxed);
        return true;
    }

private:
    std::atomic<float> target { 0.0f };
    std::atomic<bool> pending { false };
};

} // namespace korvo
