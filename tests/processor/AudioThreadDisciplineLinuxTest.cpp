// Watches the audio thread for heap allocations and mutex locks: the global operator new is
// replaced, and malloc and pthread_mutex_lock are interposed, all counting only while the
// calling thread is marked as the audio thread. Sanitizer builds bring allocators of their own,
// so there the watch stands down and its tests are skipped.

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

#include "support/ProcessorHarness.h"
#include "support/SignalHelpers.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>

namespace
{
thread_local bool onAudioThread = false;
std::atomic<int> allocations { 0 };
std::atomic<int> locks { 0 };

[[maybe_unused]] void noteAllocation() noexcept
{
    if (onAudioThread)
        ++allocations;
}

using MutexLock = int (*) (pthread_mutex_t*);

MutexLock realMutexLock()
{
    static const auto real = reinterpret_cast<MutexLock> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));
    return real;
}

// Looked up before any test runs, so that the lookup itself is never watched.
[[maybe_unused]] const auto mutexLockLookedUp = realMutexLock();
} // namespace

#if TARNWELL_WATCH_AUDIO_THREAD
extern "C"
{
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
        ++locks;

    return realMutexLock() (mutex);
}
}

void* operator new (std::size_t size)
{
    noteAllocation();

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

namespace
{
void* volatile sink = nullptr;

struct AudioThreadScope
{
    AudioThreadScope() { onAudioThread = true; }
    ~AudioThreadScope() { onAudioThread = false; }
};
} // namespace

TEST (AudioThreadDiscipline, TheWatchSeesAllocationsAndLocks)
{
    if (! TARNWELL_WATCH_AUDIO_THREAD)
        GTEST_SKIP() << "a sanitizer owns the allocator in this build";

    const int allocationsBefore = allocations, locksBefore = locks;
    {
        AudioThreadScope scope;
        // Kept where the optimiser cannot drop them.
        sink = new int (3);
        delete static_cast<int*> (sink);
        juce::HeapBlock<float> block (16);
        sink = block.get();
        juce::CriticalSection section;
        const juce::ScopedLock lock (section);
    }

    EXPECT_EQ (allocations - allocationsBefore, 2);
    EXPECT_EQ (locks - locksBefore, 1);
}

TEST (AudioThreadDiscipline, ProcessingNeitherAllocatesNorLocksWhileParametersMove)
{
    if (! TARNWELL_WATCH_AUDIO_THREAD)
        GTEST_SKIP() << "a sanitizer owns the allocator in this build";

    for (int choice : { 0, 2 })
    {
        SCOPED_TRACE (testing::Message() << "oversampling choice " << choice);
        harness::Host host (2, 2, 48000.0, 256);
        auto& processor = *host.processor;
        host.setChoice (processor.filterFrequency, 5, 11);
        host.setChoice (processor.oversampling, choice, 5);
        harness::Host::set (processor.lfoEnable, 1.0f);
        harness::Host::set (processor.lfoSpeed, 1.0f);
        harness::Host::set (processor.envelopeEnable, 1.0f);
        harness::Host::set (processor.filterArtefacts, 1.0f);
        host.playHead.hasPosition = true;
        host.playHead.info.setIsPlaying (true);
        host.playHead.info.setBpm (128.0);
        host.prepare();

        const auto source = signals::noise (17, 48000, 0.8f);
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        std::atomic<bool> running { true };
        const int allocationsBefore = allocations, locksBefore = locks;

        // Another thread moves every parameter but "Oversampling" while the audio thread runs.
        std::thread automation ([&]
        {
            juce::Random random (5);

            while (running)
                for (auto* parameter : processor.getParameters())
                    if (parameter != processor.oversampling)
                        parameter->setValueNotifyingHost (random.nextFloat());
        });

        std::thread audio ([&]
        {
            AudioThreadScope scope;
            juce::Random random (6);
            int position = 0;

            for (int block = 0; block < 600; ++block)
            {
                const int n = 1 + random.nextInt (256);

                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < n; ++i)
                        buffer.setSample (ch, i, source[(size_t) ((position + i) % 48000)]);

                position += n;
                host.playHead.info.setTimeInSeconds (position / 48000.0);

                // A host's own automation arrives on the audio thread between blocks.
                processor.filterFrequency->setValue (random.nextFloat());
                processor.lfoWave->setValue (random.nextFloat());
                processor.softClip->setValue (random.nextFloat());

                juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), 2, 0, n);
                processor.processBlock (piece, midi);
            }
        });

        audio.join();
        running = false;
        automation.join();

        EXPECT_EQ (allocations - allocationsBefore, 0);
        EXPECT_EQ (locks - locksBefore, 0);
    }
}

TEST (AudioThreadDiscipline, OutputHoldsNoDenormals)
{
    harness::Host host (2, 2, 44100.0, 512);
    host.setChoice (host.processor->filterFrequency, 1, 11);
    harness::Host::set (host.processor->filterArtefacts, 1.0f);
    harness::Host::set (host.processor->lfoEnable, 1.0f);
    host.setChoice (host.processor->oversampling, 1, 5);
    host.prepare();

    // A burst and then a long silence in which every resonance decays towards nothing.
    auto x = signals::noise (3, 44100 * 3, 1.0f);
    std::fill (x.begin() + 4410, x.end(), 0.0f);
    const auto y = host.process ({ x, x });

    for (const auto& channel : y)
        for (float v : channel)
            ASSERT_NE (std::fpclassify (v), FP_SUBNORMAL);
}
