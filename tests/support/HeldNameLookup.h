#pragma once

#include <string>

// Holds the system's name lookups of one host name, as a name server that never answers does on
// a laptop on a dead network, without touching the network. On Linux the test program interposes
// the C library's getaddrinfo for the whole program (plug-in modules it loads included): libcurl
// looks names up on a thread of its own, through it. Windows requests go through WinINet, which a
// test program cannot reach into: there nothing is held, and the tests that need a hold skip.
// Each system has its own source file.

namespace tarnwell::test
{

class HeldNameLookup
{
public:
    /** False where lookups cannot be held (Windows). */
    static bool isAvailable();

    /** Holds every lookup of hostName (exact, lower case) from now until release. Released, the
        lookups go on as lookups of answerAs (say "127.0.0.1"), or fail as a name server that gave
        up would when it is empty; so do lookups that begin later, while the object lives. A hold lets go by itself after holdAtMostMs, so that code that
        waits for a lookup fails its test rather than hanging the run. One hold at a time. */
    HeldNameLookup (std::string hostName, std::string answerAs, int holdAtMostMs = 60000);
    /** Releases, and stops holding the name. */
    ~HeldNameLookup();

    void release();

    /** Waits until at least count lookups of the name have begun since the hold started; false
        when the time ran out first. */
    bool waitForLookups (int count, int timeoutMs) const;
    /** Waits until every lookup of the name that began has returned; false when the time ran out. */
    bool waitUntilNoneWaits (int timeoutMs) const;

    HeldNameLookup (const HeldNameLookup&) = delete;
    HeldNameLookup& operator= (const HeldNameLookup&) = delete;
};

} // namespace tarnwell::test
