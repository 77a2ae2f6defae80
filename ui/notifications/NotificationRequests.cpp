/*
 * Runs queued requests one at a time on a single worker thread shared by the whole process. send
 * pushes onto the shared queue and starts the worker only when none is running. The worker drains
 * the queue and clears its running flag under the same lock once the queue is empty. Each Request
 * keeps one mutex for handing over its result and another for its end, and condition variables
 * wake whoever waits on a request's end or on the queue going idle.
 */
#include "ui/notifications/NotificationRequests.h"

#include "platform/ModuleThread.h"

#include <chrono>
#include <deque>

namespace korvo
{
    namespace
    {
        struct Queue
        {
            std::mutex lock;
            std::condition_variable idle;
            std::deque<std::shared_ptr<NotificationRequests::Request>> waiting;
            bool threadRunning = false;
        };

        // Shared with the request thread, which may still be at work when this module's statics
        // are destroyed at exit.
        std::shared_ptr<Queue> queue()
        {
            static const auto instance = std::make_shared<Queue>();
            return instance;
        }

        void serveQueue (const std::shared_ptr<Queue>& q)
        {
            for (;;)
            {
                std::shared_ptr<NotificationRequests::Request> next;

                {
                    const std::lock_guard<std::mutex> scoped (q->lock);

                    // Testing for emptiness and clearing threadRunning happen under the lock that
                    // send uses to push, so a request cannot be left waiting with no worker to
                    // take it.
                    if (q->waiting.empty())
                    {
                        q->threadRunning = false;
                        q->idle.notify_all();
                        return;
                    }

                    next = std::move (q->waiting.front());
                    q->waiting.pop_front();
                }

                // Runs outside the lock, so send can keep queuing while this request is busy.
                next->run();
            }
        }
    }

    NotificationRequests::Request::Request (Work workToRun) : work (std::move (workToRun)) {}

    void NotificationRequests::Request::letGo()
    {
        // Taking handOverLock makes letGo wait for a handOver already in progress; once letGo
        // returns, no give is running and none will start.
        const std::lock_guard<std::mutex> scoped (handOverLock);
        letGoOf.store (true);
    }

    bool NotificationRequests::Request::handOver (const std::function<void()>& give)
    {
        const std::lock_guard<std::mutex> scoped (handOverLock);

        if (letGoOf.load())
            return false;

        // give runs while the lock is held, so a slow give also delays letGo.
        give();
        return true;
    }

    void NotificationRequests::Request::run()
    {
        // A request let go of before its turn is never sent.
        if (! isLetGo())
            work (*this);

        // What the work holds of its asker goes here, on this thread, before anyone is told.
        work = nullptr;
        end();
    }

    void NotificationRequests::Request::end()
    {
        const std::lock_guard<std::mutex> scoped (endLock);
        ended = true;
        endChanged.notify_all();
    }

    bool NotificationRequests::Request::hasEnded() const
    {
        const std::lock_guard<std::mutex> scoped (endLock);
        return ended;
    }

    bool NotificationRequests::Request::waitToEnd (int timeoutMs) const
    {
        std::unique_lock<std::mutex> scoped (endLock);
        // The predicate covers spurious wake-ups and returns true at once when the request ended
        // before the wait began.
        return endChanged.wait_for (scoped, std::chrono::milliseconds (timeoutMs), [this] { return ended; });
    }

    std::shared_ptr<NotificationRequests::Request> NotificationRequests::send (Request::Work work)
    {
        auto request = std::make_shared<Request> (std::move (work));
        auto q = queue();

        {
            const std::lock_guard<std::mutex> scoped (q->lock);
            q->waiting.push_back (request);

            // The running worker will reach this request before it finds the queue empty.
            if (q->threadRunning)
                return request;

            q->threadRunning = true;
        }

        if (ModuleThread::start ("VelmoraPN", [q] { serveQueue (q); }))
            return request;

        // No thread: nothing is sent, and every waiting request ends unanswered.
        std::deque<std::shared_ptr<Request>> unsent;

        {
            const std::lock_guard<std::mutex> scoped (q->lock);
            // The swap also takes requests that other callers queued while this start was being
            // tried.
            unsent.swap (q->waiting);
            q->threadRunning = false;
            q->idle.notify_all();
        }

        for (auto& r : unsent)
        {
            // These requests never run, so their work is dropped here before end wakes any waiter.
            r->work = nullptr;
            r->end();
        }

        return request;
    }

    bool NotificationRequests::waitUntilIdle (int timeoutMs)
    {
        auto q = queue();
        std::unique_lock<std::mutex> scoped (q->lock);
        // A popped request that is still running counts as busy, because threadRunning stays true
        // until the worker finds the queue empty.
        return q->idle.wait_for (scoped, std::chrono::milliseconds (timeoutMs),
                                 [&q] { return ! q->threadRunning && q->waiting.empty(); });
    }
}
