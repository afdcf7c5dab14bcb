// Event-driven HTTP(S) on Beast/Asio: a few I/O threads hold every connection; a handler that would block runs
// on a separate pool of worker threads, so a slow storage call never stalls a connection's reads or another
// client.
//
//   HttpTransport transport(limits, handler);
//   const int port = transport.start("127.0.0.1", 0, tls);   // listening, serving on background threads
//   ...
//   transport.stop(std::chrono::seconds(10));                 // drain: every accepted request is answered
//
// A connection waits for its next request at most `idleMs`; once its first byte is in, the whole request head
// must arrive within `headMs` (a client trickling one byte a second is dropped, not served). Heads beyond
// `headBytes` or `maxHeaders` fields are refused (414/431) without being read whole.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace boost::asio {
class io_context;
}

namespace dh::server {

struct HttpLimits {
    int ioThreads = 2;            // threads that read and write the sockets
    int workerThreads = 64;       // threads that run the handler (storage calls block here)
    int idleMs = 30'000;          // a kept-alive connection with no request in that long is closed
    int headMs = 10'000;          // from a request's first byte to its complete head
    int writeMs = 10'000;         // an answer the client does not take in that long ends the connection
    int headBytes = 8 * 1024;     // request line and header fields together
    int maxHeaders = 64;          // header fields
    int maxConnections = 16'000;  // beyond this, new connections are closed at once
};

struct HttpRequest {
    std::string target;         // path and query as sent
    std::string remoteAddress;  // the peer's IP address
    std::string realIp;         // the X-Real-IP header, empty without one (trust it only from a known proxy)
};

struct HttpReply {
    int status = 200;
    std::string body;
    const char* contentType = "text/plain; charset=utf-8";
};

// What the transport refused or dropped by itself, for the operator's figures.
struct TransportCounts {
    std::atomic<std::int64_t> open{0};            // connections open now
    std::atomic<std::int64_t> accepted{0};
    std::atomic<std::int64_t> idleClosed{0};      // idle past idleMs
    std::atomic<std::int64_t> slowDropped{0};     // head or answer not through in time
    std::atomic<std::int64_t> refusedHeads{0};    // 400, 405, 414, 431 without calling the handler
    std::atomic<std::int64_t> overCapacity{0};    // closed at accept: maxConnections reached
    std::atomic<std::int64_t> inFlight{0};        // requests handed to the handler, not yet answered
    std::atomic<std::int64_t> answersOwed{0};     // answers a handler took to give later, not given yet
};

// Hands the answer of a request to its connection, from any thread, exactly once.
using HttpAnswer = std::function<void(HttpReply)>;

// Called for every well-formed GET, first on the connection's I/O thread with `later` set. There it either
// answers at once when it can do so without waiting (no storage write, no network round trip); or moves
// `*later` out, returns nothing and calls it once the answer is known, from any thread, without blocking the
// I/O thread meanwhile; or returns nothing and leaves `*later` alone: then it is called again on a worker
// thread with `later` null, where it must answer and may block.
using HttpHandler = std::function<std::optional<HttpReply>(const HttpRequest&, HttpAnswer* later)>;

struct TlsFiles {
    std::string certFile;  // both empty: plain HTTP
    std::string keyFile;
};

class HttpTransport {
public:
    HttpTransport(HttpLimits limits, HttpHandler handler);
    ~HttpTransport();  // stops with no grace
    HttpTransport(const HttpTransport&) = delete;
    HttpTransport& operator=(const HttpTransport&) = delete;

    // Binds host:port (0 = any free port) and serves. Returns the bound port. Throws std::runtime_error when
    // the address cannot be bound or the TLS files cannot be used.
    int start(const std::string& host, int port, const TlsFiles& tls);
    // Stops accepting, closes idle connections at once, answers the requests already begun (with
    // "Connection: close") for at most `grace`, then closes what is left and joins the threads. Idempotent.
    void stop(std::chrono::milliseconds grace = std::chrono::milliseconds(10'000));
    // While draining: new connections are refused and answers close their connection.
    bool draining() const;

    bool running() const;
    int port() const;
    const TransportCounts& counts() const;
    // The event loop of the calling I/O thread (of any transport), null on every other thread: for a handler
    // that waits on sockets of its own without blocking the loop.
    static boost::asio::io_context* currentLoop();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace dh::server
