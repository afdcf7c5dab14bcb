/*
 * Runs HTTP GETs over non-blocking sockets. get() turns a URL into a Transfer with a started
 * connection, and poll() then moves each transfer through connecting, sending and receiving as far
 * as its socket allows. A finished transfer leaves the shared list and ends as a handler call, a
 * redirect that starts a new transfer, or a log line. Nothing moves between calls, so poll() has
 * to be called repeatedly; waitForActivity() only sleeps until a socket or a deadline needs the
 * next one.
 */
#include "services/plain_http_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "services/ascii_text.h"
#include "services/http_answer_reader.h"
#include "services/log.h"
#include "services/web_url.h"

namespace dh {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kMaxRedirects = 3;  // as the curl client

bool isDigit(char c) { return c >= '0' && c <= '9'; }

struct Target {
    sockaddr_storage address{};
    socklen_t addressLength = 0;
    std::string origin;   // "http://host:port", for redirects to a bare path
    std::string host;     // the Host header: the URL's own authority
    std::string request;  // path and query
};

std::optional<int> portOf(std::string_view digits) {
    // Five digits at most keep the sum below 100000, so it cannot overflow; the range check after
    // the loop then refuses values such as 65536.
    if (digits.empty() || digits.size() > 5) return std::nullopt;
    int port = 0;
    for (char c : digits) {
        if (!isDigit(c)) return std::nullopt;
        port = port * 10 + (c - '0');
    }
    if (port < 1 || port > 65535) return std::nullopt;
    return port;
}

// Splits the URL by hand and accepts only what can be connected to without a name lookup. The
// result is empty for anything else, and both handles() and make() rely on that.
std::optional<Target> parseUrl(std::string_view url) {
    constexpr std::string_view kScheme = "http://";
    if (!startsWithNoCase(url, kScheme)) return std::nullopt;
    const std::string_view rest = url.substr(kScheme.size());
    // The authority ends at the first of these three. With none of them, end is npos and substr
    // takes the whole rest.
    const std::size_t end = rest.find_first_of("/?#");
    const std::string_view authority = rest.substr(0, end);
    if (authority.empty() || authority.find('@') != std::string_view::npos) return std::nullopt;

    std::string_view host, port;
    bool v6 = false;
    if (authority.front() == '[') {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        host = authority.substr(1, close - 1);
        const std::string_view after = authority.substr(close + 1);
        // After the bracket only nothing or a colon with at least one character may follow:
        // "[::1]" and "[::1]:80" pass, "[::1]:" and "[::1]x" do not.
        if (!after.empty() && (after.front() != ':' || after.size() == 1)) return std::nullopt;
        if (!after.empty()) port = after.substr(1);
        v6 = true;
    } else {
        // The first colon splits host from port, so an IPv6 address without brackets fails: "::1"
        // leaves the port text ":1", which portOf refuses.
        const std::size_t colon = authority.find(':');
        host = authority.substr(0, colon);
        if (colon != std::string_view::npos) {
            port = authority.substr(colon + 1);
            if (port.empty()) return std::nullopt;
        }
    }
    // An empty port here means that no colon was given, since a colon with nothing after it was
    // refused above.
    const std::optional<int> number = port.empty() ? std::optional<int>(80) : portOf(port);
    if (!number) return std::nullopt;

    Target t;
    const std::string hostText(host);
    if (v6) {
        auto* a = reinterpret_cast<sockaddr_in6*>(&t.address);
        a->sin6_family = AF_INET6;
        a->sin6_port = htons(static_cast<std::uint16_t>(*number));
        if (::inet_pton(AF_INET6, hostText.c_str(), &a->sin6_addr) != 1) return std::nullopt;
        t.addressLength = sizeof(sockaddr_in6);
    } else {
        auto* a = reinterpret_cast<sockaddr_in*>(&t.address);
        a->sin_family = AF_INET;
        a->sin_port = htons(static_cast<std::uint16_t>(*number));
        // "localhost" is mapped here because inet_pton resolves no names; the Host header still
        // carries the authority as the URL wrote it.
        const char* numeric = equalNoCase(hostText, "localhost") ? "127.0.0.1" : hostText.c_str();
        // inet_pton takes only the dotted quad: no names, no short forms.
        if (::inet_pton(AF_INET, numeric, &a->sin_addr) != 1) return std::nullopt;
        t.addressLength = sizeof(sockaddr_in);
    }
    t.host = std::string(authority);
    t.origin = "http://" + t.host;
    std::string_view request = end == std::string_view::npos ? std::string_view() : rest.substr(end);
    request = request.substr(0, request.find('#'));
    t.request = request.empty() || request.front() != '/' ? "/" + std::string(request) : std::string(request);
    // A space or line break would end the path early and let the URL write its own header lines;
    // non-ASCII bytes must arrive percent-encoded.
    for (char c : t.request)
        if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7f) return std::nullopt;
    return t;
}

}  // namespace

struct PlainHttpClient::State {
    // One request on one socket. It owns fd, so dropping the unique_ptr on any failure path also
    // closes the connection.
    struct Transfer {
        Handler handler;
        std::string path;  // for log lines
        Target target;
        int fd = -1;
        enum class Phase { connecting, sending, receiving } phase = Phase::connecting;
        std::string request;
        // Bytes of request already handed to the socket; kept between polls because send may take
        // only a part.
        std::size_t sent = 0;
        HttpAnswerReader reader;
        // connectBy counts only while connecting, doneBy for the whole life of the transfer.
        Clock::time_point connectBy, doneBy;
        int redirects = 0;

        Transfer(std::size_t maxHeader, std::size_t maxBody) : reader(maxHeader, maxBody) {}
        ~Transfer() {
            if (fd >= 0) ::close(fd);
        }
    };

    Options options;
    std::vector<std::unique_ptr<Transfer>> transfers;

    // Opens the connection of a parsed request; false (logged) when no socket could be started.
    bool start(std::unique_ptr<Transfer> t) {
        t->fd = ::socket(t->target.address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (t->fd < 0) {
            log::warn("http: GET " + t->path + " failed: no socket: " + std::strerror(errno));
            return false;
        }
        // A non-blocking connect normally reports EINPROGRESS and is finished in advance(); an
        // immediate 0 skips that phase.
        if (::connect(t->fd, reinterpret_cast<const sockaddr*>(&t->target.address), t->target.addressLength) == 0) {
            t->phase = Transfer::Phase::sending;
        } else if (errno != EINPROGRESS) {
            log::warn("http: GET " + t->path + " failed: cannot connect: " + std::strerror(errno));
            return false;
        }
        t->request = "GET " + t->target.request + " HTTP/1.1\r\nHost: " + t->target.host +
                     "\r\nAccept: */*\r\nConnection: close\r\n\r\n";
        transfers.push_back(std::move(t));
        return true;
    }

    // Builds a transfer without opening a socket. On a refused URL it returns null with the reason
    // in why, and the handler is dropped uncalled.
    std::unique_ptr<Transfer> make(const std::string& url, Handler handler, std::string& why) {
        std::optional<Target> target = parseUrl(url);
        if (!target) {
            why = "not a plain http URL to an address";
            return nullptr;
        }
        auto t = std::make_unique<Transfer>(options.maxHeaderBytes, options.maxBodyBytes);
        t->handler = std::move(handler);
        t->path = urlPathForLog(url);
        t->target = std::move(*target);
        const Clock::time_point now = Clock::now();
        t->connectBy = now + std::chrono::milliseconds(options.connectTimeoutMs);
        t->doneBy = now + std::chrono::milliseconds(options.totalTimeoutMs);
        return t;
    }

    enum class Outcome { open, answered, failed };

    // Moves one transfer on as far as its socket allows without waiting.
    Outcome advance(Transfer& t, Clock::time_point now, std::string& why) {
        // Checked before any socket work, so an answer still unread at the deadline counts as
        // timed out. The comma expression sets why and then returns the outcome.
        if (now >= t.doneBy) return why = "timed out", Outcome::failed;
        if (t.phase == Transfer::Phase::connecting) {
            pollfd p{t.fd, POLLOUT, 0};
            if (::poll(&p, 1, 0) <= 0) {
                if (now >= t.connectBy) return why = "connect timed out", Outcome::failed;
                return Outcome::open;
            }
            int error = 0;
            socklen_t length = sizeof error;
            // A socket turns writable when its connect fails as well as when it succeeds; SO_ERROR
            // tells the two apart.
            if (::getsockopt(t.fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
            if (error != 0) return why = std::string("cannot connect: ") + std::strerror(error), Outcome::failed;
            t.phase = Transfer::Phase::sending;
        }
        if (t.phase == Transfer::Phase::sending) {
            // Sends until the request is out or the socket buffer is full; in the latter case the
            // next poll resumes at t.sent. MSG_NOSIGNAL turns a closed peer into an EPIPE error
            // instead of a SIGPIPE that could end the process.
            while (t.sent < t.request.size()) {
                const ssize_t n =
                    ::send(t.fd, t.request.data() + t.sent, t.request.size() - t.sent, MSG_NOSIGNAL | MSG_DONTWAIT);
                if (n < 0) {
                    if (errno == EAGAIN || errno == EWOULDBLOCK) return Outcome::open;
                    if (errno == EINTR) continue;
                    return why = std::string("send: ") + std::strerror(errno), Outcome::failed;
                }
                t.sent += static_cast<std::size_t>(n);
            }
            t.phase = Transfer::Phase::receiving;
        }
        char buffer[16384];
        // Reads until the socket is empty or the reader reaches a verdict. A result other than
        // failed or done means that more bytes are needed.
        for (;;) {
            const ssize_t n = ::recv(t.fd, buffer, sizeof buffer, MSG_DONTWAIT);
            HttpAnswerReader::Result r;
            if (n > 0) {
                r = t.reader.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
            } else if (n == 0) {
                // The peer has closed. The reader decides whether what came so far is a whole
                // answer or one cut short.
                r = t.reader.close();
            } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
                return Outcome::open;
            } else if (errno == EINTR) {
                continue;
            } else {
                return why = std::string("receive: ") + std::strerror(errno), Outcome::failed;
            }
            if (r == HttpAnswerReader::Result::failed) return why = t.reader.error(), Outcome::failed;
            if (r == HttpAnswerReader::Result::done) return Outcome::answered;
        }
    }
};

bool PlainHttpClient::handles(const std::string& url) { return parseUrl(url).has_value(); }

PlainHttpClient::PlainHttpClient() : PlainHttpClient(Options{}) {}

PlainHttpClient::PlainHttpClient(Options options) : state_(std::make_unique<State>()) {
    state_->options = options;
}

PlainHttpClient::~PlainHttpClient() = default;

void PlainHttpClient::get(const std::string& url, Handler onAnswer) {
    std::string why;
    auto t = state_->make(url, std::move(onAnswer), why);
    if (!t) {
        log::warn("http: GET " + urlPathForLog(url) + " not sent: " + why);
        return;
    }
    state_->start(std::move(t));
}

void PlainHttpClient::poll() {
    State& s = *state_;
    if (s.transfers.empty()) return;
    const Clock::time_point now = Clock::now();
    // Collect first, run handlers after: a handler may send a new request.
    std::vector<std::pair<Handler, std::string>> answers;
    std::vector<std::unique_ptr<State::Transfer>> onward;
    // The index moves on only past open transfers; erasing a finished one brings the next into the
    // same slot.
    for (std::size_t i = 0; i < s.transfers.size();) {
        State::Transfer& t = *s.transfers[i];
        std::string why;
        const State::Outcome outcome = s.advance(t, now, why);
        if (outcome == State::Outcome::open) {
            ++i;
            continue;
        }
        // Taken out of the list before the erase, because the handler, body and redirect data are
        // still needed below.
        std::unique_ptr<State::Transfer> done = std::move(s.transfers[i]);
        s.transfers.erase(s.transfers.begin() + static_cast<std::ptrdiff_t>(i));
        const int status = done->reader.status();
        if (outcome == State::Outcome::failed) {
            log::warn("http: GET " + done->path + " failed: " + why);
        } else if (status >= 200 && status <= 299) {
            answers.emplace_back(std::move(done->handler), std::move(done->reader.body()));
        } else if ((status == 301 || status == 302 || status == 303 || status == 307 || status == 308) &&
                   !done->reader.location().empty()) {
            const std::string& to = done->reader.location();
            const std::string url = to.front() == '/' ? done->target.origin + to : to;
            std::unique_ptr<State::Transfer> next;
            // The first request has redirects 0, so three hops are followed and a fourth redirect
            // fails.
            if (done->redirects >= kMaxRedirects) why = "too many redirects";
            else next = s.make(url, std::move(done->handler), why);
            if (!next) {
                log::warn("http: GET " + done->path + " failed: redirect not followed: " + why);
                continue;
            }
            // make() has set fresh deadlines. The new hop keeps its own connect time but takes
            // over the count and the overall deadline, so a chain of redirects cannot extend the
            // total time.
            next->redirects = done->redirects + 1;
            next->doneBy = done->doneBy;  // the time-out covers the whole chain, as curl's
            onward.push_back(std::move(next));
        } else {
            log::warn("http: GET " + done->path + " answered status " + std::to_string(status));
        }
    }
    // Started after the loop because start() appends to the list being walked. Their first advance
    // comes with the next poll().
    for (auto& t : onward) s.start(std::move(t));
    // The answered transfers have already left the list, so a handler that calls inFlight() no
    // longer counts its own, and one that calls get() disturbs no iteration.
    for (auto& [handler, body] : answers)
        if (handler) handler(body);
}

std::size_t PlainHttpClient::inFlight() const { return state_->transfers.size(); }

void PlainHttpClient::waitForActivity(int maxMs) {
    State& s = *state_;
    if (s.transfers.empty()) return;
    std::vector<pollfd> fds;
    fds.reserve(s.transfers.size());
    Clock::time_point soonest = Clock::time_point::max();
    for (const auto& t : s.transfers) {
        // While receiving, only readability is waited for: the socket is usually writable then,
        // and POLLOUT would end the wait at once.
        const bool reading = t->phase == State::Transfer::Phase::receiving;
        fds.push_back(pollfd{t->fd, static_cast<short>(reading ? POLLIN : POLLOUT), 0});
        // With the default options a connecting transfer wakes the wait after 4000 ms at the
        // latest, later phases at the 9000 ms limit.
        soonest = std::min(soonest, t->phase == State::Transfer::Phase::connecting ? std::min(t->connectBy, t->doneBy)
                                                                                  : t->doneBy);
    }
    // Rounded up, so 0.4 ms left waits 1 ms; rounding down to 0 would make the caller spin until
    // the deadline passes.
    const auto untilDeadline =
        std::chrono::ceil<std::chrono::milliseconds>(soonest - Clock::now()).count();
    // A deadline already past gives 0, and a negative maxMs is raised to 0 so that the clamp
    // bounds stay in order and poll() never gets a negative, endless time-out.
    const int wait = static_cast<int>(std::clamp<long long>(untilDeadline, 0, std::max(0, maxMs)));
    ::poll(fds.data(), fds.size(), wait);
}

}  // namespace dh
