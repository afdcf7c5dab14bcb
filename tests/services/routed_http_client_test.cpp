#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/log_capture.h"
#include "services/routed_http_client.h"

namespace dh {
namespace {

// Which URLs the plain client takes: http to an address, nothing that needs a name lookup or TLS.
TEST(PlainHttpClient, HandlesPlainHttpToAnAddressOnly) {
    const struct {
        const char* url;
        bool handled;
    } cases[] = {
        {"http://127.0.0.1:8080/getPlayer?id=1", true},
        {"HTTP://127.0.0.1/", true},
        {"http://localhost:9/x", true},
        {"http://[::1]:9/x", true},
        {"http://10.1.2.3", true},
        {"https://127.0.0.1:8080/", false},
        {"http://game.example/", false},
        {"http://user@127.0.0.1/", false},
        {"http://127.0.0.1:0/", false},
        {"http://127.0.0.1:65536/", false},
        {"http://127.0.0.1:/", false},
        {"http://127.1/", false},
        {"http://[::1/", false},
        {"http://127.0.0.1/a b", false},
        {"http://127.0.0.1/a\r\nX: y", false},
        {"ftp://127.0.0.1/", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(PlainHttpClient::handles(c.url), c.handled) << c.url;
}

// Stands in for the curl client: records what it is asked and answers nothing.
class RecordingClient : public NetworkHttpClient {
public:
    explicit RecordingClient(std::vector<std::string>& urls) : urls_(urls) {}
    void get(const std::string& url, Handler) override { urls_.push_back(url); }
    void poll() override {}
    std::size_t inFlight() const override { return 0; }
    void waitForActivity(int) override {}

private:
    std::vector<std::string>& urls_;
};

// Plain http to an address stays with the plain client; the second client is made only when a
// URL needs it, and once.
TEST(RoutedHttpClient, MakesTheSecondClientOnlyForTheURLsThatNeedIt) {
    std::vector<std::string> urls;
    int made = 0;
    RoutedHttpClient http([&]() -> std::unique_ptr<NetworkHttpClient> {
        ++made;
        return std::make_unique<RecordingClient>(urls);
    });
    LogCapture log;
    http.get("http://127.0.0.1:1/nothing-listens", [](const std::string&) {});
    EXPECT_EQ(http.inFlight(), 1u);
    EXPECT_EQ(made, 0);
    EXPECT_FALSE(http.otherMade());
    http.get("https://game.example/getPlayer", [](const std::string&) {});
    http.get("http://game.example/getPlayer", [](const std::string&) {});
    EXPECT_EQ(made, 1);
    EXPECT_EQ(urls, (std::vector<std::string>{"https://game.example/getPlayer", "http://game.example/getPlayer"}));
}

TEST(RoutedHttpClient, AURLNoClientCanTakeIsLoggedAndNeverAnswered) {
    int made = 0;
    RoutedHttpClient http([&]() -> std::unique_ptr<NetworkHttpClient> {
        ++made;
        return nullptr;
    });
    LogCapture log;
    bool answered = false;
    http.get("https://game.example/getPlayer?id=secret", [&](const std::string&) { answered = true; });
    http.get("https://game.example/getRivals?id=secret", [&](const std::string&) { answered = true; });
    http.poll();
    EXPECT_FALSE(answered);
    EXPECT_EQ(made, 1);  // not tried again for every request
    EXPECT_EQ(http.inFlight(), 0u);
    ASSERT_EQ(log.lines().size(), 2u) << log.joined();
    EXPECT_NE(log.lines()[0].text.find("/getPlayer"), std::string::npos);
    EXPECT_EQ(log.joined().find("secret"), std::string::npos);
}

}  // namespace
}  // namespace dh
