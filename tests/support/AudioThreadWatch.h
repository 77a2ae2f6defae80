#pragma once

// Watches a test's audio thread for heap allocations and mutex locks. The global operator new
// is replaced, and malloc, calloc, realloc and pthread_mutex_lock are interposed for the whole
// program (plug-in modules it loads included); they count only while the calling thread is
// marked. Sanitizer builds bring allocators of their own, so there the watch stands down.

#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
 #define TARNWELL_WATCH_AUDIO_THREAD 0
#elif defined(__has_feature)
 #if __has_feature(thread_sanitizer) || __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
  #define TARNWELL_WATCH_AUDIO_THREAD 0
 #endif
#endif

#ifndef TARNWELL_WATCH_AUDIO_THREAD
 #define TARNWELL_WATCH_AUDIO_THREAD 1
#endif

namespace tarnwell::test
{

class AudioThreadWatch
{
public:
    /** False in a sanitizer build, where nothing is counted. */
    static constexpr bool active = TARNWELL_WATCH_AUDIO_THREAD != 0;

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
