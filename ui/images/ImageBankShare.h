#pragma once

#include "ui/images/SharedData.h"

#include <functional>
#include <memory>

// The process-wide share of the image bank: one living bank, handed to every processor that asks
// while any processor holds it, and made anew by the next one after the last has let it go.
//
// A new bank decodes its pictures outside the lock, so a processor constructing on another thread
// meanwhile never waits for that decode. Should two decode at once, the bank that is finished first
// is kept and handed to both; the other one is dropped.
class ImageBankShare
{
public:
    using Maker = std::function<std::shared_ptr<SharedData>()>;

    /** The living bank, or a new one from makeBank when none is alive. */
    std::shared_ptr<SharedData> get (const Maker& makeBank = [] { return std::make_shared<SharedData>(); });

private:
    juce::SpinLock lock;   // guards the weak pointer only
    std::weak_ptr<SharedData> bank;
};
