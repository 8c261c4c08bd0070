#include "tests/services/LocalHttpServer.h"

namespace quorin::test
{
namespace
{
constexpr int pollMs = 20;
constexpr int connectionLifetimeMs = 10000;
// Longer than any request of the checker may take, so that the client ends a trickle, not the server.
constexpr int streamingLifetimeMs = 30000;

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
} // namespace

LocalHttpServer::LocalHttpServer() : juce::Thread("Local HTTP server")
{
    if (listener.createListener(0, "127.0.0.1"))
        startThread();
}

LocalHttpServer::~LocalHttpServer()
{
    stopThread(5000);
    listener.close();
}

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

int LocalHttpServer::findClosedPort()
{
    juce::StreamingSocket probe;
    probe.createListener(0, "127.0.0.1");
    const auto port = probe.getBoundPort();
    probe.close();
    return port;
}

LocalHttpServer::Response LocalHttpServer::responseFor(const juce::String& path) const
{
    const juce::ScopedLock sl(lock);
    const auto found = responses.find(path);
    if (found != responses.end())
        return found->second;
    return {404, "Not found", {}, false};
}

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

    const auto requestLine = head.upToFirstOccurrenceOf("\r\n", false, false);
    {
        const juce::ScopedLock sl(lock);
        requests.add(requestLine);
    }

    const auto response = responseFor(
        requestLine.fromFirstOccurrenceOf(" ", false, false).upToFirstOccurrenceOf(" ", false, false));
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
    reply << "HTTP/1.1 " << response.status << " " << reasonPhrase(response.status) << "\r\n"
          << "Content-Type: text/plain; charset=utf-8\r\n"
          << "Connection: close\r\n";
    if (!response.endless)
        reply << "Content-Length: " << (juce::int64)body.size() * response.repeat << "\r\n";
    if (response.location.isNotEmpty())
        reply << "Location: " << response.location << "\r\n";
    reply << "\r\n";
    const auto text = reply.toStdString();
    if (connection.write(text.data(), (int)text.size()) == (int)text.size())
        sendBody(connection, response);
}

void LocalHttpServer::sendBody(juce::StreamingSocket& connection, const Response& response)
{
    const auto body = response.body.toStdString();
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
    for (int sent = 0; (response.endless || sent < response.repeat) && timeLeft();)
    {
        const auto count = (int)juce::jmin((size_t)piece, body.size() - offset);
        if (connection.write(body.data() + offset, count) != count)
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
