// The real clients (curl's, and the plain one the game uses for its own server) against a
// loopback server. The server thread may sleep (it is the network); the client side only polls,
// with a short wait for its sockets between polls, under a generous wall limit.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "services/curl_http_client.h"
#include "services/plain_http_client.h"
#include "services/log_capture.h"
#include "services/support/loopback_server.h"
#include "services/support/temp_folder.h"
#include "services/support/test_certificate.h"

namespace dh {
namespace {

using namespace std::chrono_literals;

// Polls until nothing is in flight or the wall limit passes; returns the number of polls.
int pollUntilIdle(NetworkHttpClient& http, std::chrono::seconds limit = 20s) {
    // The deadline turns a request that never finishes into failed checks in the calling test
    // instead of a hung run.
    auto end = std::chrono::steady_clock::now() + limit;
    int polls = 0;
    while (http.inFlight() > 0 && std::chrono::steady_clock::now() < end) {
        http.poll();
        ++polls;
        http.waitForActivity(20);
    }
    // One last poll, left out of the count, runs even when nothing was in flight at the start, so
    // a late or repeated delivery would still show up in the test's results.
    http.poll();
    return polls;
}

// Routes shared by the HTTP and HTTPS servers.
// The query of a /to request: the target, encoded so its own '?' and '=' survive.
std::string redirectQuery(const std::string& target) {
    std::string query = "?url=";
    // Only '?' and '=' are escaped: "/echo?text=kept" becomes "/echo%3Ftext%3Dkept". A target
    // holding '&', '%' or '#' would need those escaped here too.
    for (char c : target) query += c == '?' ? "%3F" : c == '=' ? "%3D" : std::string(1, c);
    return query;
}

class Routes {
public:
    // The /hang handler keeps `this`, so the Routes object must outlive every server it is
    // installed on.
    void install(httplib::Server& s) {
        s.Get("/answer", [](const httplib::Request&, httplib::Response& r) { r.set_content("a/1,2|b", "text/plain"); });
        // The digits in the path become the status of the answer. The body is "refused" for every
        // status, so the tests of 200 and 299 expect that word as well.
        s.Get(R"(/status/(\d+))", [](const httplib::Request& q, httplib::Response& r) {
            r.status = std::stoi(q.matches[1]);
            r.set_content("refused", "text/plain");
        });
        s.Get("/slow", [](const httplib::Request&, httplib::Response& r) {
            std::this_thread::sleep_for(300ms);
            r.set_content("late", "text/plain");
        });
        // Blocks with no time limit of its own until releaseAll() is called. The flag is never
        // reset, so after that a /hang request is answered at once.
        s.Get("/hang", [this](const httplib::Request&, httplib::Response& r) {
            std::unique_lock lock(mutex_);
            released_.wait(lock, [this] { return release_; });
            r.set_content("too late", "text/plain");
        });
        s.Get("/big", [](const httplib::Request&, httplib::Response& r) {
            r.set_content(std::string(4000, 'x'), "text/plain");
        });
        s.Get("/echo", [](const httplib::Request& q, httplib::Response& r) {
            r.set_content(q.get_param_value("text"), "text/plain");
        });
        s.Get("/to", [](const httplib::Request& q, httplib::Response& r) { r.set_redirect(q.get_param_value("url")); });
    }
    // Lets every /hang handler finish, so the server can stop.
    void releaseAll() {
        // Setting the flag under the mutex keeps a handler from missing the wake-up between
        // testing the flag and going to sleep.
        std::lock_guard lock(mutex_);
        release_ = true;
        released_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable released_;
    bool release_ = false;
};

class ClientTest : public testing::Test {
protected:
    // A destructor body runs before the members are destroyed, so waiting /hang handlers are let
    // go before `server` is torn down.
    ~ClientTest() override { routes.releaseAll(); }

    // Sends a GET whose answer is appended to `got`.
    void send(NetworkHttpClient& http, const std::string& url) {
        // The handler refers to the fixture, so a client used with it must not poll after the
        // fixture is gone. The clients are locals of the test bodies, which end first.
        http.get(url, [this](const std::string& body) { got.push_back(body); });
    }

    // Declared before `server` so that it is destroyed after it: the server's handlers use the
    // mutex and flag in here.
    Routes routes;
    test::LoopbackServer server{[this](httplib::Server& s) { routes.install(s); }};
    std::vector<std::string> got;
};

// Both clients keep the same promises over plain http.
template <class Client>
class Clients : public ClientTest {};
using ClientTypes = testing::Types<CurlHttpClient, PlainHttpClient>;
// Each test below runs once for each client type. The fixture's base depends on the type
// parameter, which is why its members are reached through `this->`.
TYPED_TEST_SUITE(Clients, ClientTypes);

TYPED_TEST(Clients, DeliversTheBodyOfA2xxAnswerFromPoll) {
    TypeParam http;
    this->send(http, this->server.url("/answer"));
    this->send(http, this->server.url("/echo?text=dev-1,2.5,x"));
    // A request counts as in flight from the call to get(), before any poll.
    EXPECT_EQ(http.inFlight(), 2u);
    EXPECT_TRUE(this->got.empty());  // nothing before a poll
    pollUntilIdle(http);
    // The two requests are independent and may finish in either order, so the bodies are sorted
    // before they are compared.
    std::sort(this->got.begin(), this->got.end());
    EXPECT_EQ(this->got, (std::vector<std::string>{"a/1,2|b", "dev-1,2.5,x"}));
    EXPECT_EQ(http.inFlight(), 0u);
}

// The cases sit at both ends of the 2xx range and outside it. A success logs nothing, while a
// refusal logs exactly one line, which names the path but not the query.
TYPED_TEST(Clients, OnlySuccessStatusesDeliver) {
    const struct {
        int status;
        bool delivered;
    } cases[] = {{200, true}, {299, true}, {304, false}, {400, false}, {404, false}, {500, false}, {503, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        TypeParam http;
        LogCapture log;
        this->got.clear();
        // The route matches on the path alone. The query is only a marker that must not turn up in
        // the log.
        this->send(http, this->server.url("/status/" + std::to_string(c.status) + "?text=secret-device-id,1"));
        pollUntilIdle(http);
        if (c.delivered) {
            EXPECT_EQ(this->got, (std::vector<std::string>{"refused"}));
            EXPECT_TRUE(log.lines().empty()) << log.joined();
        } else {
            EXPECT_TRUE(this->got.empty());
            ASSERT_EQ(log.lines().size(), 1u) << log.joined();
            EXPECT_NE(log.lines()[0].text.find("/status/" + std::to_string(c.status)), std::string::npos);
            EXPECT_EQ(log.lines()[0].text.find("secret-device-id"), std::string::npos) << "the query stays out of logs";
        }
    }
}

// A failed connection has to end the request by itself: the in-flight count returns to zero, no
// handler runs, and one log line gives the path without the query.
TYPED_TEST(Clients, ARefusedConnectionDeliversNothing) {
    TypeParam http;
    LogCapture log;
    this->send(http, "http://127.0.0.1:" + std::to_string(test::unusedPort()) + "/getPlayer?text=secret-device-id");
    pollUntilIdle(http);
    EXPECT_TRUE(this->got.empty());
    EXPECT_EQ(http.inFlight(), 0u);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].text.find("/getPlayer"), std::string::npos) << log.joined();
    EXPECT_EQ(log.joined().find("secret-device-id"), std::string::npos);
}

TYPED_TEST(Clients, ASlowAnswerArrivesOverManyNonBlockingPolls) {
    TypeParam http;
    this->send(http, this->server.url("/slow"));
    auto start = std::chrono::steady_clock::now();
    http.poll();
    // The route sleeps for 300 ms, so a poll that waited for the answer would overrun this 200 ms
    // bound.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 200ms) << "poll must not wait for the answer";
    EXPECT_TRUE(this->got.empty());
    int polls = pollUntilIdle(http);
    EXPECT_EQ(this->got, (std::vector<std::string>{"late"}));
    // The first poll above is not part of this count. More than two further polls show that the
    // client was polled repeatedly while the answer was still on its way.
    EXPECT_GT(polls, 2);
}

TYPED_TEST(Clients, AnAnswerPastTheTimeOutDeliversNothing) {
    // /hang gives no answer until the fixture is destroyed, so only the 200 ms limit can end this
    // request.
    TypeParam http({.totalTimeoutMs = 200});
    LogCapture log;
    this->send(http, this->server.url("/hang"));
    pollUntilIdle(http);
    EXPECT_TRUE(this->got.empty());
    EXPECT_EQ(http.inFlight(), 0u);
    EXPECT_NE(log.joined().find("/hang"), std::string::npos) << log.joined();
}

TYPED_TEST(Clients, AnOverlongAnswerDeliversNothing) {
    // The body is 4000 bytes long, so a cap of 3999 refuses it and a cap of 4000 takes it: the
    // limit itself is still allowed.
    TypeParam http({.maxBodyBytes = 3999});
    LogCapture log;
    this->send(http, this->server.url("/big"));
    pollUntilIdle(http);
    EXPECT_TRUE(this->got.empty());

    TypeParam roomy({.maxBodyBytes = 4000});
    this->send(roomy, this->server.url("/big"));
    pollUntilIdle(roomy);
    ASSERT_EQ(this->got.size(), 1u);
    EXPECT_EQ(this->got[0].size(), 4000u);
}

TYPED_TEST(Clients, AHandlerMaySendTheNextRequest) {
    TypeParam http;
    // This handler runs inside poll() and calls get() on the same client, so a client must allow
    // its list of requests to grow while it delivers. The new request counts as in flight, which
    // keeps pollUntilIdle going until "second" arrives.
    http.get(this->server.url("/answer"), [&](const std::string& body) {
        this->got.push_back(body);
        this->send(http, this->server.url("/echo?text=second"));
    });
    pollUntilIdle(http);
    EXPECT_EQ(this->got, (std::vector<std::string>{"a/1,2|b", "second"}));
}

TYPED_TEST(Clients, OnlyHttpAndHttpsAreSpoken) {
    TypeParam http;
    LogCapture log;
    this->send(http, "file:///etc/hostname");
    // The scheme must be checked again on each redirect target, not just on the URL given to
    // get(). Each of the two refusals logs one line.
    this->send(http, this->server.url("/to" + redirectQuery("file:///etc/hostname")));
    pollUntilIdle(http);
    EXPECT_TRUE(this->got.empty());
    EXPECT_EQ(log.lines().size(), 2u) << log.joined();
}

TYPED_TEST(Clients, RedirectsWithinHttpAreFollowed) {
    TypeParam http;
    this->send(http, this->server.url("/to" + redirectQuery(this->server.url("/answer"))));
    pollUntilIdle(http);
    EXPECT_EQ(this->got, (std::vector<std::string>{"a/1,2|b"}));
}

TYPED_TEST(Clients, DestroyingTheClientDropsOpenRequests) {
    {
        TypeParam http;
        // One poll gets the request under way, and the client is then destroyed while it is still
        // open. The handlers are released only afterwards, so an answer sent then must not reach
        // `got`.
        this->send(http, this->server.url("/hang"));
        http.poll();
    }
    this->routes.releaseAll();
    EXPECT_TRUE(this->got.empty());
}

// TLS: the client trusts only what it is told to, and checks the host name.
class CurlTls : public ClientTest {
protected:
    // The order of these members matters: the certificates are given paths in the folder, and the
    // servers are given pointers to the certificates. Destruction runs the other way round.
    test::TempFolder folder;
    test::TestCertificate loopbackCert{"IP:127.0.0.1", folder / "loopback.pem"};
    test::TestCertificate otherHostCert{"DNS:other.example", folder / "other.pem"};
    // Keep /hang requests away from these two servers: they are destroyed before the base class
    // destructor calls releaseAll().
    test::LoopbackServer tls{[this](httplib::Server& s) { routes.install(s); }, &loopbackCert};
    test::LoopbackServer wrongHost{[this](httplib::Server& s) { routes.install(s); }, &otherHostCert};
};

TEST_F(CurlTls, ATrustedPeerAnswers) {
    // Naming the server's own certificate as the CA file is what makes this peer trusted.
    CurlHttpClient http({.caFile = loopbackCert.pemFile().string()});
    send(http, tls.url("/answer"));
    pollUntilIdle(http);
    EXPECT_EQ(got, (std::vector<std::string>{"a/1,2|b"}));
}

TEST_F(CurlTls, AnUntrustedPeerDeliversNothing) {
    // With default options nothing vouches for the test certificate, so the request must fail and
    // log one line.
    CurlHttpClient systemStore;
    LogCapture log;
    send(systemStore, tls.url("/answer"));
    pollUntilIdle(systemStore);
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(log.lines().size(), 1u) << log.joined();
}

TEST_F(CurlTls, APeerWithAnotherHostNameDeliversNothing) {
    // The certificate is trusted here, which leaves its name, other.example, as the only ground
    // for refusal. Without this CA file the test would pass for the wrong reason.
    CurlHttpClient http({.caFile = otherHostCert.pemFile().string()});
    LogCapture log;
    send(http, wrongHost.url("/answer"));
    pollUntilIdle(http);
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(log.lines().size(), 1u) << log.joined();
}

TEST_F(CurlTls, NoRedirectFromHttpsDownToHttp) {
    CurlHttpClient http({.caFile = loopbackCert.pemFile().string()});
    LogCapture log;
    // Both requests start on https and are redirected. The first leads to the plain server and is
    // dropped with one log line, the second stays on https and delivers "kept", so redirects as
    // such still work.
    send(http, tls.url("/to" + redirectQuery(server.url("/answer"))));
    send(http, tls.url("/to" + redirectQuery(tls.url("/echo?text=kept"))));
    pollUntilIdle(http);
    EXPECT_EQ(got, (std::vector<std::string>{"kept"}));
    EXPECT_EQ(log.lines().size(), 1u) << log.joined();
}

}  // namespace
}  // namespace dh
