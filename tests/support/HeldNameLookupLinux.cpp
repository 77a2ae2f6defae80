#include "support/HeldNameLookup.h"

#include <dlfcn.h>
#include <netdb.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace
{
using Lookup = int (*) (const char*, const char*, const struct addrinfo*, struct addrinfo**);

Lookup realLookup()
{
    static const auto real = reinterpret_cast<Lookup> (dlsym (RTLD_NEXT, "getaddrinfo"));
    return real;
}

// Looked up before any test runs.
[[maybe_unused]] const auto lookupLookedUp = realLookup();

struct Hold
{
    std::mutex lock;
    std::condition_variable changed;
    std::string name;
    std::string answerAs;
    bool holding = false;
    std::chrono::steady_clock::time_point until;
    int begun = 0;
    int waiting = 0;
};

Hold& hold()
{
    // Never destroyed: a lookup thread may still be in here when the program's statics go.
    static auto* instance = new Hold;
    return *instance;
}

// True when the name is the one held (or released, while the hold lasts); then waits for the
// release and gives what the lookup goes on as.
bool waitIfHeld (const char* node, std::string& answerAs)
{
    auto& h = hold();
    std::unique_lock<std::mutex> scoped (h.lock);

    if (h.name.empty() || h.name != node)
        return false;

    ++h.begun;
    ++h.waiting;
    h.changed.notify_all();
    h.changed.wait_until (scoped, h.until, [&h] { return ! h.holding; });
    answerAs = h.answerAs;
    --h.waiting;
    h.changed.notify_all();
    return true;
}
} // namespace

extern "C" int getaddrinfo (const char* node, const char* service, const struct addrinfo* hints, struct addrinfo** result)
{
    std::string answerAs;

    if (node != nullptr && waitIfHeld (node, answerAs))
    {
        if (answerAs.empty())
            return EAI_AGAIN;

        return realLookup() (answerAs.c_str(), service, hints, result);
    }

    return realLookup() (node, service, hints, result);
}

namespace tarnwell::test
{

bool HeldNameLookup::isAvailable()
{
    // Only when the program's own getaddrinfo is the one that every library calls.
    return dlsym (RTLD_DEFAULT, "getaddrinfo") == reinterpret_cast<void*> (&::getaddrinfo);
}

HeldNameLookup::HeldNameLookup (std::string hostName, std::string answerAs, int holdAtMostMs)
{
    auto& h = hold();
    const std::lock_guard<std::mutex> scoped (h.lock);
    h.name = std::move (hostName);
    h.answerAs = std::move (answerAs);
    h.holding = true;
    h.until = std::chrono::steady_clock::now() + std::chrono::milliseconds (holdAtMostMs);
    h.begun = 0;
}

HeldNameLookup::~HeldNameLookup()
{
    release();
    auto& h = hold();
    const std::lock_guard<std::mutex> scoped (h.lock);
    h.name.clear();
}

void HeldNameLookup::release()
{
    auto& h = hold();
    const std::lock_guard<std::mutex> scoped (h.lock);
    h.holding = false;
    h.changed.notify_all();
}

bool HeldNameLookup::waitForLookups (int count, int timeoutMs) const
{
    auto& h = hold();
    std::unique_lock<std::mutex> scoped (h.lock);
    return h.changed.wait_for (scoped, std::chrono::milliseconds (timeoutMs), [&h, count] { return h.begun >= count; });
}

bool HeldNameLookup::waitUntilNoneWaits (int timeoutMs) const
{
    auto& h = hold();
    std::unique_lock<std::mutex> scoped (h.lock);
    return h.changed.wait_for (scoped, std::chrono::milliseconds (timeoutMs), [&h] { return h.waiting == 0; });
}

} // namespace tarnwell::test
