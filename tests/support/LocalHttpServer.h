#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>
#include <string>

namespace tarnwell::test
{

/** A small HTTP server on 127.0.0.1 at a free port, standing in for a web service. It answers
    every request the same way, as set last: with a body, by never answering, by breaking off in
    the middle of its reply, or with a reply that never ends. It counts the requests it has read.

    The sockets are the system's (LoopbackSocket). */
class LocalHttpServer
{
public:
    LocalHttpServer();
    ~LocalHttpServer();

    /** "http://127.0.0.1:<port>/" */
    juce::String getAddress() const;
    /** The same port under another host name: "http://<host>:<port>/". */
    juce::String getAddressOnHost (const juce::String& host) const;

    /** Answers "200 OK" with this body, exactly as given, and closes the connection. */
    void answerWith (const std::string& body);
    /** Reads the request and then says nothing, keeping the connection open until the server ends. */
    void stallForever();
    /** Announces this body's length, sends its first half and closes the connection. */
    void breakOffWith (const std::string& body);
    /** Answers "200 OK" with a chunked body that never ends: a chunk of 16 bytes every 20 ms or
        so, until the client goes or the server ends. */
    void trickleForever();

    int getRequestCount() const noexcept;
    /** The first line of the last request read, such as "POST /news/x.vln HTTP/1.1". */
    juce::String getLastRequestLine() const;
    /** Waits until at least this many requests have been read; false when the time ran out. */
    bool waitForRequests (int count, int timeoutMs) const;
    /** Waits until at least this many bytes of never-ending replies have been sent. */
    bool waitForTrickledBytes (int count, int timeoutMs) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace tarnwell::test
