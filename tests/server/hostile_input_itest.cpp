// Hostile requests are refused with an error status and change nothing, for the sender or anyone else.
#include <gtest/gtest.h>

#include "server/game/season_calendar.h"
#include "server/support/answers.h"
#include "server/support/backend_test.h"
#include "wire/number_text.h"

namespace dh::server::testing {
namespace {

// Sends malformed, out of range and unaffordable requests to a test server and checks that each is
// refused with its own status and that the stored players stay as they were. SetUp creates two
// players and fetches a rival's alias; the request tests take a snapshot, send their cases and
// compare it with a second one. Another test searches the access log for ids and names, and a
// second suite starts its own server with purchase grants off.
class HostileInput : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so without this check
        // the calls below would still run.
        if (IsSkipped()) return;
        server().player("dev-victim");
        server().player("dev-att");
        // Rivals are separated by '|' and their fields by '/'; field 8, counted from 0, is the
        // alias. The tests also send it where a device id belongs, which must find nobody.
        const auto rivals = parts(server().get("findRivals", {"0", "dev-att", "no"}).body, '|');
        rivalAlias_ = parts(rivals.at(0), '/').at(8);
    }

    std::vector<std::string> snapshot() {
        // The player count is included because a request that created a player would leave both of
        // these answers unchanged.
        return {server().get("getPlayer", {"dev-victim", "3", "no"}).body,
                server().get("getPlayer", {"dev-att", "3", "no"}).body, wire::formatInt(server().playerCount())};
    }

    std::string rivalAlias_;
};

TEST_P(HostileInput, MalformedAndRefusedRequestsChangeNothing) {
    const std::vector<int> tracks = server().tracks();
    // Starts are built on the server's own clock because two cases sit one millisecond outside the
    // limits: now + 1 lies in the future, and now - 3'600'001 is over an hour old.
    const std::int64_t now = server().now();
    const auto race = [&](int level, std::int64_t start, int points) {
        return raceValues("dev-att", tracks, level, 1, start, points);
    };
    auto wrongTimer = race(0, now - 60'000, 10);
    // A proper number that disagrees with the server's timer gets 409, while "inf" below is
    // refused as a value and gets 400.
    wrongTimer[4] = "61.25";
    auto infiniteTimer = race(0, now - 60'000, 10);
    infiniteTimer[4] = "inf";
    auto notNo = race(0, now - 60'000, 10);
    notNo[7] = "yes";
    auto shortRace = race(0, now - 60'000, 10);
    shortRace.pop_back();
    // No bonus car of level 2 (1, 15, 20) is owned by a new player.
    const auto bonusNotOwned = raceValues("dev-att", tracks, 1, 1, now - 60'000, 10, /*bonus=*/true);

    // 400 means a value is unacceptable in itself, 404 that an id is unknown, and 409 that a
    // proper request conflicts with the record or the clock. Heads show the difference: bags never
    // give head 22, so 400, while head 0 could be given but is already owned, so 409.
    const struct {
        const char* endpoint;
        std::vector<std::string> values;
        int status;
    } cases[] = {
        // wrong value counts
        {"getPlayer", {"dev-att", "3"}, 400},
        {"getPlayer", {"dev-att", "3", "no", "x"}, 400},
        {"openItem", {"dev-att", "box1"}, 400},
        {"buyItem", {"dev-att"}, 400},
        {"buyItem", {"dev-att", "box1", "box1"}, 400},
        {"saveCharacter", {"dev-att", "Bobby", "m", "0", "0"}, 400},
        {"saveRace", shortRace, 400},
        {"getRivals", {rivalAlias_, rivalAlias_}, 400},
        {"endSeason", {"dev-att", "0"}, 400},
        {"rewardMoney", {"dev-att"}, 400},
        // numbers that do not parse or are out of range
        {"openItem", {"dev-att", "box1", "99999999999"}, 400},
        {"openItem", {"dev-att", "box1", "23"}, 400},
        {"openItem", {"dev-att", "box1", "1.0"}, 400},
        {"saveCar", {"dev-att", "0", "2147483648"}, 400},
        {"saveCar", {"dev-att", "-1", "1000"}, 400},
        {"purchaseMoney", {"dev-att", "5"}, 400},
        {"purchaseMoney", {"dev-att", "0x1"}, 400},
        {"endSeason", {"dev-att", "8", "no"}, 400},
        {"rate", {"dev-att", "3"}, 400},
        {"findRivals", {"nan", "dev-att", "no"}, 400},
        {"saveRace", race(0, now - 60'000, 2147483647), 400},
        {"saveRace", race(0, now - 60'000, -5), 400},
        {"saveRace", infiniteTimer, 400},
        {"saveRace", notNo, 400},
        // quotes and SQL metacharacters
        {"buyItem", {"dev-att' OR '1'='1", "box1"}, 400},
        {"buyItem", {"dev-att", "box1' OR 1=1--"}, 400},
        {"saveCharacter", {"dev-att", "x');DROP TABLE players;--", "m", "0", "0", "no"}, 400},
        {"saveCharacter", {"dev-att", "Bob\"by", "m", "0", "0", "no"}, 400},
        {"getRivals", {"' OR alias LIKE '%", "x", "x", "x", "x", "x", "x"}, 404},
        // separators and escapes inside values
        {"saveCharacter", {"dev-att", "ab,cd", "m", "0", "0", "no"}, 400},
        {"saveCharacter", {"dev-att", "ab|cd", "m", "0", "0", "no"}, 400},
        {"saveCharacter", {"dev-att", "ab/cd", "m", "0", "0", "no"}, 400},
        {"saveCharacter", {"dev-att", "ab%41cd", "m", "0", "0", "no"}, 400},
        {"buyItem", {"dev,att", "box1"}, 400},
        // unknown ids, and device ids where aliases belong
        {"buyItem", {"dev-nobody", "box1"}, 404},
        {"endSeason", {"dev-nobody", "0", "no"}, 404},
        {"getRivals", {"dev-victim", "dev-victim", "dev-victim", "dev-victim", "dev-victim", "dev-victim", "dev-victim"}, 404},
        {"buyItem", {rivalAlias_, "box1"}, 404},
        // refused by the record
        {"buyItem", {"dev-att", "box1"}, 409},  // 2000 coins
        {"openItem", {"dev-att", "box2", "15"}, 409},
        {"openItem", {"dev-att", "bagH", "0"}, 409},  // head 0 is owned
        {"openItem", {"dev-att", "bagH", "22"}, 400},  // bags never give heads above 21
        {"saveCar", {"dev-att", "0", "4000"}, 409},
        {"saveCar", {"dev-att", "3", "1000"}, 409},
        {"saveCharacter", {"dev-att", "Bobby", "m", "7", "0", "no"}, 409},
        {"rewardMoney", {"dev-att", "100"}, 409},
        {"saveRace", race(0, now + 1, 10), 409},
        {"saveRace", race(0, now - 3'600'001, 10), 409},
        {"saveRace", wrongTimer, 409},
        {"saveRace", bonusNotOwned, 409},
        {"purchaseCar", {"dev-att", "3", "1"}, 400},  // offers are special cars
        {"purchaseCar", {"dev-att", "15", "50"}, 400},
    };
    // The rows run on one server without a reset, so the comparison at the end covers them
    // together and only the checks in the loop name a row.
    const std::vector<std::string> before = snapshot();
    for (const auto& c : cases) {
        const Response r = server().get(c.endpoint, c.values);
        EXPECT_EQ(r.status, c.status) << c.endpoint << " " << wire::formatInt(static_cast<int>(c.values.size()))
                                      << " values: " << r.body;
        EXPECT_NE(r.body, "done");
    }
    EXPECT_EQ(snapshot(), before);
}

TEST_P(HostileInput, MalformedQueriesAreRefused) {
    const std::vector<std::string> before = snapshot();
    // Targets are written out with path and query, since a stray % or half an escape such as %2
    // has to be part of the request itself. The path with /../ must not be resolved to /buyItem,
    // so it gets 404.
    const struct {
        const char* target;
        int status;
    } cases[] = {
        {"/buyItem?text=dev-att,box1&text=x", 400},
        {"/buyItem?foo=dev-att,box1", 400},
        {"/buyItem?text=dev-att%2Cbox1", 400},  // one value holding a comma
        {"/buyItem?text=dev-att,%zz", 400},
        {"/buyItem?text=dev-att,box1%", 400},
        {"/buyItem?text=dev-att,box1%2", 400},
        {"/getSeason?text=", 400},
        {"/getPlayer", 400},
        {"/getPlayer?text=", 400},
        {"/getPlayer?text=dev-att%00,3,no", 400},
        {"/saveCharacter?text=dev-att,Bob%2FX,m,0,0,no", 400},
        {"/deletePlayer?text=dev-att", 404},
        {"/getPlayer/../buyItem?text=dev-att,box1", 404},
    };
    for (const auto& c : cases) {
        const Response r = server().getRaw(c.target);
        EXPECT_EQ(r.status, c.status) << c.target << ": " << r.body;
    }
    EXPECT_EQ(snapshot(), before);
}

TEST_P(HostileInput, TheAccessLogNeverHoldsADeviceId) {
    server().get("buyItem", {"dev-victim", "box1"});
    server().get("findRivals", {"0", "dev-victim", "no"});
    server().get("saveCharacter", {"dev-victim", "Bobby", "m", "0", "0", "no"});
    // With an empty log the searches below would pass without looking at anything.
    ASSERT_FALSE(server().log().empty());
    bool hashed = false;
    for (const std::string& line : server().log()) {
        EXPECT_EQ(line.find("dev-victim"), std::string::npos) << line;
        EXPECT_EQ(line.find("dev-att"), std::string::npos) << line;
        EXPECT_EQ(line.find("Bobby"), std::string::npos) << line;
        // At least one line has to carry a user field; otherwise a log that simply left the user
        // out would pass.
        hashed = hashed || line.find(" user=") != std::string::npos;
    }
    EXPECT_TRUE(hashed);
}

DH_BACKENDS(HostileInput);

// Derives from BackendTest because its test starts a server with a changed config of its own.
class ProductionPurchases : public BackendTest {};

TEST_P(ProductionPurchases, GrantsAreRefusedAndChangeNothing) {
    TestServer server(database(), [](GameServerConfig& c) { c.game.purchaseGrants = false; });
    server.player("dev-a");
    const std::string before = server.get("getPlayer", {"dev-a", "3", "no"}).body;
    EXPECT_EQ(server.get("purchaseMoney", {"dev-a", "1"}).status, 403);
    EXPECT_EQ(server.get("purchaseBox", {"dev-a", "1"}).status, 403);
    EXPECT_EQ(server.get("purchaseBag", {"dev-a", "1"}).status, 403);
    // Car 15 is a special car and so a valid offer; the 403 comes from the config, not from the
    // values.
    EXPECT_EQ(server.get("purchaseCar", {"dev-a", "15", "1"}).status, 403);
    EXPECT_EQ(server.get("getPlayer", {"dev-a", "3", "no"}).body, before);
}

DH_BACKENDS(ProductionPurchases);

}  // namespace
}  // namespace dh::server::testing
