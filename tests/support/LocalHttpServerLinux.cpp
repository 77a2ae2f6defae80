/*
 * Runs a one-thread HTTP server on a free loopback port for tests. The constructor binds and
 * listens, then starts a thread that accepts connections one at a time, reads each request whole
 * and answers it by the current behaviour. The test side sets that behaviour and the reply body,
 * and reads the last request line, under the shared mutex. It polls the request count, which is
 * atomic.
 */
#include "support/LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>
#include <thread>
#include <vector>

namespace tarnwell::test
{

struct LocalHttpServer::Impl
{
    // answer sends the whole body; stall keeps the connection open with no reply; breakOff sends
    // half the body and closes.
    enum class Behaviour { answer, stall, breakOff };

    Impl()
    {
        listener = socket (AF_INET, SOCK_STREAM, 0);
        const int yes = 1;
        setsockopt (listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof (yes));

        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
        address.sin_port = 0;   // any free port

        // On any failure the constructor returns with port 0 and no thread, so the server never
        // accepts anything.
        if (listener < 0 || bind (listener, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0
            || listen (listener, 16) != 0)
            return;

        socklen_t length = sizeof (address);
        getsockname (listener, reinterpret_cast<sockaddr*> (&address), &length);
        port = ntohs (address.sin_port);
        serving = std::thread ([this] { serve(); });
    }

    ~Impl()
    {
        // The thread checks this flag at least every 20 ms in serve and before each wait in
        // readRequest, so the join below returns soon. The stalled sockets are closed only after
        // the join, since that thread is the one that adds to them.
        stopping = true;

        if (serving.joinable())
            serving.join();

        for (auto fd : stalled)
            close (fd);

        if (listener >= 0)
            close (listener);
    }

    void serve()
    {
        while (! stopping)
        {
            pollfd waiting { listener, POLLIN, 0 };

            if (poll (&waiting, 1, 20) <= 0)
                continue;

            const auto connection = accept (listener, nullptr, nullptr);

            if (connection >= 0)
                handle (connection);
        }
    }

    // Reads the head up to the blank line, then as many body bytes as it announces.
    bool readRequest (int connection, std::string& firstLine)
    {
        std::string received;
        size_t headEnd = std::string::npos;

        // Keeps reading until the blank line is found and the buffer holds the head, the four
        // separator bytes and the announced body. For example, a head ending at index 40 with
        // Content-Length 10 needs 54 bytes. bodyLength is only reached once headEnd is set.
        while (headEnd == std::string::npos || received.size() < headEnd + 4 + bodyLength (received, headEnd))
        {
            pollfd readable { connection, POLLIN, 0 };

            // Gives up on a client that is silent for 5 seconds, or when the server is stopping.
            if (stopping || poll (&readable, 1, 5000) <= 0)
                return false;

            char buffer[4096];
            const auto count = recv (connection, buffer, sizeof (buffer), 0);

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
        // Lowercasing makes the header name match in any case; a missing header counts as no body.
        const auto head = juce::String (received.substr (0, headEnd)).toLowerCase();
        const auto at = head.indexOf ("content-length:");
        return at < 0 ? 0 : static_cast<size_t> (head.substring (at + 15).getLargeIntValue());
    }

    static void sendAll (int connection, const std::string& bytes)
    {
        for (size_t sent = 0; sent < bytes.size();)
        {
            const auto count = send (connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);

            if (count <= 0)
                return;

            sent += static_cast<size_t> (count);
        }
    }

    void handle (int connection)
    {
        std::string firstLine;

        if (! readRequest (connection, firstLine))
        {
            close (connection);
            return;
        }

        Behaviour how;
        std::string body;

        {
            const std::lock_guard<std::mutex> scoped (lock);
            lastRequestLine = firstLine;
            how = behaviour;
            body = replyBody;
        }

        // Counted only after the request line is stored, so a test that sees the count reach n can
        // read that request's line.
        ++requests;

        if (how == Behaviour::stall)
        {
            stalled.push_back (connection);
            return;
        }

        const auto head = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: " + std::to_string (body.size())
                        + "\r\nConnection: close\r\n\r\n";
        // For breakOff, Content-Length still announces the full size: a 10-byte body is announced
        // as 10 with 5 sent, so the client sees the stream end early.
        sendAll (connection, head + (how == Behaviour::breakOff ? body.substr (0, body.size() / 2) : body));
        shutdown (connection, SHUT_WR);
        close (connection);
    }

    int listener = -1;
    int port = 0;
    std::atomic<bool> stopping { false };
    std::atomic<int> requests { 0 };
    std::thread serving;
    std::vector<int> stalled;

    std::mutex lock;
    Behaviour behaviour = Behaviour::answer;
    std::string replyBody;
    std::string lastRequestLine;
};

LocalHttpServer::LocalHttpServer() : impl (std::make_unique<Impl>()) {}
LocalHttpServer::~LocalHttpServer() = default;

juce::String LocalHttpServer::getAddress() const
{
    return "http://127.0.0.1:" + juce::String (impl->port) + "/";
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

int LocalHttpServer::getRequestCount() const noexcept
{
    return impl->requests.load();
}

juce::String LocalHttpServer::getLastRequestLine() const
{
    const std::lock_guard<std::mutex> scoped (impl->lock);
    return juce::String (impl->lastRequestLine);
}

bool LocalHttpServer::waitForRequests (int count, int timeoutMs) const
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);

    // Checks every 5 ms; true as soon as count requests have been read, false once the timeout has
    // passed.
    while (impl->requests.load() < count)
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;

        juce::Thread::sleep (5);
    }

    return true;
}

} // namespace tarnwell::test
