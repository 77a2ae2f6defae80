/*
 * Returns the bank some processor still holds, or builds one outside the spin lock and keeps
 * whichever bank finished first when two race.
 */
#include "ui/images/ImageBankShare.h"

std::shared_ptr<SharedData> ImageBankShare::get (const Maker& makeBank)
{
    {
        const juce::SpinLock::ScopedLockType scoped (lock);

        if (auto living = bank.lock())
            return living;
    }

    auto made = makeBank();

    const juce::SpinLock::ScopedLockType scoped (lock);

    if (auto living = bank.lock())
        return living;   // another processor's bank was finished first; ours goes

    bank = made;
    return made;
}
