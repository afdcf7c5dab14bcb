// The transport under clients that hold connections, trickle bytes or send too much: nobody else waits for them.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "server/http/http_transport.h"

#include "server/support/answers.h"
#include "server/support/backend_test.h"

namespace dh::server::testing {
namespace {

using Clock = std::chrono::steady_clock;

// A raw client socket on the server's port; -1 when the connection failed.
int connectTo(int port) {
    // If no socket can be made, fd is -1 and connect fails on it as well, so both failures return
    // through the same branch.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Loops because send may take only part of the bytes, and returns false as soon as one send fails.
// MSG_NOSIGNAL is needed because the server hangs up on purpose in these tests: without it,
// writing to a closed connection would raise SIGPIPE and end the whole test program.
bool sendAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Everything the server sends until it closes the connection or `limit` passes.
std::string readUntilClosed(int fd, std::chrono::milliseconds limit, bool* closed = nullptr) {
    std::string got;
    const auto end = Clock::now() + limit;
    // Set before reading, so running into the limit leaves it false and a caller can tell a silent
    // server from one that hung up.
    if (closed) *closed = false;
    while (Clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        // The wait is kept at 1 ms or more because a negative timeout would make poll wait forever
        // once the deadline has just passed. A timeout or an interrupted poll goes back to the
        // loop condition, which decides whether time is left.
        if (::poll(&p, 1, static_cast<int>(std::max<long>(1, left))) <= 0) continue;
        char buffer[4096];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        // Zero is an orderly close and a negative result an error such as a reset. Both count as
        // closed, since a server that hangs up with unread input may cause a reset.
        if (n <= 0) {
            if (closed) *closed = true;
            break;
        }
        got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
}

// The value of one figure in a /metrics answer; -1 when it is missing.
double figure(const std::string& metrics, const std::string& name) {
    // The newline and the space around the name make it match a whole name at the start of a line,
    // not a part of a longer one. A figure with labels must therefore be passed with its labels.
    // The value starts after the newline, the name and the space, hence size + 2.
    const std::size_t at = metrics.find("\n" + name + " ");
    return at == std::string::npos ? -1 : std::atof(metrics.c_str() + at + name.size() + 2);
}

int statusOf(const std::string& answer) {
    // Skips the nine characters of "HTTP/1.1 " and lets atoi stop at the next space, so "HTTP/1.1
    // 414 ..." gives 414. An empty answer or one that starts otherwise gives 0.
    return answer.rfind("HTTP/1.1 ", 0) == 0 ? std::atoi(answer.c_str() + 9) : 0;
}

class Transport : public ::testing::Test {
protected:
    // Each test gets a fresh fixture and so a fresh database. The servers are locals of the test
    // bodies, so they are gone before this member is destroyed.
    TestDatabase database_{kSqlite};
};

TEST_F(Transport, AThousandIdleConnectionsDoNotStopANewClient) {
    // With two workers, connections that each held a worker would block the server from the second
    // one on.
    TestServer server(database_, [](GameServerConfig& c) { c.http.workerThreads = 2; });
    std::vector<int> idle;
    for (int i = 0; i < 1000; ++i) {
        const int fd = connectTo(server.port());
        ASSERT_GE(fd, 0) << "connection " << i;
        idle.push_back(fd);
    }
    // Half of them have begun a request and stopped mid-head.
    for (std::size_t i = 0; i < idle.size(); i += 2) sendAll(idle[i], "GET /getTime HTTP/1.1\r\nHost: x\r\n");
    // Taken after the idle connections are set up, so the two seconds cover just the new client's
    // request.
    const auto before = Clock::now();
    const Response answer = server.get("getTime");
    EXPECT_EQ(answer.status, 200);
    EXPECT_LT(Clock::now() - before, std::chrono::seconds(2));
    // At least, not exactly, because the client asking for the metrics may have a connection open
    // too.
    EXPECT_GE(figure(server.get("metrics").body, "deadheat_connections_open"), 1000);
    for (const int fd : idle) ::close(fd);
}

TEST_F(Transport, SlowAndIdleClientsAreDroppedWhileOthersAreServed) {
    TestServer server(database_, [](GameServerConfig& c) {
        // The two limits must be told apart: bytes 50 ms apart stay well inside the 400 ms idle
        // time, so it is the 300 ms for the whole head that ends the slow client, after about six
        // bytes at most.
        c.http.headMs = 300;
        c.http.idleMs = 400;
    });
    // One byte every 50 ms: the head would take over a second.
    const int slow = connectTo(server.port());
    ASSERT_GE(slow, 0);
    const std::string head = "GET /getTime HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    const auto started = Clock::now();
    bool dropped = false;
    for (const char c : head) {
        // The end can show up in two ways: a send that fails, or a send that the local kernel
        // still accepts followed by a read that finds the connection closed. Both are checked.
        if (!sendAll(slow, std::string_view(&c, 1))) {
            dropped = true;
            break;
        }
        bool closed = false;
        // Serves as the pause between two bytes and as the check for a hang-up.
        readUntilClosed(slow, std::chrono::milliseconds(50), &closed);
        if (closed) {
            dropped = true;
            break;
        }
        EXPECT_EQ(server.get("getTime").status, 200);
    }
    EXPECT_TRUE(dropped);
    EXPECT_LT(Clock::now() - started, std::chrono::milliseconds(3000));  // the whole head would take 2.3 s
    ::close(slow);

    // A connection that never sends anything is closed after the idle time.
    const int quiet = connectTo(server.port());
    bool closed = false;
    // The empty string is part of the check: an idle connection is closed without any answer being
    // written to it.
    EXPECT_EQ(readUntilClosed(quiet, std::chrono::seconds(3), &closed), "");
    EXPECT_TRUE(closed);
    ::close(quiet);
    const std::string metrics = server.get("metrics").body;
    // Exactly one: the connection that trickled its head. The quiet one sent nothing and must be
    // counted as idle, not as slow.
    EXPECT_EQ(figure(metrics, "deadheat_connections_slow_dropped_total"), 1) << metrics;
    EXPECT_GE(figure(metrics, "deadheat_connections_idle_closed_total"), 1) << metrics;
}

TEST_F(Transport, OversizedHeadsAreRefusedWithoutReadingThemWhole) {
    TestServer server(database_);
    const struct {
        const char* what;
        std::string request;
        int status;
    } cases[] = {
        {"a 1 MB request line", "GET /getTime?" + std::string(1 << 20, 'a') + " HTTP/1.1\r\nHost: x\r\n\r\n", 414},
        {"200 header fields", "GET /getTime HTTP/1.1\r\n" + [] {
             std::string fields;
             // These 200 fields come to less than 2 kB, from "X-0: 1" to "X-199: 1", so it is
             // their number and not their size that must be refused.
             for (int i = 0; i < 200; ++i) fields += "X-" + std::to_string(i) + ": 1\r\n";
             return fields;
         }() + "\r\n", 431},
        {"10,000 header fields (1 MB)", "GET /getTime HTTP/1.1\r\n" + [] {
             std::string fields;
             // Each field is 95 bytes with its line end, so the 10,000 make 950,000 bytes, all
             // under one repeated name.
             for (int i = 0; i < 10'000; ++i) fields += "B: " + std::string(90, 'b') + "\r\n";
             return fields;
         }() + "\r\n", 431},
        {"a body", "GET /getTime HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\nhello", 413},
        {"another method", "POST /getTime HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n", 405},
        {"no HTTP at all", "hello there\r\n\r\n", 400},
    };
    for (const auto& c : cases) {
        const int fd = connectTo(server.port());
        ASSERT_GE(fd, 0);
        sendAll(fd, c.request);  // the server may hang up before it has all of it
        bool closed = false;
        const std::string answer = readUntilClosed(fd, std::chrono::seconds(5), &closed);
        EXPECT_EQ(statusOf(answer), c.status) << c.what << ": " << answer.substr(0, 80);
        // After a refusal the connection must end. What is left of the request would otherwise be
        // taken for the start of the next one.
        EXPECT_TRUE(closed) << c.what;
        ::close(fd);
    }
    EXPECT_EQ(server.get("getTime").status, 200);
}

// Connections arriving one at a time (each accept's burst ends with one that finds nobody) share the loops evenly.
TEST(TransportLoops, ConnectionsAreSharedEvenlyByTheLoops) {
    std::mutex mutex;
    std::map<const void*, int> requestsByLoop;
    HttpLimits limits;
    limits.ioThreads = 4;
    // The handler runs on the transport's loops, several at a time, so the map is guarded.
    // Returning a reply at once leaves the HttpAnswer argument unused.
    HttpTransport transport(limits, [&](const HttpRequest&, HttpAnswer*) -> std::optional<HttpReply> {
        std::lock_guard lock(mutex);
        ++requestsByLoop[HttpTransport::currentLoop()];
        return HttpReply{200, "ok"};
    });
    const int port = transport.start("127.0.0.1", 0, {});
    std::vector<int> open;
    for (int i = 0; i < 8; ++i) {
        const int fd = connectTo(port);
        ASSERT_GE(fd, 0);
        open.push_back(fd);
        sendAll(fd, "GET /x HTTP/1.1\r\nHost: x\r\n\r\n");
        std::string answer;
        // Waits for the full answer before the next connection is opened, so connections arrive
        // singly. The text is gathered across reads because head and body may come in separate
        // pieces.
        while (answer.find("\r\n\r\nok") == std::string::npos) {
            char buffer[512];
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            ASSERT_GT(n, 0) << answer;
            answer.append(buffer, static_cast<std::size_t>(n));
        }
    }
    // The map is read below without the mutex, which relies on no handler running once stop has
    // returned.
    transport.stop();
    for (const int fd : open) ::close(fd);
    ASSERT_EQ(requestsByLoop.size(), 4u);
    // Eight connections with one request each over four loops make two per loop. The connections
    // stay open until the end, so no loop gets a place back in between.
    for (const auto& [loop, requests] : requestsByLoop) EXPECT_EQ(requests, 2);
}

TEST_F(Transport, PipelinedAndKeptAliveRequestsAreAnsweredInOrder) {
    TestServer server(database_);
    const int fd = connectTo(server.port());
    ASSERT_GE(fd, 0);
    // The three requests go out in one send, so the server finds the later ones already waiting
    // behind the first. Only the last asks for the close, which lets the read below end before its
    // five seconds.
    sendAll(fd, "GET /getTime HTTP/1.1\r\nHost: x\r\n\r\nGET /health HTTP/1.1\r\nHost: x\r\n\r\n"
                "GET /nothing HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    bool closed = false;
    const std::string answers = readUntilClosed(fd, std::chrono::seconds(5), &closed);
    ::close(fd);
    EXPECT_TRUE(closed);
    const std::size_t first = answers.find("HTTP/1.1 200");
    const std::size_t second = answers.find("HTTP/1.1 200", first + 1);
    // Each search starts behind the previous match, so the 404 must come after both 200s. The two
    // 200s look alike, and the "ok" body checked below shows that the health answer is there.
    const std::size_t third = answers.find("HTTP/1.1 404", second + 1);
    EXPECT_NE(first, std::string::npos) << answers;
    EXPECT_NE(second, std::string::npos) << answers;
    EXPECT_NE(third, std::string::npos) << answers;
    EXPECT_NE(answers.find("\r\n\r\nok"), std::string::npos) << answers;
}

TEST_F(Transport, MetricsCountRequestsByEndpointAndStatus) {
    TestServer server(database_);
    server.get("getTime");
    server.get("getTime");
    server.get("buyItem", {"dev-nobody", "box1"});
    const Response metrics = server.get("metrics");
    ASSERT_EQ(metrics.status, 200);
    EXPECT_NE(metrics.body.find("deadheat_requests_total{endpoint=\"getTime\",status=\"200\"} 2"), std::string::npos)
        << metrics.body;
    EXPECT_NE(metrics.body.find("deadheat_requests_total{endpoint=\"buyItem\",status=\"404\"} 1"), std::string::npos);
    // Two getTime requests and one buyItem: the metrics request being answered is not yet in its
    // own count.
    EXPECT_NE(metrics.body.find("deadheat_request_duration_seconds_count 3"), std::string::npos);
    EXPECT_NE(metrics.body.find("deadheat_writer_queue_depth 0"), std::string::npos);
    EXPECT_EQ(server.get("health").body, "ok");
}

class Pacing : public BackendTest {};

TEST_P(Pacing, TransactionsPastTheBucketAreRefusedAndChangeNothing) {
    TestServer server(database(), [](GameServerConfig& c) {
        // The first four transactions of dev-a empty its bucket: creating the player, the refused
        // buyItem and two purchaseBox. A transaction refused by the game rules costs as much as
        // one that succeeds.
        c.devicePace = {0.001, 4};  // four at once, then next to none
        c.addressPace = {0.001, 9};
    });
    server.player("dev-a");  // a transaction too (it may create the player)
    EXPECT_EQ(server.get("buyItem", {"dev-a", "bag"}).status, 409);  // 2000 coins: refused by the record
    EXPECT_EQ(server.get("purchaseBox", {"dev-a", "1"}).status, 200);
    EXPECT_EQ(server.get("purchaseBox", {"dev-a", "1"}).status, 200);
    const PlayerRecord before = server.record("dev-a");
    const Response paced = server.get("purchaseBox", {"dev-a", "1"});
    EXPECT_EQ(paced.status, 429);
    EXPECT_NE(paced.body, "done");
    EXPECT_EQ(server.record("dev-a").boxes1, before.boxes1);
    EXPECT_EQ(server.get("getTime").status, 200);  // reads are not paced
    EXPECT_EQ(server.get("getRivals", {"a", "b", "c", "d", "e", "f", "g"}).status, 404);

    // Other devices from the same address have their own buckets until the address's is spent.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(server.get("getPlayer", {"dev-b" + std::to_string(i), "3", "no"}).status, 200);
    // The address bucket of nine is spent by five requests of dev-a and four of the dev-b players.
    // The fifth of dev-a is the one answered 429, so it counts here although its own bucket was
    // empty. Without it dev-c would still get through.
    EXPECT_EQ(server.get("getPlayer", {"dev-c", "3", "no"}).status, 429);
    // dev-a and the four dev-b players: the refused getPlayer must not have created dev-c.
    EXPECT_EQ(server.playerCount(), 5);
}

DH_BACKENDS(Pacing);

}  // namespace
}  // namespace dh::server::testing
