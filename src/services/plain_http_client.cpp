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

#include "services/log.h"
#include "services/web_url.h"

namespace dh {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kMaxRedirects = 3;  // as the curl client
constexpr std::size_t kMaxChunkLine = 1024;

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && equalNoCase(s.substr(0, prefix.size()), prefix);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

struct Target {
    sockaddr_storage address{};
    socklen_t addressLength = 0;
    std::string origin;   // "http://host:port", for redirects to a bare path
    std::string host;     // the Host header: the URL's own authority
    std::string request;  // path and query
};

std::optional<int> portOf(std::string_view digits) {
    if (digits.empty() || digits.size() > 5) return std::nullopt;
    int port = 0;
    for (char c : digits) {
        if (!isDigit(c)) return std::nullopt;
        port = port * 10 + (c - '0');
    }
    if (port < 1 || port > 65535) return std::nullopt;
    return port;
}

std::optional<Target> parseUrl(std::string_view url) {
    constexpr std::string_view kScheme = "http://";
    if (!startsWithNoCase(url, kScheme)) return std::nullopt;
    const std::string_view rest = url.substr(kScheme.size());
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
        if (!after.empty() && (after.front() != ':' || after.size() == 1)) return std::nullopt;
        if (!after.empty()) port = after.substr(1);
        v6 = true;
    } else {
        const std::size_t colon = authority.find(':');
        host = authority.substr(0, colon);
        if (colon != std::string_view::npos) {
            port = authority.substr(colon + 1);
            if (port.empty()) return std::nullopt;
        }
    }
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
    for (char c : t.request)
        if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7f) return std::nullopt;
    return t;
}

bool isTokenChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || isDigit(c) ||
           std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool isFieldText(std::string_view s) {
    for (char c : s) {
        const auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && c != '\t') || u == 0x7f) return false;
    }
    return true;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Reads one answer as its bytes come: the head, then the body by its length, in chunks, or
// up to the close. Every count is checked against the caps before anything is kept.
class AnswerReader {
public:
    enum class Result { more, done, failed };

    AnswerReader(std::size_t maxHeader, std::size_t maxBody) : maxHeader_(maxHeader), maxBody_(maxBody) {}

    Result feed(std::string_view data) {
        pending_.append(data);
        return step();
    }
    Result close() {
        closed_ = true;
        return step();
    }

    int status() const { return status_; }
    std::string& body() { return body_; }
    const std::string& location() const { return location_; }
    const std::string& error() const { return error_; }

private:
    enum class Part { head, length, chunkSize, chunkData, chunkEnd, trailers, untilClose, done };

    Result fail(std::string why) {
        error_ = std::move(why);
        part_ = Part::done;
        failed_ = true;
        return Result::failed;
    }

    Result step() {
        if (failed_) return Result::failed;
        for (;;) {
            switch (part_) {
            case Part::head: {
                const std::size_t end = pending_.find("\r\n\r\n");
                if (end == std::string::npos) {
                    if (pending_.size() > maxHeader_) return fail("answer header too long");
                    if (closed_) return fail(pending_.empty() ? "closed without an answer" : "answer cut short");
                    return Result::more;
                }
                if (end + 4 > maxHeader_) return fail("answer header too long");
                const std::string head = pending_.substr(0, end + 2);
                pending_.erase(0, end + 4);
                if (!readHead(head)) return Result::failed;
                break;
            }
            case Part::length: {
                const std::size_t take = std::min(remaining_, pending_.size());
                body_.append(pending_, 0, take);
                pending_.erase(0, take);
                remaining_ -= take;
                if (remaining_ == 0) {
                    part_ = Part::done;
                    break;
                }
                if (closed_) return fail("answer cut short");
                return Result::more;
            }
            case Part::chunkSize: {
                const std::size_t eol = pending_.find("\r\n");
                if (eol == std::string::npos) {
                    if (pending_.size() > kMaxChunkLine) return fail("malformed chunk");
                    if (closed_) return fail("answer cut short");
                    return Result::more;
                }
                const std::string_view line = std::string_view(pending_).substr(0, eol);
                std::size_t size = 0, i = 0;
                for (; i < line.size() && i < 16; ++i) {
                    const char c = lower(line[i]);
                    const int digit = isDigit(c) ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
                    if (digit < 0) break;
                    size = size * 16 + static_cast<std::size_t>(digit);
                    if (size > maxBody_) return fail("answer too long");
                }
                if (i == 0 || (i < line.size() && line[i] != ';' && line[i] != ' ' && line[i] != '\t') ||
                    !isFieldText(line))
                    return fail("malformed chunk");
                pending_.erase(0, eol + 2);
                if (body_.size() + size > maxBody_) return fail("answer too long");
                remaining_ = size;
                part_ = size == 0 ? Part::trailers : Part::chunkData;
                break;
            }
            case Part::chunkData: {
                const std::size_t take = std::min(remaining_, pending_.size());
                body_.append(pending_, 0, take);
                pending_.erase(0, take);
                remaining_ -= take;
                if (remaining_ > 0) {
                    if (closed_) return fail("answer cut short");
                    return Result::more;
                }
                part_ = Part::chunkEnd;
                break;
            }
            case Part::chunkEnd:
                if (pending_.size() < 2) {
                    if (closed_) return fail("answer cut short");
                    return Result::more;
                }
                if (pending_.compare(0, 2, "\r\n") != 0) return fail("malformed chunk");
                pending_.erase(0, 2);
                part_ = Part::chunkSize;
                break;
            case Part::trailers: {
                const std::size_t eol = pending_.find("\r\n");
                if (eol == std::string::npos) {
                    if (pending_.size() > maxHeader_) return fail("answer header too long");
                    if (closed_) return fail("answer cut short");
                    return Result::more;
                }
                trailerBytes_ += eol + 2;
                if (trailerBytes_ > maxHeader_) return fail("answer header too long");
                const bool last = eol == 0;
                pending_.erase(0, eol + 2);
                if (last) part_ = Part::done;
                break;
            }
            case Part::untilClose:
                if (body_.size() + pending_.size() > maxBody_) return fail("answer too long");
                body_ += pending_;
                pending_.clear();
                if (!closed_) return Result::more;
                part_ = Part::done;
                break;
            case Part::done:
                return Result::done;
            }
        }
    }

    // The status line and header fields, up to and with the last field's CRLF.
    bool readHead(const std::string& head) {
        std::size_t at = head.find("\r\n");
        const std::string_view statusLine = std::string_view(head).substr(0, at);
        // "HTTP/1.1 200 OK": the version, a space, three digits, then a space and a reason or nothing.
        if (statusLine.size() < 12 || statusLine.substr(0, 7) != "HTTP/1." ||
            (statusLine[7] != '0' && statusLine[7] != '1') || statusLine[8] != ' ' || !isDigit(statusLine[9]) ||
            !isDigit(statusLine[10]) || !isDigit(statusLine[11]) ||
            (statusLine.size() > 12 && statusLine[12] != ' ') || !isFieldText(statusLine) || statusLine[9] == '0')
            return fail("malformed status line"), false;
        status_ = (statusLine[9] - '0') * 100 + (statusLine[10] - '0') * 10 + (statusLine[11] - '0');

        std::optional<std::size_t> length;
        bool chunked = false;
        for (at += 2; at < head.size();) {
            const std::size_t eol = head.find("\r\n", at);
            const std::string_view line = std::string_view(head).substr(at, eol - at);
            at = eol + 2;
            const std::size_t colon = line.find(':');
            if (colon == 0 || colon == std::string_view::npos) return fail("malformed header field"), false;
            const std::string_view name = line.substr(0, colon);
            const std::string_view value = trimmed(line.substr(colon + 1));
            if (!std::all_of(name.begin(), name.end(), isTokenChar) || !isFieldText(value))
                return fail("malformed header field"), false;
            if (equalNoCase(name, "content-length")) {
                if (value.empty() || value.size() > 18 || !std::all_of(value.begin(), value.end(), isDigit))
                    return fail("malformed content length"), false;
                const std::size_t n = std::stoull(std::string(value));
                if (length && *length != n) return fail("malformed content length"), false;
                length = n;
            } else if (equalNoCase(name, "transfer-encoding")) {
                if (!equalNoCase(value, "chunked") || chunked) return fail("unsupported transfer encoding"), false;
                chunked = true;
            } else if (equalNoCase(name, "location")) {
                location_ = std::string(value);
            }
        }
        if (chunked && length) return fail("both a length and chunks"), false;
        if (status_ < 200) {
            // An interim answer (100 Continue) is followed by the real one; a protocol switch is not spoken.
            if (status_ == 101) return fail("protocol switch refused"), false;
            return true;  // stays in Part::head
        }
        if (status_ == 204 || status_ == 304) {
            part_ = Part::done;
        } else if (chunked) {
            part_ = Part::chunkSize;
        } else if (length) {
            if (*length > maxBody_) return fail("answer too long"), false;
            remaining_ = *length;
            part_ = Part::length;
        } else {
            part_ = Part::untilClose;
        }
        return true;
    }

    std::size_t maxHeader_, maxBody_;
    Part part_ = Part::head;
    std::string pending_;
    std::string body_;
    std::string location_;
    std::string error_;
    std::size_t remaining_ = 0;
    std::size_t trailerBytes_ = 0;
    int status_ = 0;
    bool closed_ = false;
    bool failed_ = false;
};

}  // namespace

struct PlainHttpClient::State {
    struct Transfer {
        Handler handler;
        std::string path;  // for log lines
        Target target;
        int fd = -1;
        enum class Phase { connecting, sending, receiving } phase = Phase::connecting;
        std::string request;
        std::size_t sent = 0;
        AnswerReader reader;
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
        if (now >= t.doneBy) return why = "timed out", Outcome::failed;
        if (t.phase == Transfer::Phase::connecting) {
            pollfd p{t.fd, POLLOUT, 0};
            if (::poll(&p, 1, 0) <= 0) {
                if (now >= t.connectBy) return why = "connect timed out", Outcome::failed;
                return Outcome::open;
            }
            int error = 0;
            socklen_t length = sizeof error;
            if (::getsockopt(t.fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
            if (error != 0) return why = std::string("cannot connect: ") + std::strerror(error), Outcome::failed;
            t.phase = Transfer::Phase::sending;
        }
        if (t.phase == Transfer::Phase::sending) {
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
        for (;;) {
            const ssize_t n = ::recv(t.fd, buffer, sizeof buffer, MSG_DONTWAIT);
            AnswerReader::Result r;
            if (n > 0) {
                r = t.reader.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
            } else if (n == 0) {
                r = t.reader.close();
            } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
                return Outcome::open;
            } else if (errno == EINTR) {
                continue;
            } else {
                return why = std::string("receive: ") + std::strerror(errno), Outcome::failed;
            }
            if (r == AnswerReader::Result::failed) return why = t.reader.error(), Outcome::failed;
            if (r == AnswerReader::Result::done) return Outcome::answered;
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
    for (std::size_t i = 0; i < s.transfers.size();) {
        State::Transfer& t = *s.transfers[i];
        std::string why;
        const State::Outcome outcome = s.advance(t, now, why);
        if (outcome == State::Outcome::open) {
            ++i;
            continue;
        }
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
            if (done->redirects >= kMaxRedirects) why = "too many redirects";
            else next = s.make(url, std::move(done->handler), why);
            if (!next) {
                log::warn("http: GET " + done->path + " failed: redirect not followed: " + why);
                continue;
            }
            next->redirects = done->redirects + 1;
            next->doneBy = done->doneBy;  // the time-out covers the whole chain, as curl's
            onward.push_back(std::move(next));
        } else {
            log::warn("http: GET " + done->path + " answered status " + std::to_string(status));
        }
    }
    for (auto& t : onward) s.start(std::move(t));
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
        const bool reading = t->phase == State::Transfer::Phase::receiving;
        fds.push_back(pollfd{t->fd, static_cast<short>(reading ? POLLIN : POLLOUT), 0});
        soonest = std::min(soonest, t->phase == State::Transfer::Phase::connecting ? std::min(t->connectBy, t->doneBy)
                                                                                  : t->doneBy);
    }
    const auto untilDeadline =
        std::chrono::ceil<std::chrono::milliseconds>(soonest - Clock::now()).count();
    const int wait = static_cast<int>(std::clamp<long long>(untilDeadline, 0, std::max(0, maxMs)));
    ::poll(fds.data(), fds.size(), wait);
}

}  // namespace dh
