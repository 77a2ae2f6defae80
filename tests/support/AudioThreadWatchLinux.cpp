/*
 * Counts heap allocations and mutex locks made on threads marked by AudioThreadWatch::Scope, by
 * defining malloc, calloc, realloc, pthread_mutex_lock and the global operator new and delete in
 * this program so they take precedence over glibc's. Each replacement raises a shared atomic
 * counter only while the thread_local mark is set, then hands the call on to glibc. Sanitizer
 * builds compile none of the replacements, so active is false and both counts stay zero.
 */
#include "support/AudioThreadWatch.h"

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

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
// Set and cleared only by Scope; being thread_local, one marked thread never makes another
// thread's allocations count.
thread_local bool onAudioThread = false;
std::atomic<int> allocationCount { 0 };
std::atomic<int> lockCount { 0 };

[[maybe_unused]] void noteAllocation() noexcept
{
    if (onAudioThread)
        ++allocationCount;
}

using MutexLock = int (*) (pthread_mutex_t*);

MutexLock realMutexLock()
{
    // RTLD_NEXT finds the next definition after this program's own, glibc's, and the static keeps
    // that single lookup.
    static const auto real = reinterpret_cast<MutexLock> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));
    return real;
}

// Looked up before any test runs, so that the lookup itself is never watched.
[[maybe_unused]] const auto mutexLockLookedUp = realMutexLock();
} // namespace

#if TARNWELL_WATCH_AUDIO_THREAD
extern "C"
{
// glibc's internal entry points, called directly so the replacements below do not call back into
// themselves.
void* __libc_malloc (size_t);
void* __libc_calloc (size_t, size_t);
void* __libc_realloc (void*, size_t);

void* malloc (size_t size)
{
    noteAllocation();
    return __libc_malloc (size);
}

void* calloc (size_t count, size_t size)
{
    noteAllocation();
    return __libc_calloc (count, size);
}

void* realloc (void* pointer, size_t size)
{
    noteAllocation();
    return __libc_realloc (pointer, size);
}

int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    if (onAudioThread)
        ++lockCount;

    return realMutexLock() (mutex);
}
}

void* operator new (std::size_t size)
{
    noteAllocation();

    // A zero-byte request asks for one byte, since operator new must return a distinct non-null
    // pointer while malloc(0) may return null, which would be taken for failure.
    if (auto* p = __libc_malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

void* operator new[] (std::size_t size) { return operator new (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { noteAllocation(); return __libc_malloc (size == 0 ? 1 : size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { noteAllocation(); return __libc_malloc (size == 0 ? 1 : size); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }

#endif

namespace tarnwell::test
{

const bool AudioThreadWatch::active = TARNWELL_WATCH_AUDIO_THREAD != 0;

int AudioThreadWatch::allocations() noexcept { return allocationCount; }
int AudioThreadWatch::locks() noexcept { return lockCount; }

AudioThreadWatch::Scope::Scope() noexcept { onAudioThread = true; }
AudioThreadWatch::Scope::~Scope() { onAudioThread = false; }

} // namespace tarnwell::test
