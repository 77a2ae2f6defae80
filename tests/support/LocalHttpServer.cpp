/*
 * Serves HTTP on a loopback port from one background thread, which Impl's constructor starts and
 * its destructor stops by setting stopping and joining. The thread waits up to 20 ms for a
 * connection, reads each accepted request whole, then answers by the behaviour set last. Stalled
 * and trickling connections are kept in vectors so they stay open, and each loop pass sends every
 * trickling one another chunk. The behaviour, reply body and last request line are shared with the
 * test thread under lock; the request and trickled-byte counters are atomics that the wait methods
 * poll.
 */
#include "support/LocalHttpServer.h"
#include "support/LoopbackSocket.h"

#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace tarnwell::test
{

struct LocalHttpServer::Impl
{
    enum class Behaviour { answer, stall, breakOff, trickle };

    // Without a valid listener, port stays 0 and no thread starts, so the address names port 0.
    Impl() : listener (LoopbackSocket::listenOnFreePort())
    {
        if (! listener.isValid())
            return;

        port = listener.port();
        serving = std::thread ([this] { serve(); });
    }

    ~Impl()
    {
        // serve checks this flag between passes, so the join waits at most one pass of the loop.
        stopping = true;

        if (serving.joinable())
            serving.join();
    }

    void serve()
    {
        while (! stopping)
        {
            if (listener.waitUntilReadable (20))
                if (auto connection = listener.accept(); connection.isValid())
                    handle (std::move (connection));

            // Runs after every wait, whether or not a connection came, which sets the pace of the
            // chunks.
            trickle();
        }
    }

    // One more chunk on every never-ending reply whose client is still there.
    void trickle()
    {
        for (auto& connection : trickling)
        {
            // Connections whose client went are emptied rather than erased, and skipped from then
            // on.
            if (! connection.isValid())
                continue;

            // Readable now means the client has closed: its end of the stream has come.
            char ignored[256];

            if (connection.waitUntilReadable (0) && connection.receive (ignored, sizeof (ignored)) <= 0)
            {
                connection = {};
                continue;
            }

            // Chunk size "10" is hexadecimal for 16, the length of the comment text that follows.
            connection.sendAll ("10\r\n<!-- ticking -->\r\n");
            trickled += 16;
        }
    }

    // Reads the head up to the blank line, then as many body bytes as it announces.
    bool readRequest (const LoopbackSocket& connection, std::string& firstLine)
    {
        std::string received;
        size_t headEnd = std::string::npos;

        // A request is complete once the head's end is found and the body it announces has
        // arrived: a head ending at offset 100 with Content-Length 10 needs 114 bytes. bodyLength
        // is only reached once headEnd is known.
        while (headEnd == std::string::npos || received.size() < headEnd + 4 + bodyLength (received, headEnd))
        {
            // Five seconds with nothing to read, or a stop, drops the request uncounted.
            if (stopping || ! connection.waitUntilReadable (5000))
                return false;

            char buffer[4096];
            const auto count = connection.receive (buffer, sizeof (buffer));

            if (count <= 0)
                return false;

            received.append (buffer, static_cast<size_t> (count));
            headEnd = received.find ("\r\n\r\n");
        }

        firstLine = received.substr (0, received.find ("\r\n"));
        return true;
    }

    static size_t bodyLength (const std::string& received, size_t headEnd)
    {
        const auto head = juce::String (received.substr (0, headEnd)).toLowerCase();
        const auto at = head.indexOf ("content-length:");
        // The offset 15 skips past "content-length:"; without that header the body counts as
        // empty.
        return at < 0 ? 0 : static_cast<size_t> (head.substring (at + 15).getLargeIntValue());
    }

    void handle (LoopbackSocket connection)
    {
        std::string firstLine;

        if (! readRequest (connection, firstLine))
            return;

        Behaviour how;
        std::string body;

        {
            // Copied under the lock so a test can change the behaviour while this reply is being
            // sent.
            const std::lock_guard<std::mutex> scoped (lock);
            lastRequestLine = firstLine;
            how = behaviour;
            body = replyBody;
        }

        // Counted only for requests read whole, before any reply goes out.
        ++requests;

        if (how == Behaviour::stall)
        {
            // Kept so the connection stays open without an answer.
            stalled.push_back (std::move (connection));
            return;
        }

        if (how == Behaviour::trickle)
        {
            connection.sendAll ("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nTransfer-Encoding: chunked\r\n\r\n");
            trickling.push_back (std::move (connection));
            return;
        }

        const auto head = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: " + std::to_string (body.size())
                        + "\r\nConnection: close\r\n\r\n";
        // For breakOff, the head still announces the whole body: a 10-byte body is announced as 10
        // and only 5 bytes are sent.
        connection.sendAll (head + (how == Behaviour::breakOff ? body.substr (0, body.size() / 2) : body));
        connection.finishSending();
    }

    LoopbackSocket listener;
    int port = 0;
    std::atomic<bool> stopping { false };
    std::atomic<int> requests { 0 };
    std::thread serving;
    std::vector<LoopbackSocket> stalled;
    std::vector<LoopbackSocket> trickling;
    std::atomic<int> trickled { 0 };

    std::mutex lock;
    Behaviour behaviour = Behaviour::answer;
    std::string replyBody;
    std::string lastRequestLine;
};

LocalHttpServer::LocalHttpServer() : impl (std::make_unique<Impl>()) {}
LocalHttpServer::~LocalHttpServer() = default;

juce::String LocalHttpServer::getAddress() const
{
    return getAddressOnHost ("127.0.0.1");
}

juce::String LocalHttpServer::getAddressOnHost (const juce::String& host) const
{
    return "http://" + host + ":" + juce::String (impl->port) + "/";
}

void LocalHttpServer::answerWith (const std::string& body)
{
    const std::lock_guard<std::mutex> scoped (impl->lock);
    impl->behaviour = Impl::Behaviour::answer;
    impl->replyBody = body;
}

void LocalHttpServer::stallForever()
{
    const std::lock_guard<std::mutex> scoped (impl->lock);
    impl->behaviour = Impl::Behaviour::stall;
}

void LocalHttpServer::breakOffWith (const std::string& body)
{
    const std::lock_guard<std::mutex> scoped (impl->lock);
    impl->behaviour = Impl::Behaviour::breakOff;
    impl->replyBody = body;
}

void LocalHttpServer::trickleForever()
{
    const std::lock_guard<std::mutex> scoped (impl->lock);
    impl->behaviour = Impl::Behaviour::trickle;
}

int LocalHttpServer::getRequestCount() const noexcept
{
    return impl->requests.load();
}

juce::String LocalHttpServer::getLastRequestLine() const
{
    const std::lock_guard<std::mutex> scoped (impl->lock);
    return juce::String (impl->lastRequestLine);
}

namespace
{
    // Polls every 5 ms against the millisecond counter until the count is reached or the deadline
    // has passed.
    bool waitUntilAtLeast (const std::atomic<int>& value, int count, int timeoutMs)
    {
        const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);

        while (value.load() < count)
        {
            if (juce::Time::getMillisecondCounter() > end)
                return false;

            juce::Thread::sleep (5);
        }

        return true;
    }
}

bool LocalHttpServer::waitForRequests (int count, int timeoutMs) const
{
    return waitUntilAtLeast (impl->requests, count, timeoutMs);
}

bool LocalHttpServer::waitForTrickledBytes (int count, int timeoutMs) const
{
    return waitUntilAtLeast (impl->trickled, count, timeoutMs);
}

} // namespace tarnwell::test
