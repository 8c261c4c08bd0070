#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <map>
#include <memory>

namespace quorin::test
{
/** A small HTTP server on 127.0.0.1 for tests: answers each path with a set response (404 for
    any other path), one connection at a time, and records the request lines it receives. */
class LocalHttpServer : private juce::Thread
{
public:
    struct Response
    {
        int status = 200;
        juce::String body{};
        juce::String location{};     // sent as a redirect target when not empty
        bool neverAnswer = false;    // keep the connection open without a reply
        int repeat = 1;              // the body is sent this many times, the length announced
        bool endless = false;        // the body is sent over and over, no length announced
        int bytesPerSecond = 0;      // when above 0, the body trickles out at this rate
        juce::StringArray headers{}; // extra header lines, sent first after the status line
        std::shared_ptr<const juce::MemoryBlock> bytes{}; // sent once in place of the body
        bool lengthUnknown = false;  // no length announced: closing the connection ends the body
        bool chunked = false;        // the body goes out in chunks of 4096 bytes, no length announced
        bool endlessHeaders = false; // header lines that never end, trickling at bytesPerSecond
        int headBytes = 0;           // when above 0, an X-Pad header brings the head to exactly this size
        int bytesSent = -1;          // when 0 or more, only this many bytes of the body (chunk heads
                                     // included) go out, the head unchanged, before the connection closes
    };

    LocalHttpServer();
    ~LocalHttpServer() override;

    void setResponse(const juce::String& path, const Response& response);

    /** The address of a path on this server, e.g. "http://127.0.0.1:40000/a/b". */
    juce::URL getUrl(const juce::String& path) const;

    /** The request lines received so far, e.g. "GET /a/b HTTP/1.1"; a connection that opens
        with a TLS handshake is recorded as "TLS handshake". */
    juce::StringArray getRequests() const;

    /** The connections accepted so far, whatever they sent. */
    int getConnectionCount() const;

    /** The bytes of replies (heads and bodies) written so far: a reply has begun once above 0. */
    juce::int64 getBytesSent() const { return bytesSent.load(); }

    /** A loopback port on which nothing listens, so a connection to it is refused. */
    static int findClosedPort();

    /** A gzip stream of the given number of MiB of zeros, compressed again layers - 1 times; made
        without ever holding the decoded bytes (4096 MiB take 4 MB in one layer, 4 kB in two). */
    static std::shared_ptr<const juce::MemoryBlock> gzipOfZeros(int mebibytes, int layers);

    /** Header lines of distinct names and no value ("x0:", "x1:", ...) taking about that many bytes. */
    static juce::StringArray distinctHeaderLines(size_t bytes);

private:
    void run() override;
    void serve(juce::StreamingSocket& connection);
    void sendBody(juce::StreamingSocket& connection, const Response& response);
    /** Writes the bytes and counts those written; false when not all went out (the client has gone). */
    bool send(juce::StreamingSocket& connection, const char* data, int count);
    void sendEndlessHeaders(juce::StreamingSocket& connection, int bytesPerSecond);
    Response responseFor(const juce::String& path) const;

    juce::StreamingSocket listener;
    juce::CriticalSection lock;
    std::map<juce::String, Response> responses;
    juce::StringArray requests;
    int connections = 0;
    std::atomic<juce::int64> bytesSent{0};
};
} // namespace quorin::test
