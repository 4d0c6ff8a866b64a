#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <map>

namespace vlm::test
{
/** Serves fixed bodies by path over HTTP on a local port, one connection at
    a time, so downloads can be tested without a network. A path can be given
    its own status code. While answers are held, a request gets no answer
    (as from a server that never replies) until they are released. */
class LocalHttpServer : private juce::Thread
{
public:
    explicit LocalHttpServer(std::map<juce::String, juce::MemoryBlock> bodiesByPath = {})
        : juce::Thread("VLM test HTTP server"), bodies(std::move(bodiesByPath))
    {
        listener.createListener(0, "127.0.0.1");
        startThread();
    }

    ~LocalHttpServer() override
    {
        releaseAnswers();
        signalThreadShouldExit();
        listener.close();
        stopThread(4000);
    }

    void holdAnswers() { held = true; }

    void releaseAnswers()
    {
        held = false;
        released.signal();
    }

    /** Replaces the body of a path and answers it with the given status. */
    void serve(const juce::String& path, const juce::MemoryBlock& body, int status = 200)
    {
        const juce::ScopedLock sl(lock);
        bodies[path] = body;
        statuses[path] = status;
    }

    void serve(const juce::String& path, const juce::String& body, int status = 200)
    {
        serve(path, juce::MemoryBlock(body.toRawUTF8(), body.getNumBytesAsUTF8()), status);
    }

    /** How many requests have been read so far. */
    int requestCount() const { return requests.load(); }

    /** Sends the bodies at about so many bytes a second, as a slow link
        does; 0 (the default) sends them at once. */
    void setBytesPerSecond(int rate) { bytesPerSecond = rate; }

    /** The bytes of bodies sent so far. */
    juce::int64 bodyBytesSent() const { return bodyBytes.load(); }

    /** How many answers the client stopped taking before their end. */
    int abandonedAnswers() const { return abandoned.load(); }

    juce::URL urlFor(const juce::String& path) const
    {
        return juce::URL("http://127.0.0.1:" + juce::String(listener.getBoundPort()) + path);
    }

private:
    void run() override
    {
        while (!threadShouldExit())
        {
            std::unique_ptr<juce::StreamingSocket> connection(listener.waitForNextConnection());

            if (connection != nullptr)
                answer(*connection);
        }
    }

    void answer(juce::StreamingSocket& connection)
    {
        juce::String request;
        char byte = 0;

        while (!request.endsWith("\r\n\r\n") && connection.read(&byte, 1, true) == 1)
            request += juce::String::charToString((juce::juce_wchar)(juce::uint8)byte);

        ++requests;

        while (held && !threadShouldExit())
            released.wait(20);

        const auto path =
            request.fromFirstOccurrenceOf(" ", false, false).upToFirstOccurrenceOf(" ", false, false);
        juce::String status = "404 Not Found";
        juce::MemoryBlock body;
        {
            const juce::ScopedLock sl(lock);
            const auto found = bodies.find(path);
            if (found != bodies.end())
            {
                // (Assigning an empty block passes a null pointer to memcpy.)
                if (found->second.getSize() > 0)
                    body = found->second;
                const auto code = statuses.count(path) != 0 ? statuses[path] : 200;
                status = juce::String(code) + (code == 200 ? " OK" : " Status");
            }
        }

        const auto header = juce::String("HTTP/1.0 ") + status +
                            "\r\nContent-Length: " + juce::String(body.getSize()) +
                            "\r\nConnection: close\r\n\r\n";
        writeAll(connection, header.toRawUTF8(), header.getNumBytesAsUTF8());
        if (!sendBody(connection, body))
            ++abandoned;
    }

    /** False when the client went before the whole body was sent. */
    bool sendBody(juce::StreamingSocket& connection, const juce::MemoryBlock& body)
    {
        const int rate = bytesPerSecond.load();
        const auto piece = rate > 0 ? (size_t)juce::jmax(1, rate / 20) : body.getSize();

        for (size_t at = 0; at < body.getSize() && !threadShouldExit(); at += piece)
        {
            const auto size = juce::jmin(piece, body.getSize() - at);

            if (!writeAll(connection, static_cast<const char*>(body.getData()) + at, size))
                return false;

            bodyBytes += (juce::int64)size;

            if (rate > 0)
                wait(50);
        }

        return true;
    }

    static bool writeAll(juce::StreamingSocket& connection, const void* data, size_t size)
    {
        auto* bytes = static_cast<const char*>(data);

        while (size > 0)
        {
            const int sent = connection.write(bytes, (int)size);

            if (sent <= 0)
                return false;

            bytes += sent;
            size -= (size_t)sent;
        }

        return true;
    }

    juce::StreamingSocket listener;
    juce::CriticalSection lock;
    std::map<juce::String, juce::MemoryBlock> bodies;
    std::map<juce::String, int> statuses;
    std::atomic<bool> held{false};
    std::atomic<int> requests{0};
    std::atomic<int> bytesPerSecond{0};
    std::atomic<juce::int64> bodyBytes{0};
    std::atomic<int> abandoned{0};
    juce::WaitableEvent released;
};
} // namespace vlm::test
