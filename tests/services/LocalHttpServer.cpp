/*
 * A loopback HTTP server for tests that answers each path with a canned Response and records what
 * clients sent. The constructor listens on a port the system picks and starts the thread; run
 * accepts connections one after another and serves each on that same thread. setResponse,
 * getRequests and getConnectionCount share one lock with the server thread, so a test may change
 * responses or read the log while it runs. serve parses only the request line, then writes a head
 * shaped by the Response's flags and hands over to sendBody or sendEndlessHeaders. Static helpers
 * build test payloads: oversized heads, layered gzip of zeros and a port nothing listens on.
 */
#include "tests/services/LocalHttpServer.h"

#include "framework/core/ThreadStop.h"

#include <zlib.h>

#include <vector>

namespace quorin::test
{
namespace
{
// Every socket wait lasts at most this long, so the thread checks for a stop request this often.
constexpr int pollMs = 20;
// Both only end a connection whose client never goes, so that a stopped test does not hang: far
// beyond what a client on a loaded machine takes, and the streaming one beyond any request of the
// checker, so that the client ends a trickle, not the server.
constexpr int connectionLifetimeMs = 60000;
constexpr int streamingLifetimeMs = 120000;

// Only the words after the code; any status not listed here gets "Status".
juce::String reasonPhrase(int status)
{
    switch (status)
    {
        case 200:
            return "OK";
        case 302:
            return "Found";
        case 404:
            return "Not Found";
        default:
            return "Status";
    }
}

/** The bytes compressed again into one gzip member. */
juce::MemoryBlock gzipOnce(const juce::MemoryBlock& bytes)
{
    // MAX_WBITS + 16 makes zlib write a gzip header and trailer. The output buffer is deflateBound
    // plus slack, so a single Z_FINISH call ends the stream, and the block is then trimmed to
    // total_out.
    z_stream stream{};
    deflateInit2(&stream, 9, Z_DEFLATED, MAX_WBITS + 16, 9, Z_DEFAULT_STRATEGY);
    juce::MemoryBlock out(deflateBound(&stream, (uLong)bytes.getSize()) + 64);
    stream.next_in = static_cast<Bytef*>(const_cast<void*>(bytes.getData()));
    stream.avail_in = (uInt)bytes.getSize();
    stream.next_out = static_cast<Bytef*>(out.getData());
    stream.avail_out = (uInt)out.getSize();
    const auto result = deflate(&stream, Z_FINISH);
    jassert(result == Z_STREAM_END);
    juce::ignoreUnused(result);
    out.setSize(stream.total_out);
    deflateEnd(&stream);
    return out;
}
} // namespace

// Port 0 lets the system choose a free port. If listening fails, the thread never starts and no
// connection is served.
LocalHttpServer::LocalHttpServer() : juce::Thread("Local HTTP server")
{
    if (listener.createListener(0, "127.0.0.1"))
        startThread();
}

// The thread is stopped before the listener it polls is closed.
LocalHttpServer::~LocalHttpServer()
{
    // Every wait of the server is a short poll or sleep: told to stop, it ends by itself.
    quorin::ThreadStop::stopAndWait(*this);
    listener.close();
}

// A later call for the same path replaces the earlier response; the lock guards against the server
// thread reading the map meanwhile.
void LocalHttpServer::setResponse(const juce::String& path, const Response& response)
{
    const juce::ScopedLock sl(lock);
    responses[path] = response;
}

juce::URL LocalHttpServer::getUrl(const juce::String& path) const
{
    return juce::URL("http://127.0.0.1:" + juce::String(listener.getBoundPort()) + path);
}

juce::StringArray LocalHttpServer::getRequests() const
{
    const juce::ScopedLock sl(lock);
    return requests;
}

int LocalHttpServer::getConnectionCount() const
{
    const juce::ScopedLock sl(lock);
    return connections;
}

// Binds a system-chosen port and closes it again, so nothing listens there right afterwards,
// though another process may take it later.
int LocalHttpServer::findClosedPort()
{
    juce::StreamingSocket probe;
    probe.createListener(0, "127.0.0.1");
    const auto port = probe.getBoundPort();
    probe.close();
    return port;
}

// Adds "x0:", "x1:" and so on, counting each with its CRLF, until the total reaches bytes; 10
// bytes gives "x0:" and "x1:" (5 + 5). The total may pass bytes by at most one line.
juce::StringArray LocalHttpServer::distinctHeaderLines(size_t bytes)
{
    juce::StringArray lines;
    for (size_t taken = 0; taken < bytes;)
    {
        lines.add("x" + juce::String(lines.size()) + ":");
        taken += (size_t)lines[lines.size() - 1].length() + 2;
    }
    return lines;
}

// The gzip stream is assembled by hand from repeated copies of one raw-deflated block, so its size
// grows with mebibytes while only one MiB is ever compressed. With layers above 1, the result is
// gzipped again, once for each further layer.
std::shared_ptr<const juce::MemoryBlock> LocalHttpServer::gzipOfZeros(int mebibytes, int layers)
{
    // One MiB of zeros deflated and fully flushed refers to nothing before it, so repeating its
    // bytes makes a valid stream of any length.
    constexpr uInt mebibyte = 1 << 20;
    const std::vector<Bytef> zeros(mebibyte, 0);
    z_stream stream{};
    deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    std::vector<Bytef> block(deflateBound(&stream, mebibyte) + 64);
    stream.next_in = const_cast<Bytef*>(zeros.data());
    stream.avail_in = mebibyte;
    stream.next_out = block.data();
    stream.avail_out = (uInt)block.size();
    deflate(&stream, Z_FULL_FLUSH);
    jassert(stream.avail_in == 0 && stream.avail_out > 0);
    block.resize(block.size() - stream.avail_out);
    deflateEnd(&stream);

    const unsigned char header[] = {0x1f, 0x8b, 8, 0, 0, 0, 0, 0, 0, 3};
    const unsigned char lastEmptyBlock[] = {0x03, 0x00};
    // Sized once: a block appended at a time reallocates the whole stream each time, which under a
    // sanitizer's allocator copies gigabytes and took most of a test's time.
    juce::MemoryOutputStream gzipStream(sizeof(header) + (size_t)mebibytes * block.size() + 16);
    gzipStream.write(header, sizeof(header));
    // The CRC of one MiB is computed once and merged per repetition with crc32_combine, instead of
    // hashing the whole expanded length.
    const auto blockCrc = crc32(0, zeros.data(), mebibyte);
    auto crc = crc32(0, nullptr, 0);
    for (int i = 0; i < mebibytes; ++i)
    {
        gzipStream.write(block.data(), block.size());
        crc = crc32_combine(crc, blockCrc, mebibyte);
    }
    gzipStream.write(lastEmptyBlock, sizeof(lastEmptyBlock));
    gzipStream.writeInt((int)crc); // little-endian, as gzip's trailer is
    // gzip's size field holds the length modulo 2^32, so 4096 MiB is written as 0.
    gzipStream.writeInt((int)(juce::uint32)((juce::uint64)mebibytes * mebibyte));
    auto gzip = gzipStream.getMemoryBlock();

    for (int layer = 1; layer < layers; ++layer)
        gzip = gzipOnce(gzip);
    return std::make_shared<const juce::MemoryBlock>(std::move(gzip));
}

// Returns a copy taken under the lock; an unregistered path gets 404 with "Not found".
LocalHttpServer::Response LocalHttpServer::responseFor(const juce::String& path) const
{
    const juce::ScopedLock sl(lock);
    const auto found = responses.find(path);
    if (found != responses.end())
        return found->second;
    return {404, "Not found", {}, false};
}

// The short readiness poll keeps the exit check running. The count rises before serving, so a test
// sees a connection even if it is never answered.
void LocalHttpServer::run()
{
    while (!threadShouldExit())
    {
        if (listener.waitUntilReady(true, pollMs) != 1)
            continue;
        if (std::unique_ptr<juce::StreamingSocket> connection{listener.waitForNextConnection()})
        {
            {
                const juce::ScopedLock sl(lock);
                ++connections;
            }
            serve(*connection);
        }
    }
}

// Reads until the blank line ending the head, the deadline or a stop; any request body is ignored.
// A connection opening with a TLS handshake is logged as "TLS handshake" and dropped unanswered.
void LocalHttpServer::serve(juce::StreamingSocket& connection)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32)connectionLifetimeMs;
    const auto timeLeft = [&]
    { return !threadShouldExit() && juce::Time::getMillisecondCounter() < deadline; };
    char buffer[1024];

    juce::String head;
    while (!head.contains("\r\n\r\n") && timeLeft())
    {
        if (connection.waitUntilReady(true, pollMs) != 1)
            continue;
        const auto bytes = connection.read(buffer, (int)sizeof(buffer), false);
        if (bytes <= 0)
            return;
        if (head.isEmpty() && buffer[0] == 0x16)
        {
            const juce::ScopedLock sl(lock);
            requests.add("TLS handshake");
            return;
        }
        head += juce::String::fromUTF8(buffer, bytes);
    }

    // The looked-up path is the text between the first two spaces of the request line: "GET /a?b
    // HTTP/1.1" gives "/a?b", query included.
    const auto requestLine = head.upToFirstOccurrenceOf("\r\n", false, false);
    {
        const juce::ScopedLock sl(lock);
        requests.add(requestLine);
    }

    const auto response = responseFor(
        requestLine.fromFirstOccurrenceOf(" ", false, false).upToFirstOccurrenceOf(" ", false, false));
    // Reads and discards until the client closes, the socket errs or the deadline passes, sending
    // nothing.
    if (response.neverAnswer)
    {
        // Hold the connection until the client gives up.
        while (timeLeft())
        {
            const auto ready = connection.waitUntilReady(true, pollMs);
            if (ready < 0 || (ready == 1 && connection.read(buffer, (int)sizeof(buffer), false) <= 0))
                return;
        }
        return;
    }

    const auto body = response.body.toStdString();
    juce::String reply;
    reply << "HTTP/1.1 " << response.status << " " << reasonPhrase(response.status) << "\r\n";
    for (const auto& header : response.headers)
        reply << header << "\r\n";
    reply << "Content-Type: text/plain; charset=utf-8\r\n"
          << "Connection: close\r\n";
    // Chunked, endless and unknown-length replies carry no Content-Length, so the client reads
    // until the close. Otherwise it is the prebuilt bytes' size, or body length times repeat:
    // "abc" repeated 4 times gives 12.
    if (response.chunked)
        reply << "Transfer-Encoding: chunked\r\n";
    else if (!response.endless && !response.lengthUnknown)
        reply << "Content-Length: "
              << (response.bytes != nullptr ? (juce::int64)response.bytes->getSize()
                                            : (juce::int64)body.size() * response.repeat)
              << "\r\n";
    if (response.location.isNotEmpty())
        reply << "Location: " << response.location << "\r\n";
    // The head is never ended with a blank line; header lines keep coming instead.
    if (response.endlessHeaders)
    {
        const auto text = reply.toStdString();
        if (send(connection, text.data(), (int)text.size()))
            sendEndlessHeaders(connection, response.bytesPerSecond);
        return;
    }
    // Pads the head so that, with the closing CRLF, it is exactly headBytes long: a 100-character
    // head and headBytes 200 give 89 x's (100 + 7 + 89 + 2 + 2).
    if (response.headBytes > 0)
    {
        const juce::String padHeader = "X-Pad: \r\n";
        const auto pad = response.headBytes - reply.length() - padHeader.length() - 2;
        jassert(pad >= 0);
        reply << "X-Pad: " << juce::String::repeatedString("x", pad) << "\r\n";
    }
    reply << "\r\n";
    const auto text = reply.toStdString();
    if (send(connection, text.data(), (int)text.size()))
        sendBody(connection, response);
}

// Each line is lineBytes long ("X-More: " plus lineBytes - 10 x's plus CRLF). Rate 0 sends
// 1010-byte lines back to back; rate 50 sends 12-byte lines every 100 ms. It stops on a failed
// write, a stop request or the deadline.
void LocalHttpServer::sendEndlessHeaders(juce::StreamingSocket& connection, int bytesPerSecond)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32)streamingLifetimeMs;
    // A trickle sends a line of a tenth of its rate every 100 ms.
    const auto lineBytes = bytesPerSecond > 0 ? juce::jmax(12, bytesPerSecond / 10) : 1010;
    const std::string line = "X-More: " + std::string((size_t)lineBytes - 10, 'x') + "\r\n";
    while (!threadShouldExit() && juce::Time::getMillisecondCounter() < deadline)
    {
        if (!send(connection, line.data(), (int)line.size()))
            return; // the client has gone
        if (bytesPerSecond > 0)
            juce::Thread::sleep(100);
    }
}

// Partial writes still add to bytesSent; success means the whole count went out.
bool LocalHttpServer::send(juce::StreamingSocket& connection, const char* data, int count)
{
    const auto written = connection.write(data, count);
    if (written > 0)
        bytesSent += written;
    return written == count;
}

// Prebuilt bytes go out in writes of up to 64 KiB, unpaced; the string body below may be chunked,
// cut, repeated or trickled.
void LocalHttpServer::sendBody(juce::StreamingSocket& connection, const Response& response)
{
    if (response.bytes != nullptr)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32)streamingLifetimeMs;
        const auto* data = static_cast<const char*>(response.bytes->getData());
        for (size_t offset = 0; offset < response.bytes->getSize();)
        {
            if (threadShouldExit() || juce::Time::getMillisecondCounter() >= deadline)
                return;
            const auto count = (int)juce::jmin((size_t)65536, response.bytes->getSize() - offset);
            if (!send(connection, data + offset, count))
                return; // the client has gone
            offset += (size_t)count;
        }
        return;
    }

    auto body = response.body.toStdString();
    // Splits into 4096-byte chunks with hex sizes and a closing zero chunk: 5000 bytes give chunks
    // of 1000 and 388 (hex).
    if (response.chunked)
    {
        std::string chunks;
        for (size_t offset = 0; offset < body.size(); offset += 4096)
        {
            const auto piece = body.substr(offset, 4096);
            chunks += juce::String::toHexString((int)piece.size()).toStdString() + "\r\n" + piece + "\r\n";
        }
        body = chunks + "0\r\n\r\n";
    }
    // The cut applies to the bytes on the wire, chunk framing included, so a reply can end
    // mid-body or mid-chunk.
    if (response.bytesSent >= 0)
        body.resize(juce::jmin(body.size(), (size_t)response.bytesSent));
    if (body.empty())
        return;
    const bool streaming = response.endless || response.bytesPerSecond > 0 || response.repeat > 1;
    const auto deadline = juce::Time::getMillisecondCounter() +
                          (juce::uint32)(streaming ? streamingLifetimeMs : connectionLifetimeMs);
    const auto timeLeft = [&]
    { return !threadShouldExit() && juce::Time::getMillisecondCounter() < deadline; };

    // A trickle sends a tenth of its rate every 100 ms, at least a byte.
    const int piece =
        response.bytesPerSecond > 0 ? juce::jmax(1, response.bytesPerSecond / 10) : (int)body.size();
    size_t offset = 0;
    // A chunked body already holds its terminator, so it is sent once. Each loop sends one piece;
    // offset wraps to 0 after each whole body and counts a repetition, and rate 1000 sends 100
    // bytes every 100 ms until the repeats, the client or the deadline run out.
    const int repeat = response.chunked ? 1 : response.repeat;
    for (int sent = 0; (response.endless || sent < repeat) && timeLeft();)
    {
        const auto count = (int)juce::jmin((size_t)piece, body.size() - offset);
        if (!send(connection, body.data() + offset, count))
            return; // the client has gone
        offset += (size_t)count;
        if (offset == body.size())
        {
            offset = 0;
            ++sent;
        }
        if (response.bytesPerSecond > 0)
            juce::Thread::sleep(100);
    }
}
} // namespace quorin::test
