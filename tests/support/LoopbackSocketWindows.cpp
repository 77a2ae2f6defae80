/*
 * Implements the loopback socket over Winsock, keeping the SOCKET in the intptr_t handle and
 * converting it back for each call; listenOnFreePort starts Winsock on its first use.
 */
#include "support/LoopbackSocket.h"

#include "platform/WindowsHeaders.h"
#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <climits>
#include <utility>

namespace tarnwell::test
{

namespace
{
    SOCKET systemSocket (std::intptr_t handle)
    {
        return static_cast<SOCKET> (handle);
    }

    // Winsock is started once for the program and left running until it ends.
    bool winsockStarted()
    {
        // A function-local static runs the start once, even with several threads, and a failure is
        // remembered so later calls fail at once.
        static const bool started = []
        {
            WSADATA data {};
            return WSAStartup (MAKEWORD (2, 2), &data) == 0;
        }();

        return started;
    }
}

LoopbackSocket LoopbackSocket::listenOnFreePort()
{
    if (! winsockStarted())
        return {};

    const auto made = socket (AF_INET, SOCK_STREAM, IPPROTO_TCP);

    if (made == INVALID_SOCKET)
        return {};

    // Wrapped before bind so that an early return closes the socket in the destructor.
    LoopbackSocket listener (static_cast<std::intptr_t> (made));
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    address.sin_port = 0;   // any free port

    if (bind (made, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0 || listen (made, 16) != 0)
        return {};

    return listener;
}

LoopbackSocket::~LoopbackSocket()
{
    if (isValid())
        closesocket (systemSocket (handle));
}

int LoopbackSocket::port() const
{
    sockaddr_in address {};
    int length = sizeof (address);
    return getsockname (systemSocket (handle), reinterpret_cast<sockaddr*> (&address), &length) == 0 ? ntohs (address.sin_port) : 0;
}

bool LoopbackSocket::waitUntilReadable (int timeoutMs) const
{
    WSAPOLLFD waiting {};
    waiting.fd = systemSocket (handle);
    waiting.events = POLLRDNORM;
    return WSAPoll (&waiting, 1, timeoutMs) > 0;
}

LoopbackSocket LoopbackSocket::accept() const
{
    const auto connection = ::accept (systemSocket (handle), nullptr, nullptr);
    // INVALID_SOCKET is mapped to the default, invalid object.
    return connection != INVALID_SOCKET ? LoopbackSocket (static_cast<std::intptr_t> (connection)) : LoopbackSocket();
}

long LoopbackSocket::receive (char* buffer, size_t size) const
{
    // Winsock takes an int length, so a size above INT_MAX is clamped and the caller just gets a
    // shorter read.
    return recv (systemSocket (handle), buffer, (int) std::min<size_t> (size, INT_MAX), 0);
}

void LoopbackSocket::sendAll (const std::string& bytes) const
{
    for (size_t sent = 0; sent < bytes.size();)
    {
        // Each send is clamped the same way and the loop carries on with the rest; Winsock raises
        // no SIGPIPE, so no flag is passed.
        const auto count = send (systemSocket (handle), bytes.data() + sent, (int) std::min<size_t> (bytes.size() - sent, INT_MAX), 0);

        if (count <= 0)
            return;

        sent += static_cast<size_t> (count);
    }
}

void LoopbackSocket::finishSending() const
{
    // SD_SEND closes only the sending half, as SHUT_WR does.
    shutdown (systemSocket (handle), SD_SEND);
}

} // namespace tarnwell::test
