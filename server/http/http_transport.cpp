#include "server/http/http_transport.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <array>
#include <atomic>
#include <charconv>
#include <condition_variable>
#include <functional>
#include <future>
#include <iterator>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <vector>

namespace dh::server {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;

namespace {

using Ms = std::chrono::milliseconds;

thread_local net::io_context* tLoop = nullptr;  // the loop this I/O thread runs

// Answers handed back to one loop from other threads (the storage's writer, the workers). The loop sends them
// before it takes its next request: posted behind the handlers of a loop that has hundreds of connections
// ready, each waited a whole turn of it, and a write's answer so came a turn later than a read's.
class LoopAnswers {
public:
    explicit LoopAnswers(net::io_context& loop) : loop_(loop) {}

    // From any thread. An idle loop runs them at once; a busy one with its next request at the latest.
    void add(std::function<void()> send) {
        bool first = false;
        {
            std::lock_guard lock(mutex_);
            first = waiting_.empty();
            waiting_.push_back(std::move(send));
            any_.store(true, std::memory_order_release);
        }
        if (first) net::post(loop_, [this] { sendAll(); });
    }

    // On the loop's thread.
    void sendAll() {
        if (!any_.load(std::memory_order_acquire)) return;
        std::vector<std::function<void()>> ready;
        {
            std::lock_guard lock(mutex_);
            ready.swap(waiting_);
            any_.store(false, std::memory_order_relaxed);
        }
        for (auto& send : ready) send();
    }

private:
    net::io_context& loop_;
    std::mutex mutex_;
    std::vector<std::function<void()>> waiting_;
    std::atomic<bool> any_{false};  // waiting_ holds some: read without the lock on every request
};

// What stop() needs of a connection, whatever its stream.
class SessionBase {
public:
    virtual ~SessionBase() = default;
    virtual void closeIfIdle() = 0;  // posted to the session's strand
    virtual void closeNow() = 0;
};

}  // namespace

struct HttpTransport::Impl {
    HttpLimits limits;
    HttpHandler handler;
    TransportCounts counts;
    std::atomic<bool> stopping{false};
    std::atomic<bool> live{false};
    int port = 0;

    // Declared before the io_context: handlers it still holds when destroyed end their sessions, which then
    // leave this registry.
    std::mutex sessionsMutex;
    std::condition_variable sessionsEnded;
    std::unordered_map<SessionBase*, std::weak_ptr<SessionBase>> sessions;
    std::optional<ssl::context> tls;

    // One event loop per I/O thread, each with its share of the connections: no lock between the threads
    // on the way of a request. The first also runs the acceptor; an accept still pending in it holds a socket
    // of another loop, so the other loops are declared first (and destroyed last).
    std::vector<std::unique_ptr<net::io_context>> moreLoops;
    net::io_context io{1};
    std::size_t nextLoop = 0;
    // Keep the I/O threads running while a worker still has an answer to hand back, even once the acceptor
    // is closed and no socket operation is pending.
    std::vector<net::executor_work_guard<net::io_context::executor_type>> loopWork;
    tcp::acceptor acceptor{io};
    net::steady_timer acceptPause{io};

    // The loop the next connection joins. Only a connection taken moves it on: every burst of accepts ends with
    // one that finds nobody, and letting that one count too sent a burst's connections to every other loop.
    net::io_context& loopForNext() {
        const std::size_t at = nextLoop % (moreLoops.size() + 1);
        return at == 0 ? io : *moreLoops[at - 1];
    }
    // One a loop, the first loop's first. Declared after the loops: destroyed before them, with no handler
    // of theirs running any more.
    std::vector<std::unique_ptr<LoopAnswers>> answers;
    LoopAnswers& answersOf(const net::io_context* loop) {
        std::size_t at = 0;
        while (at < moreLoops.size() && moreLoops[at].get() != loop) ++at;
        return *answers[at < moreLoops.size() ? at + 1 : 0];
    }
    std::vector<std::thread> ioThreads;
    std::optional<net::thread_pool> workers;

    void accept();
    void take(tcp::socket socket);  // a new connection: served, or closed when over capacity or stopping
    template <class Session>
    void open(tcp::socket socket);

    void enter(SessionBase* session, const std::shared_ptr<SessionBase>& owner) {
        std::lock_guard lock(sessionsMutex);
        sessions.emplace(session, owner);
    }
    void leave(SessionBase* session) {
        std::lock_guard lock(sessionsMutex);
        sessions.erase(session);
        if (sessions.empty()) sessionsEnded.notify_all();
    }
    std::vector<std::shared_ptr<SessionBase>> liveSessions() {
        std::vector<std::shared_ptr<SessionBase>> all;
        std::lock_guard lock(sessionsMutex);
        for (auto& [raw, weak] : sessions) {
            if (auto session = weak.lock()) all.push_back(std::move(session));
        }
        return all;
    }
};

namespace {

// One connection: waits for a request, reads its head under a deadline, hands it to a worker, writes the
// answer, and again while the client keeps the connection. Every step runs on the connection's strand.
template <class Derived>
class HttpSession : public SessionBase {
public:
    HttpSession(HttpTransport::Impl& transport, std::string remote)
        : t_(transport), remote_(std::move(remote)),
          buffer_(static_cast<std::size_t>(transport.limits.headBytes) + 1024) {
        ++t_.counts.open;
        ++t_.counts.accepted;
    }
    ~HttpSession() override {
        --t_.counts.open;
        t_.leave(this);
    }

    void closeIfIdle() override {
        net::post(self().stream().get_executor(), [owner = self().shared_from_this()] {
            if (owner->state_ == State::Idle || owner->state_ == State::Starting) owner->close();
        });
    }
    void closeNow() override {
        net::post(self().stream().get_executor(), [owner = self().shared_from_this()] { owner->close(); });
    }

protected:
    enum class State { Starting, Idle, Reading, Busy, Closed };

    Derived& self() { return static_cast<Derived&>(*this); }
    beast::tcp_stream& lowest() { return beast::get_lowest_layer(self().stream()); }

    // After the TLS handshake (or at once): the first request.
    void readNext() {
        if (t_.stopping) return close();
        parser_.emplace();
        parser_->header_limit(static_cast<std::uint32_t>(t_.limits.headBytes));
        parser_->body_limit(0);  // GET only: nothing the game sends has a body
        if (buffer_.size() > 0) return readHead();  // a pipelined request is waiting already
        state_ = State::Idle;
        lowest().expires_after(Ms(t_.limits.idleMs));
        self().stream().async_read_some(buffer_.prepare(4096),
                                        [owner = self().shared_from_this()](beast::error_code ec, std::size_t n) {
                                            owner->buffer_.commit(n);
                                            if (ec) {
                                                if (ec == beast::error::timeout) ++owner->t_.counts.idleClosed;
                                                return owner->close();
                                            }
                                            owner->readHead();
                                        });
    }

    void readHead() {
        state_ = State::Reading;
        lowest().expires_after(Ms(t_.limits.headMs));
        http::async_read(self().stream(), buffer_, *parser_,
                         [owner = self().shared_from_this()](beast::error_code ec, std::size_t) { owner->onHead(ec); });
    }

    void onHead(beast::error_code ec) {
        if (!answers_) answers_ = &t_.answersOf(tLoop);
        answers_->sendAll();  // what other connections of this loop were owed goes first
        if (ec == http::error::end_of_stream || ec == net::error::eof) return close();
        if (ec == beast::error::timeout) {
            ++t_.counts.slowDropped;
            return close();
        }
        if (ec == http::error::header_limit || ec == http::error::buffer_overflow) {
            // No line end yet: the request line alone is past the limit.
            const auto data = buffer_.data();
            const std::string_view seen(static_cast<const char*>(data.data()), data.size());
            return refuse(seen.find('\n') == std::string_view::npos ? 414 : 431, "request head too large");
        }
        if (ec == http::error::body_limit || ec == http::error::unexpected_body) return refuse(413, "no request body");
        if (ec) return refuse(400, "malformed request");

        const auto& request = parser_->get();
        if (std::distance(request.begin(), request.end()) > t_.limits.maxHeaders) {
            return refuse(431, "too many header fields");
        }
        if (request.method() != http::verb::get) return refuse(405, "GET only");

        state_ = State::Busy;
        ++t_.counts.inFlight;
        handled_ = true;
        HttpRequest call{std::string(request.target()), remote_, {}};
        if (const auto realIp = request.find("X-Real-IP"); realIp != request.end()) {
            call.realIp = std::string(realIp->value().substr(0, 64));
        }
        const bool keepAlive = request.keep_alive();
        const unsigned version = request.version();
        // A request the handler can answer without blocking is answered here, on the I/O thread: no hand-over
        // to a worker and back (two thread switches, the larger part of a quick request's cost).
        HttpAnswer later = [owner = self().shared_from_this(), keepAlive, version](HttpReply reply) {
            owner->answers_->add([owner, reply = std::move(reply), keepAlive, version]() mutable {
                owner->answer(std::move(reply), keepAlive, version);
            });
            --owner->t_.counts.answersOwed;  // after it is queued: stop() keeps the loops until then
        };
        lowest().expires_never();  // the handler's time is the storage's, not the client's
        ++t_.counts.answersOwed;
        try {
            if (auto quick = t_.handler(call, &later)) {
                --t_.counts.answersOwed;
                return answer(std::move(*quick), keepAlive, version);
            }
        } catch (...) {
            if (!later) return;  // taken before the throw: the taker answers
            --t_.counts.answersOwed;
            return answer({500, "error"}, keepAlive, version);
        }
        if (!later) return;  // taken: answered when known
        net::post(*t_.workers, [later = std::move(later), call = std::move(call), &handler = t_.handler] {
            HttpReply reply;
            try {
                reply = handler(call, nullptr).value_or(HttpReply{500, "error"});
            } catch (...) {
                reply = {500, "error"};
            }
            later(std::move(reply));
        });
    }

    void refuse(int status, const char* why) {
        ++t_.counts.refusedHeads;
        refused_ = true;
        answer({status, why}, false, parser_ ? parser_->get().version() : 11);
    }

    void answer(HttpReply reply, bool keepAlive, unsigned version) {
        if (state_ == State::Closed) return finishRequest();
        state_ = State::Busy;
        keepAlive_ = keepAlive && !t_.stopping;
        body_ = std::move(reply.body);
        writeHead(reply.status, reply.contentType, version == 10);
        lowest().expires_after(Ms(t_.limits.writeMs));
        // Head and body leave in one send, from buffers the connection keeps: no fields or serializer per answer.
        const std::array<net::const_buffer, 2> out{net::buffer(head_), net::buffer(body_)};
        net::async_write(self().stream(), out, [owner = self().shared_from_this()](beast::error_code ec, std::size_t) {
            owner->finishRequest();
            if (ec) {
                if (ec == beast::error::timeout) ++owner->t_.counts.slowDropped;
                return owner->close();
            }
            if (owner->refused_) return owner->lingeringClose();
            if (!owner->keepAlive_) return owner->close();
            owner->readNext();
        });
    }

    // The status line and fields as the message type of the HTTP library wrote them: the same bytes.
    void writeHead(int status, std::string_view contentType, bool http10) {
        head_.assign(http10 ? "HTTP/1.0 " : "HTTP/1.1 ");
        appendNumber(head_, static_cast<std::size_t>(status));
        head_ += ' ';
        const auto reason = http::obsolete_reason(http::int_to_status(static_cast<unsigned>(status)));
        head_.append(reason.data(), reason.size());
        head_ += "\r\nContent-Type: ";
        head_ += contentType;
        if (http10 && keepAlive_) head_ += "\r\nConnection: keep-alive";
        if (!http10 && !keepAlive_) head_ += "\r\nConnection: close";
        head_ += "\r\nContent-Length: ";
        appendNumber(head_, body_.size());
        head_ += "\r\n\r\n";
    }
    static void appendNumber(std::string& to, std::size_t n) {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
        to.append(digits, end);
    }

    // After a refusal the client may still be sending what was refused: closing with it unread would reset the
    // connection and could destroy the refusal in the client's buffers. So: end our side, swallow the rest
    // for a moment, then close.
    void lingeringClose() {
        beast::error_code ignored;
        lowest().socket().shutdown(tcp::socket::shutdown_send, ignored);
        lowest().expires_after(Ms(1000));
        swallow(0);
    }
    void swallow(std::size_t total) {
        constexpr std::size_t kMostSwallowed = 4 << 20;
        if (total > kMostSwallowed || state_ == State::Closed) return close();
        lowest().async_read_some(net::buffer(discard_),
                                          [owner = self().shared_from_this(), total](beast::error_code ec, std::size_t n) {
                                              if (ec) return owner->close();
                                              owner->swallow(total + n);
                                          });
    }

    void finishRequest() {
        if (handled_) --t_.counts.inFlight;
        handled_ = false;
    }

    void close() {
        if (state_ == State::Closed) return;
        state_ = State::Closed;
        beast::error_code ignored;
        lowest().socket().shutdown(tcp::socket::shutdown_both, ignored);
        lowest().close();
    }

    HttpTransport::Impl& t_;
    std::string remote_;
    State state_ = State::Starting;
    LoopAnswers* answers_ = nullptr;  // its loop's, known once it runs there
    bool handled_ = false;  // the request in hand went to the handler (counted in inFlight)
    bool refused_ = false;  // the request in hand was refused: its answer ends the connection
    beast::flat_buffer buffer_;
    std::array<char, 16 * 1024> discard_{};
    std::optional<http::request_parser<http::empty_body>> parser_;
    bool keepAlive_ = false;  // of the answer being written
    std::string head_;        // the answer's head and body, kept between requests for their capacity
    std::string body_;
};

class PlainSession final : public HttpSession<PlainSession>, public std::enable_shared_from_this<PlainSession> {
public:
    PlainSession(HttpTransport::Impl& transport, tcp::socket socket, std::string remote)
        : HttpSession(transport, std::move(remote)), stream_(std::move(socket)) {}
    beast::tcp_stream& stream() { return stream_; }
    void start() {
        net::dispatch(stream_.get_executor(), [owner = shared_from_this()] { owner->readNext(); });
    }

private:
    beast::tcp_stream stream_;
};

class TlsSession final : public HttpSession<TlsSession>, public std::enable_shared_from_this<TlsSession> {
public:
    TlsSession(HttpTransport::Impl& transport, tcp::socket socket, std::string remote)
        : HttpSession(transport, std::move(remote)), stream_(std::move(socket), *transport.tls) {}
    beast::ssl_stream<beast::tcp_stream>& stream() { return stream_; }
    void start() {
        net::dispatch(stream_.get_executor(), [owner = shared_from_this()] {
            beast::get_lowest_layer(owner->stream_).expires_after(Ms(owner->t_.limits.headMs));
            owner->stream_.async_handshake(ssl::stream_base::server, [owner](beast::error_code ec) {
                if (ec) return owner->close();
                owner->readNext();
            });
        });
    }

private:
    beast::ssl_stream<beast::tcp_stream> stream_;
};

}  // namespace

template <class Session>
void HttpTransport::Impl::open(tcp::socket socket) {
    beast::error_code ec;
    const auto endpoint = socket.remote_endpoint(ec);
    std::string remote = ec ? std::string() : endpoint.address().to_string();
    socket.set_option(tcp::no_delay(true), ec);  // the answer leaves at once, not after the client's ACK
    auto session = std::make_shared<Session>(*this, std::move(socket), std::move(remote));
    enter(session.get(), session);
    session->start();
}

void HttpTransport::Impl::accept() {
    acceptor.async_accept(loopForNext(), [this](beast::error_code ec, tcp::socket socket) {
        if (!acceptor.is_open()) return;
        if (ec) {
            // Out of file descriptors: wait a moment rather than spin on the same error.
            acceptPause.expires_after(Ms(50));
            acceptPause.async_wait([this](beast::error_code) {
                if (acceptor.is_open()) accept();
            });
            return;
        }
        ++nextLoop;
        take(std::move(socket));
        // Every connection already waiting is taken now: one accept per turn of a loop that runs the ops of
        // hundreds of connections left a burst of new clients waiting seconds for their first answer.
        acceptor.non_blocking(true, ec);
        for (int more = 0; !ec && more < 1024 && acceptor.is_open(); ++more) {
            tcp::socket next(loopForNext());
            acceptor.accept(next, ec);
            if (!ec) {
                ++nextLoop;
                take(std::move(next));
            }
        }
        accept();
    });
}

void HttpTransport::Impl::take(tcp::socket socket) {
    if (stopping || counts.open >= limits.maxConnections) {
        ++counts.overCapacity;
        beast::error_code ignored;
        socket.close(ignored);
    } else if (tls) {
        open<TlsSession>(std::move(socket));
    } else {
        open<PlainSession>(std::move(socket));
    }
}

HttpTransport::HttpTransport(HttpLimits limits, HttpHandler handler) : impl_(std::make_unique<Impl>()) {
    impl_->limits = limits;
    impl_->handler = std::move(handler);
}

HttpTransport::~HttpTransport() { stop(Ms(0)); }

int HttpTransport::start(const std::string& host, int port, const TlsFiles& tls) {
    Impl& t = *impl_;
    if (t.live) throw std::runtime_error("transport already started");
    if (!tls.certFile.empty() || !tls.keyFile.empty()) {
        try {
            t.tls.emplace(ssl::context::tls_server);
            t.tls->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                               ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1);
            t.tls->use_certificate_chain_file(tls.certFile);
            t.tls->use_private_key_file(tls.keyFile, ssl::context::pem);
        } catch (const std::exception&) {
            throw std::runtime_error("TLS: cannot use the certificate or key");
        }
    }
    try {
        const tcp::endpoint endpoint(net::ip::make_address(host == "localhost" ? "127.0.0.1" : host),
                                     static_cast<unsigned short>(port));
        t.acceptor.open(endpoint.protocol());
        // Only SO_REUSEADDR (a quick restart over connections in TIME_WAIT): a second server on the same
        // port must fail, not take a share of the requests.
        t.acceptor.set_option(net::socket_base::reuse_address(true));
        t.acceptor.bind(endpoint);
        t.acceptor.listen(4096);
        t.port = t.acceptor.local_endpoint().port();
    } catch (const std::exception&) {
        beast::error_code ignored;
        t.acceptor.close(ignored);
        throw std::runtime_error("cannot listen on " + host + ":" + std::to_string(port));
    }
    t.workers.emplace(static_cast<std::size_t>(std::max(1, t.limits.workerThreads)));
    for (int i = 1; i < std::max(1, t.limits.ioThreads); ++i) t.moreLoops.push_back(std::make_unique<net::io_context>(1));
    t.answers.push_back(std::make_unique<LoopAnswers>(t.io));
    for (auto& loop : t.moreLoops) t.answers.push_back(std::make_unique<LoopAnswers>(*loop));
    t.loopWork.push_back(net::make_work_guard(t.io));
    for (auto& loop : t.moreLoops) t.loopWork.push_back(net::make_work_guard(*loop));
    t.accept();
    t.ioThreads.emplace_back([&t] {
        tLoop = &t.io;
        t.io.run();
    });
    for (auto& loop : t.moreLoops) {
        t.ioThreads.emplace_back([&loop = *loop] {
            tLoop = &loop;
            loop.run();
        });
    }
    t.live = true;
    return t.port;
}

void HttpTransport::stop(std::chrono::milliseconds grace) {
    Impl& t = *impl_;
    if (!t.live) return;
    t.stopping = true;
    // The acceptor belongs to the I/O threads: closed there.
    std::promise<void> closed;
    net::post(t.io, [&t, &closed] {
        beast::error_code ignored;
        t.acceptor.close(ignored);
        t.acceptPause.cancel();
        closed.set_value();
    });
    closed.get_future().wait();
    for (const auto& session : t.liveSessions()) session->closeIfIdle();
    {
        std::unique_lock lock(t.sessionsMutex);
        t.sessionsEnded.wait_for(lock, grace, [&t] { return t.sessions.empty(); });
    }
    for (const auto& session : t.liveSessions()) session->closeNow();
    t.workers->join();  // handlers still running finish; their answers meet closed sockets
    // Answers taken to be given later (the storage's writer): each comes, committed or refused, and is handed
    // to a loop that still runs.
    while (t.counts.answersOwed > 0) std::this_thread::sleep_for(Ms(1));
    {
        std::unique_lock lock(t.sessionsMutex);
        t.sessionsEnded.wait_for(lock, Ms(2000), [&t] { return t.sessions.empty(); });
    }
    t.loopWork.clear();
    t.io.stop();
    for (auto& loop : t.moreLoops) loop->stop();
    for (std::thread& thread : t.ioThreads) thread.join();
    t.ioThreads.clear();
    t.live = false;
}

bool HttpTransport::draining() const { return impl_->stopping; }
bool HttpTransport::running() const { return impl_->live && !impl_->stopping; }
int HttpTransport::port() const { return impl_->port; }
const TransportCounts& HttpTransport::counts() const { return impl_->counts; }
net::io_context* HttpTransport::currentLoop() { return tLoop; }

}  // namespace dh::server
