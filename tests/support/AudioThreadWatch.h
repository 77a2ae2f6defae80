#pragma once

// Watches a test's audio thread for heap allocations and mutex locks. On Linux the global
// operator new is replaced, and glibc's malloc, calloc, realloc and pthread_mutex_lock are
// interposed for the whole program (plug-in modules it loads included); they count only while
// the calling thread is marked. Sanitizer builds bring allocators of their own, and other
// systems offer no such interposition: there the watch stands down. Each system has its own
// source file.

namespace tarnwell::test
{

class AudioThreadWatch
{
public:
    /** False where nothing is counted (a sanitizer build, a system without the watch). */
    static const bool active;

    /** Allocations and locks seen on marked threads since the program started. */
    static int allocations() noexcept;
    static int locks() noexcept;

    /** Marks the calling thread as an audio thread while it lives. */
    class Scope
    {
    public:
        Scope() noexcept;
        ~Scope();
    };
};

} // namespace tarnwell::test
