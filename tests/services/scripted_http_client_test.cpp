/*
 * Pins down the scripted client that stands in for the network: it records requests, and the test
 * or a responder chooses their answers. Answers are queued and reach their handlers only in
 * poll(), while time comes from a variable the test sets.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "services/scripted_http_client.h"

namespace dh {
namespace {

class ScriptedHttp : public testing::Test {
protected:
    // Sends a GET whose answer is appended to `got` as "<tag>:<body>".
    void send(const std::string& url, const std::string& tag) {
        http.get(url, [this, tag](const std::string& body) { got.push_back(tag + ":" + body); });
    }

    // The client reads this through its clock function, so assigning to it moves the time stamped
    // on later requests.
    double now = 0;
    ScriptedHttpClient http{[this] { return now; }};
    std::vector<std::string> got;
};

TEST_F(ScriptedHttp, RecordsEachRequestWithItsVirtualTime) {
    send("https://s/getSeason", "a");
    now = 2.5;
    send("https://s/getPlayer?text=dev-1", "b");
    ASSERT_EQ(http.requests().size(), 2u);
    EXPECT_EQ(http.request(0).url, "https://s/getSeason");
    EXPECT_EQ(http.request(0).time, 0.0);
    EXPECT_EQ(http.request(1).time, 2.5);
    // The lookup works with part of the URL and gives the request's index, counted from 0 in the
    // order of sending.
    EXPECT_EQ(http.latest("/getPlayer"), 1u);
    EXPECT_EQ(http.latest("/getRivals"), std::nullopt);
    EXPECT_EQ(http.inFlight(), 2u);
}

TEST_F(ScriptedHttp, AnswersArriveOnlyFromTheNextPollInQueueOrder) {
    send("u0", "a");
    send("u1", "b");
    send("u2", "c");
    // Answers are delivered in the order they were queued, not sent: request 2 comes before
    // request 0.
    http.answer(2, "late");
    http.answer(0, "x|y");
    EXPECT_TRUE(got.empty());
    http.poll();
    EXPECT_EQ(got, (std::vector<std::string>{"c:late", "a:x|y"}));
    http.poll();
    EXPECT_EQ(got.size(), 2u);  // delivered once
    EXPECT_EQ(http.request(0).state, ScriptedHttpClient::State::delivered);
    EXPECT_EQ(http.request(1).state, ScriptedHttpClient::State::pending);  // never answered: stays open
    EXPECT_EQ(http.inFlight(), 1u);
}

TEST_F(ScriptedHttp, AFailedRequestNeverAnswers) {
    send("u0", "a");
    http.fail(0);
    http.poll();
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(http.inFlight(), 0u);
    EXPECT_THROW(http.answer(0, "done"), std::logic_error);
}

TEST_F(ScriptedHttp, MisuseIsLoud) {
    send("u0", "a");
    http.answer(0, "done");
    // An answer that is queued but not yet polled already settles its request, so a second answer
    // or a failure throws, as does an unknown index.
    EXPECT_THROW(http.answer(0, "again"), std::logic_error);
    EXPECT_THROW(http.fail(0), std::logic_error);
    EXPECT_THROW(http.answer(5, "none"), std::logic_error);
}

TEST_F(ScriptedHttp, ARequestSentFromAHandlerIsAnsweredByALaterPoll) {
    http.setResponder([](const std::string& url) -> std::optional<std::string> {
        // Returning nullopt leaves the request open for good.
        if (url == "never") return std::nullopt;
        return "re:" + url;
    });
    http.get("first", [this](const std::string& body) {
        got.push_back(body);
        // Sent while the first poll is delivering, so its answer has to wait for the second poll.
        send("second", "h");
    });
    send("never", "n");
    http.poll();
    EXPECT_EQ(got, (std::vector<std::string>{"re:first"}));
    http.poll();
    EXPECT_EQ(got, (std::vector<std::string>{"re:first", "h:re:second"}));
    EXPECT_EQ(http.inFlight(), 1u);  // "never"
}

}  // namespace
}  // namespace dh
