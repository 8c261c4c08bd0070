#include "tests/services/LocalHttpServer.h"

namespace quorin::test
{
namespace
{
constexpr int pollMs = 20;
constexpr int connectionLifetimeMs = 10000;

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
            serve(*connection);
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
          << "Content-Length: " << (int)body.size() << "\r\n"
          << "Connection: close\r\n";
    if (response.location.isNotEmpty())
        reply << "Location: " << response.location << "\r\n";
    reply << "\r\n";
    const auto text = reply.toStdString() + body;
    connection.write(text.data(), (int)text.size());
}
} // namespace quorin::test
