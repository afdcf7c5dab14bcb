// The plain client against a loopback server that answers with bytes the test chooses: it takes
// well-formed answers in every framing and refuses malformed, oversized, cut short and stalled
// ones, delivering nothing and logging the path. The server thread is the network; the client
// side only polls.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "services/log_capture.h"
#include "services/plain_http_client.h"

namespace dh {
namespace {

using namespace std::chrono_literals;

// Accepts one connection at a time on 127.0.0.1, reads the request's head, writes `answer` and
// closes, or with `hold` keeps the connection open until the server goes.
class CannedServer {
public:
    // The socket is bound and listening before the thread starts, so url() is valid as soon as the
    // constructor returns. A client that connects before the first accept waits in the listen
    // queue.
    CannedServer(std::string answer, bool hold) : answer_(std::move(answer)), hold_(hold) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The zeroed address leaves the port at 0, which asks the system for a free one.
        // getsockname below writes the chosen port back into the same structure.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof a;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listener_, 4) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &length) != 0)
            throw std::runtime_error("canned server could not listen");
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    // The order matters: shutdown wakes a thread blocked in accept, and join waits for it to leave
    // serve(). Only then are the descriptors closed, so none is closed while the thread may still
    // use it, and `held_` needs no lock.
    ~CannedServer() {
        stopping_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        thread_.join();
        ::close(listener_);
        for (int fd : held_) ::close(fd);
    }

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    // Read this only after the answer has arrived: serve() stores the request before it sends the
    // first byte. A later connection overwrites it.
    const std::string& lastRequest() const { return request_; }

private:
    // Handles connections one after another on the server thread, and ends when accept fails, as
    // it does once the destructor shuts the listener down.
    void serve() {
        while (!stopping_) {
            const int fd = ::accept(listener_, nullptr, nullptr);
            if (fd < 0) return;
            std::string request;
            char buffer[1024];
            // A head may arrive in several pieces. Searching everything gathered so far finds the
            // blank line even when it is split between two reads.
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
                if (n <= 0) break;
                request.append(buffer, static_cast<std::size_t>(n));
            }
            request_ = request;
            for (std::size_t sent = 0; sent < answer_.size();) {
                // send may take only part of the data, so the loop goes on from `sent`. A client
                // that refuses an answer may close early, and MSG_NOSIGNAL turns that into an
                // error return instead of a SIGPIPE that would end the test process.
                const ssize_t n = ::send(fd, answer_.data() + sent, answer_.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += static_cast<std::size_t>(n);
            }
            // Closing marks the end of a body that has no length, and cuts short one that promised
            // more. A held connection gives the client neither more bytes nor an end, so it
            // stalls.
            if (hold_) held_.push_back(fd);
            else ::close(fd);
        }
    }

    std::string answer_;
    bool hold_;
    int listener_ = -1;
    int port_ = 0;
    // Atomic because the destructor sets it while the server thread reads it.
    std::atomic<bool> stopping_ = false;
    std::string request_;
    std::vector<int> held_;
    std::thread thread_;
};

void pollUntilIdle(PlainHttpClient& http) {
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (http.inFlight() > 0 && std::chrono::steady_clock::now() < end) {
        http.poll();
        http.waitForActivity(20);
    }
}

// Holds the status line alone. Each case adds its own fields and the blank line that ends the
// head.
constexpr const char* kOk = "HTTP/1.1 200 OK\r\n";

// One canned answer and what must come of it. An empty string in `delivered` means that the
// handler runs with an empty body, which differs from nullopt, where it must not run at all.
struct AnswerCase {
    const char* name;
    std::string answer;
    std::optional<std::string> delivered;  // nullopt: refused
    bool hold = false;                     // the server keeps the connection open after it
};

TEST(PlainHttpClient, TakesWellFormedAnswersAndRefusesEveryOther) {
    // This head is well formed, and its body would be empty up to the close, so its size of 17031
    // bytes is the only ground for refusing it.
    const std::string longHeader = std::string(kOk) + "X-Filler: " + std::string(17000, 'a') + "\r\n\r\n";
    // Several sizes are picked to catch bad arithmetic. 18446744073709551621 is 2^64 + 5, and so
    // is the hex chunk size 10000000000000005: a 64-bit counter that wrapped would read 5, just
    // the length of "hello". Chunk sizes are hex, so two chunks of 40 carry 64 bytes each: either
    // fits the cap of 100, but their sum of 128 does not.
    const AnswerCase cases[] = {
        {"a length", std::string(kOk) + "Content-Length: 5\r\n\r\nhello", "hello"},
        {"a length and more bytes after", std::string(kOk) + "Content-Length: 2\r\n\r\nhello", "he"},
        {"chunks with an extension and a trailer",
         std::string(kOk) + "Transfer-Encoding: chunked\r\n\r\n3\r\nhel\r\n2;x=1\r\nlo\r\n0\r\nT: t\r\n\r\n", "hello"},
        {"no length, to the close", "HTTP/1.0 200 OK\r\n\r\nhello", "hello"},
        {"an interim answer first", "HTTP/1.1 100 Continue\r\n\r\n" + std::string(kOk) + "Content-Length: 2\r\n\r\nok",
         "ok"},
        {"an empty body", std::string(kOk) + "Content-Length: 0\r\n\r\n", ""},
        {"not HTTP", "hello there\r\n\r\n", std::nullopt},
        {"a two-digit status", "HTTP/1.1 20 OK\r\nContent-Length: 0\r\n\r\n", std::nullopt},
        {"HTTP/2 in a status line", "HTTP/2 200 OK\r\nContent-Length: 0\r\n\r\n", std::nullopt},
        {"a control byte in the reason", std::string("HTTP/1.1 200 O\x01K\r\nContent-Length: 0\r\n\r\n"), std::nullopt},
        {"a field without a colon", std::string(kOk) + "Content-Length 5\r\n\r\nhello", std::nullopt},
        {"a folded field", std::string(kOk) + "X: a\r\n b\r\nContent-Length: 5\r\n\r\nhello", std::nullopt},
        {"a bare line feed in a field", std::string(kOk) + "X: a\nContent-Length: 5\r\n\r\nhello", std::nullopt},
        {"a space in a field name", std::string(kOk) + "Content Length: 5\r\n\r\nhello", std::nullopt},
        {"a negative length", std::string(kOk) + "Content-Length: -5\r\n\r\nhello", std::nullopt},
        {"two lengths that differ", std::string(kOk) + "Content-Length: 5\r\nContent-Length: 4\r\n\r\nhello",
         std::nullopt},
        {"a length and chunks", std::string(kOk) + "Content-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n",
         std::nullopt},
        {"an encoding not spoken", std::string(kOk) + "Transfer-Encoding: gzip\r\n\r\nhello", std::nullopt},
        {"a protocol switch", "HTTP/1.1 101 Switching Protocols\r\nUpgrade: x\r\n\r\n", std::nullopt},
        {"a length past the cap", std::string(kOk) + "Content-Length: 101\r\n\r\n" + std::string(101, 'x'),
         std::nullopt},
        {"a length of twenty digits", std::string(kOk) + "Content-Length: 18446744073709551621\r\n\r\nhello",
         std::nullopt},
        {"chunks past the cap",
         std::string(kOk) + "Transfer-Encoding: chunked\r\n\r\n40\r\n" + std::string(64, 'x') + "\r\n40\r\n" +
             std::string(64, 'x') + "\r\n0\r\n\r\n",
         std::nullopt},
        {"a chunk size past 64 bits", std::string(kOk) + "Transfer-Encoding: chunked\r\n\r\n10000000000000005\r\nhello\r\n0\r\n\r\n",
         std::nullopt},
        {"a chunk size that is not hex", std::string(kOk) + "Transfer-Encoding: chunked\r\n\r\nzz\r\nhello\r\n0\r\n\r\n",
         std::nullopt},
        {"a chunk without its line end", std::string(kOk) + "Transfer-Encoding: chunked\r\n\r\n3\r\nhelXX0\r\n\r\n",
         std::nullopt},
        {"a to-the-close body past the cap", "HTTP/1.0 200 OK\r\n\r\n" + std::string(101, 'x'), std::nullopt},
        {"a head past its cap", longHeader, std::nullopt},
        {"cut short in the head", std::string(kOk) + "Content-Le", std::nullopt},
        {"cut short in the body", std::string(kOk) + "Content-Length: 10\r\n\r\nhello", std::nullopt},
        {"cut short in the chunks", std::string(kOk) + "Transfer-Encoding: chunked\r\n\r\n5\r\nhel", std::nullopt},
        {"cut short before the last chunk", std::string(kOk) + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n",
         std::nullopt},
        {"closed without a word", "", std::nullopt},
        {"stalled after the head", std::string(kOk) + "Content-Length: 5\r\n\r\nhe", std::nullopt, true},
        {"stalled before any answer", "", std::nullopt, true},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh server and client, so leftovers of one refused answer cannot
        // affect the next.
        CannedServer server(c.answer, c.hold);
        // The 300 ms limit is what ends the two stalled cases. The cap of 100 bytes is what the
        // 101-byte bodies exceed by one.
        PlainHttpClient http({.totalTimeoutMs = 300, .maxBodyBytes = 100});
        LogCapture log;
        std::vector<std::string> got;
        http.get(server.url("/getPlayer?id=secret-device-id"), [&](const std::string& body) { got.push_back(body); });
        pollUntilIdle(http);
        EXPECT_EQ(http.inFlight(), 0u);
        // Tests whether a value is present, not whether it is empty, so the empty body is checked
        // as a delivery.
        if (c.delivered) {
            // Comparing the whole vector also proves that the handler ran exactly once.
            EXPECT_EQ(got, std::vector<std::string>{*c.delivered});
            EXPECT_TRUE(log.lines().empty()) << log.joined();
        } else {
            EXPECT_TRUE(got.empty());
            // Every refusal, whatever its cause, must log exactly one line, with the path and
            // without the query.
            ASSERT_EQ(log.lines().size(), 1u) << log.joined();
            EXPECT_NE(log.lines()[0].text.find("/getPlayer"), std::string::npos) << log.joined();
            EXPECT_EQ(log.joined().find("secret-device-id"), std::string::npos);
        }
    }
}

// The request itself: one GET line with the path and query, the Host as the URL gives it, and
// the connection closed after the answer.
TEST(PlainHttpClient, SendsAPlainGetWithItsHost) {
    CannedServer server(std::string(kOk) + "Content-Length: 2\r\n\r\nok", false);
    PlainHttpClient http;
    bool answered = false;
    // The fragment "#part" is for the client alone: the request line must go straight from "y=2"
    // to the HTTP version.
    http.get(server.url("/a/b?x=1&y=2#part"), [&](const std::string&) { answered = true; });
    pollUntilIdle(http);
    ASSERT_TRUE(answered);
    const std::string& request = server.lastRequest();
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // a prefix.
    EXPECT_EQ(request.rfind("GET /a/b?x=1&y=2 HTTP/1.1\r\n", 0), 0u) << request;
    // The check stops after the colon because the port differs from run to run. The leading line
    // break ties the match to the start of a field.
    EXPECT_NE(request.find("\r\nHost: 127.0.0.1:"), std::string::npos) << request;
    EXPECT_NE(request.find("\r\nConnection: close\r\n"), std::string::npos) << request;
}

}  // namespace
}  // namespace dh
