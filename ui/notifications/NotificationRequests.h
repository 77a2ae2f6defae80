#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace korvo
{
    /** Sends the notification requests of every instance in the process, one after another, on
        one thread of their own ("VelmoraPN"), which starts when a request waits and ends when
        none is left.

        A request belongs to that thread, never to the instance that asked: the instance lets go
        of it and returns at once, whatever the network does. A request let go of before its turn
        is never sent; one on its way ends by itself, within the time-outs of the name lookup, the
        connection and the reply, and hands nothing over. Nothing is ever stopped from outside the
        thread, which keeps the module loaded until its last step (ModuleThread): a host may
        unload the module while a request hangs, and the request finishes later. */
    class NotificationRequests
    {
    public:
        /** One request. Its work runs on the request thread and hands its result to the asker
            through handOver, which does nothing once the asker has let go. */
        class Request
        {
        public:
            using Work = std::function<void (Request&)>;

            explicit Request (Work work);

            /** The asker lets go. Waits only while a result is being handed over at this very
                moment (a file written and read), never for the network. */
            void letGo();
            /** True once the asker has let go: the work stops as soon as it can. */
            bool isLetGo() const noexcept { return letGoOf.load(); }

            /** Runs give on the request thread unless the asker has let go, which waits meanwhile.
                False when the asker has let go. */
            bool handOver (const std::function<void()>& give);

            /** Whether the work has ended (or will never run). */
            bool hasEnded() const;
            /** Waits until the work has ended; false when the time ran out first. */
            bool waitToEnd (int timeoutMs) const;

            /** On the request thread, at the request's turn: does the work unless the asker has
                let go, then ends. */
            void run();

        private:
            friend class NotificationRequests;
            void end();

            Work work;
            std::atomic<bool> letGoOf { false };
            std::mutex handOverLock;

            mutable std::mutex endLock;
            mutable std::condition_variable endChanged;
            bool ended = false;

            JUCE_DECLARE_NON_COPYABLE (Request)
        };

        /** Queues work for the request thread and starts the thread when it is not running. */
        static std::shared_ptr<Request> send (Request::Work work);

        /** Waits until no request is waiting or running; false when the time ran out first. */
        static bool waitUntilIdle (int timeoutMs);

        NotificationRequests() = delete;
    };
}
