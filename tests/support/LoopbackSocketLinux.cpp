/*
 * Implements the loopback socket over POSIX calls, with the handle as a file descriptor where -1,
 * the value the failing calls yield, is the invalid one.
 */
#include "support/LoopbackSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <utility>

namespace tarnwell::test
{

LoopbackSocket LoopbackSocket::listenOnFreePort()
{
    LoopbackSocket listener (socket (AF_INET, SOCK_STREAM, 0));
    const int yes = 1;

    // Returning the empty object lets listener's destructor close the descriptor already made.
    if (! listener.isValid() || setsockopt ((int) listener.handle, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof (yes)) != 0)
        return {};

    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    address.sin_port = 0;   // any free port

    // Binding to port 0 lets the system pick the port, which port() reads back through
    // getsockname.
    if (bind ((int) listener.handle, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0
        || listen ((int) listener.handle, 16) != 0)
        return {};

    return listener;
}

LoopbackSocket::~LoopbackSocket()
{
    if (isValid())
        close ((int) handle);
}

int LoopbackSocket::port() const
{
    sockaddr_in address {};
    socklen_t length = sizeof (address);
    return getsockname ((int) handle, reinterpret_cast<sockaddr*> (&address), &length) == 0 ? ntohs (address.sin_port) : 0;
}

bool LoopbackSocket::waitUntilReadable (int timeoutMs) const
{
    pollfd waiting { (int) handle, POLLIN, 0 };
    // A timeout, an error and a wait with nothing ready all give false.
    return poll (&waiting, 1, timeoutMs) > 0;
}

LoopbackSocket LoopbackSocket::accept() const
{
    // accept returns -1 on failure, which is the invalid handle itself.
    return LoopbackSocket (::accept ((int) handle, nullptr, nullptr));
}

long LoopbackSocket::receive (char* buffer, size_t size) const
{
    return (long) recv ((int) handle, buffer, size, 0);
}

void LoopbackSocket::sendAll (const std::string& bytes) const
{
    for (size_t sent = 0; sent < bytes.size();)
    {
        // No SIGPIPE when the peer has gone.
        const auto count = send ((int) handle, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);

        if (count <= 0)
            return;

        sent += static_cast<size_t> (count);
    }
}

void LoopbackSocket::finishSending() const
{
    // Only the sending half is closed, so the peer reads the end of the stream while this side can
    // still receive.
    shutdown ((int) handle, SHUT_WR);
}

} // namespace tarnwell::test
