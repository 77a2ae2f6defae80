/*
 * Collects the process's debug-output text by acting as the listener on the system's named debug
 * buffer and its two events. A listener thread waits for data-ready, keeps the text that came from
 * this process, and signals buffer-ready to release the next writer. takeNew sends its own end
 * mark through the same channel and waits for the listener to count it; because messages arrive in
 * order, everything sent earlier has been collected by then. The collected text is then swapped
 * out and echoed to std::cerr. If any handle fails, no thread starts and takeNew returns empty.
 */
#include "PluginReports.h"

#include "platform/WindowsHeaders.h"

#include <gtest/gtest.h>

#include <iostream>
#include <mutex>
#include <thread>

namespace tarnwell::host
{

namespace
{
    // The shared buffer through which OutputDebugString hands its text to a listening program
    // when no debugger is attached.
    struct DebugOutputBuffer
    {
        DWORD processId;
        char text[4096 - sizeof (DWORD)];
    };

    // Matched by prefix in listen, counted there, and never added to the collected text.
    const char* const endMark = "tarnwell-host-tests: reports so far";
}

struct PluginReports::Capture
{
    HANDLE bufferReady = nullptr, dataReady = nullptr, mapping = nullptr, stop = nullptr;
    const DebugOutputBuffer* buffer = nullptr;
    std::thread listener;
    std::mutex lock;
    std::string collected;
    int endMarksSeen = 0;

    void listen()
    {
        const HANDLE events[] { dataReady, stop };

        // The loop ends when stop is signalled (the second handle) or when the wait fails.
        while (WaitForMultipleObjects (2, events, FALSE, INFINITE) == WAIT_OBJECT_0)
        {
            // Text from other processes is dropped, but the buffer is still released below so
            // those writers are not held up.
            if (buffer->processId == GetCurrentProcessId())
            {
                // strnlen bounds the read in case the text fills the buffer without a terminator.
                const std::string text (buffer->text, strnlen (buffer->text, sizeof (buffer->text)));
                const std::lock_guard<std::mutex> guard (lock);

                if (text.rfind (endMark, 0) == 0)
                    ++endMarksSeen;
                else
                    collected += text;
            }

            // An auto-reset event, so each signal lets exactly one waiting writer fill the buffer.
            SetEvent (bufferReady);
        }
    }
};

PluginReports::PluginReports() : capture (std::make_unique<Capture>())
{
    auto& c = *capture;
    c.bufferReady = CreateEventW (nullptr, FALSE, FALSE, L"DBWIN_BUFFER_READY");
    c.dataReady = CreateEventW (nullptr, FALSE, FALSE, L"DBWIN_DATA_READY");
    // Manual-reset: once stop is set, every later wait sees it.
    c.stop = CreateEventW (nullptr, TRUE, FALSE, nullptr);
    // Backed by the paging file and named, so writers in the process find it by that name.
    c.mapping = CreateFileMappingW (INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof (DebugOutputBuffer), L"DBWIN_BUFFER");

    if (c.mapping != nullptr)
        c.buffer = static_cast<const DebugOutputBuffer*> (MapViewOfFile (c.mapping, FILE_MAP_READ, 0, 0, 0));

    if (c.bufferReady == nullptr || c.dataReady == nullptr || c.stop == nullptr || c.buffer == nullptr)
    {
        std::cerr << "The plug-in's reports cannot be read: its assertions go unseen" << std::endl;
        return;
    }

    c.listener = std::thread ([&c] { c.listen(); });
    // Writers wait for buffer-ready before their first write, so it is set once the listener is
    // running.
    SetEvent (c.bufferReady);
}

PluginReports::~PluginReports()
{
    auto& c = *capture;

    if (c.listener.joinable())
    {
        // Taken before stopping, so reports made up to this point are still echoed to the console.
        takeNew();
        SetEvent (c.stop);
        c.listener.join();
    }

    if (c.buffer != nullptr)
        UnmapViewOfFile (c.buffer);

    for (auto* handle : { c.mapping, c.bufferReady, c.dataReady, c.stop })
        if (handle != nullptr)
            CloseHandle (handle);
}

std::string PluginReports::takeNew()
{
    auto& c = *capture;

    if (! c.listener.joinable())
        return {};

    // Reports arrive one at a time in the order they were made: once a mark sent now has come
    // through, so has everything before it.
    int marksBefore = 0;
    {
        const std::lock_guard<std::mutex> guard (c.lock);
        marksBefore = c.endMarksSeen;
    }

    OutputDebugStringA (endMark);

    // The listener may wait its turn on a busy machine; a mark that never comes means reports
    // that may have gone unseen.
    const auto deadline = GetTickCount64() + 30000;
    bool marked = false;

    while (! marked)
    {
        {
            const std::lock_guard<std::mutex> guard (c.lock);
            marked = c.endMarksSeen > marksBefore;
        }

        if (! marked && GetTickCount64() > deadline)
        {
            ADD_FAILURE() << "the plug-in's reports did not come through within 30 s: an assertion may have gone unseen";
            break;
        }

        if (! marked)
            Sleep (1);
    }

    const std::lock_guard<std::mutex> guard (c.lock);
    std::string text;
    // The swap leaves collected empty, so the next call returns only newer text.
    std::swap (text, c.collected);
    std::cerr << text;
    return text;
}

} // namespace tarnwell::host
