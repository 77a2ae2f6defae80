#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace tarnwell::test
{

/** A TCP socket on 127.0.0.1, as the tests' local servers use one: closed when the object goes.
    Each system has its own source file. */
class LoopbackSocket
{
public:
    /** A socket listening on a free port; invalid when none could be made. */
    static LoopbackSocket listenOnFreePort();

    LoopbackSocket() = default;
    ~LoopbackSocket();
    LoopbackSocket (LoopbackSocket&& other) noexcept : handle (std::exchange (other.handle, invalid)) {}

    LoopbackSocket& operator= (LoopbackSocket&& other) noexcept
    {
        std::swap (handle, other.handle);
        return *this;
    }

    bool isValid() const noexcept { return handle != invalid; }
    /** The local port. */
    int port() const;

    /** Waits until there is something to read (or a connection to accept); false when the
        time ran out. */
    bool waitUntilReadable (int timeoutMs) const;
    /** The next connection of a listening socket; invalid on an error. */
    LoopbackSocket accept() const;
    /** The bytes read: 0 at the end of the stream, negative on an error. */
    long receive (char* buffer, size_t size) const;
    /** Sends all of it, or as much as the peer takes before it goes. */
    void sendAll (const std::string& bytes) const;
    /** Tells the peer that nothing more comes. */
    void finishSending() const;

    LoopbackSocket (const LoopbackSocket&) = delete;
    LoopbackSocket& operator= (const LoopbackSocket&) = delete;

private:
    static constexpr std::intptr_t invalid = -1;
    explicit LoopbackSocket (std::intptr_t system) : handle (system) {}

    std::intptr_t handle = invalid;
};

} // namespace tarnwell::test
