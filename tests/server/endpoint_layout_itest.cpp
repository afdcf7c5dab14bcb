// Every endpoint's answer over real HTTP: record and field counts, number forms, separators.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "server/game/season_calendar.h"
#include "server/support/answers.h"
#include "server/support/backend_test.h"
#include "wire/answer_text.h"
#include "wire/number_text.h"

namespace dh::server::testing {
namespace {

// Milliseconds as the game reads them: digits only, no point, no exponent.
bool isPlainDigits(const std::string& text) {
    // The empty check is needed because all_of is true for an empty range. "1737" passes, while
    // "-5", "1.5" and "1e12" fail.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Asks only whether the text parses as a float; the value is not looked at.
bool isFloatText(const std::string& text) { return wire::parseFloat(text).has_value(); }

// Adds nothing to ServerTest; it gives the suite its own name for TEST_P and for DH_BACKENDS at
// the end.
class EndpointLayout : public ServerTest {};

TEST_P(EndpointLayout, SeasonRecord) {
    const Response r = server().get("getSeason");
    ASSERT_EQ(r.status, 200);
    const auto f = parts(r.body, '/');
    ASSERT_EQ(f.size(), 5u) << r.body;
    // The expected start is worked out from the server's own configuration and clock, so the test
    // holds whenever the season begins.
    const Season season = seasonAt(server().config().game.season, server().now());
    EXPECT_EQ(f[0], "3");
    EXPECT_TRUE(wire::parseInt(f[1]));
    EXPECT_TRUE(isPlainDigits(f[2])) << f[2];
    // Both sides are doubles, which hold whole milliseconds exactly up to 2^53, so an exact
    // comparison works.
    EXPECT_EQ(wire::parseDouble(f[2]), static_cast<double>(season.startMs));
    const auto tracks = wire::parseIntList(f[3]);
    ASSERT_TRUE(tracks);
    EXPECT_EQ(tracks->size(), 15u);
    // A set drops repeats, so a size of 15 proves that no track is drawn twice.
    EXPECT_EQ(std::set<int>(tracks->begin(), tracks->end()).size(), 15u);
    for (const int t : *tracks) EXPECT_TRUE(t >= 0 && t < 30);
    EXPECT_TRUE(isFloatText(f[4]));
}

TEST_P(EndpointLayout, PlayerRecordIsNewOnlyWhenCreated) {
    const Response first = server().get("getPlayer", {"dev-a", "3", "no"});
    ASSERT_EQ(first.status, 200);
    const auto f = parts(first.body, '/');
    ASSERT_EQ(f.size(), 19u) << first.body;
    EXPECT_EQ(f[0], "new");
    EXPECT_EQ(f[1], "3");  // a fresh stamp is the bare season number
    EXPECT_TRUE(isFloatText(f[2]));
    // A flat list of pairs, which is why the loop steps by two: 4, 15 means that field 4 holds 15
    // entries. Add both numbers of a pair together.
    const std::size_t lengths[] = {4, 15, 5, 26, 9, 23, 10, 23, 13, 30};  // field, entries
    for (std::size_t i = 0; i < std::size(lengths); i += 2) {
        // Parsed before the size check, and asserted because a field that is no integer list gives
        // nothing to measure.
        const auto list = wire::parseIntList(f[lengths[i]]);
        ASSERT_TRUE(list) << "field " << lengths[i];
        EXPECT_EQ(list->size(), lengths[i + 1]) << "field " << lengths[i];
    }
    for (const std::size_t i : {3, 6, 7, 8, 12, 14, 16, 18}) EXPECT_TRUE(wire::parseInt(f[i])) << "field " << i;
    EXPECT_EQ(f[11], "m");
    EXPECT_EQ(f[17], "na");
    EXPECT_EQ(f[18], "3");

    // The second request must differ only in its first field. Comparing from field 1 on shows that
    // creating the player and reading it back give the same record.
    const auto again = parts(server().get("getPlayer", {"dev-a", "3", "no"}).body, '/');
    ASSERT_EQ(again.size(), 19u);
    EXPECT_NE(again[0], "new");
    EXPECT_EQ(std::vector<std::string>(again.begin() + 1, again.end()), std::vector<std::string>(f.begin() + 1, f.end()));
}

TEST_P(EndpointLayout, RivalListsLongAndShort) {
    server().player("dev-a");
    const Response found = server().get("findRivals", {"0", "dev-a", "no"});
    ASSERT_EQ(found.status, 200);
    const auto records = parts(found.body, '|');
    ASSERT_EQ(records.size(), 8u) << found.body;
    // Seven rivals come first and the server's time is the eighth record. The exact match needs
    // the clock to stand still between the answer and this line.
    EXPECT_EQ(records[7], wire::formatInt(server().now()));
    std::vector<std::string> aliases;
    for (int i = 0; i < 7; ++i) {
        const auto f = parts(records[static_cast<std::size_t>(i)], '/');
        ASSERT_EQ(f.size(), 9u) << records[static_cast<std::size_t>(i)];
        EXPECT_TRUE(f[1] == "m" || f[1] == "f");
        EXPECT_TRUE(wire::parseInt(f[2]) && wire::parseInt(f[3]));
        EXPECT_TRUE(isFloatText(f[4]) && isFloatText(f[5]));
        EXPECT_EQ(f[6], "3");
        EXPECT_TRUE(wire::parseIntList(f[7]).has_value());
        EXPECT_EQ(wire::parseIntList(f[7])->size(), 15u);
        // The last field is the rival's id, and a player must not be matched against itself.
        EXPECT_NE(f[8], "dev-a");
        aliases.push_back(f[8]);
    }
    // getPlayer now lists the same seven ids, and getRivals takes them.
    EXPECT_EQ(server().player("dev-a")[17], wire::join(aliases, ','));
    const Response rivals = server().get("getRivals", aliases);
    ASSERT_EQ(rivals.status, 200);
    const auto shortRecords = parts(rivals.body, '|');
    ASSERT_EQ(shortRecords.size(), 8u);
    for (int i = 0; i < 7; ++i) {
        const auto longFields = parts(records[static_cast<std::size_t>(i)], '/');
        // The short form is the long one without its ninth field, the id, which the caller already
        // has because it sent it.
        EXPECT_EQ(shortRecords[static_cast<std::size_t>(i)],
                  wire::join(std::vector<std::string>(longFields.begin(), longFields.begin() + 8), '/'));
    }
    EXPECT_TRUE(isPlainDigits(shortRecords[7]));
}

// getRivals resolves each id alone, players and drivers alike, in the order sent, a repeated one twice.
TEST_P(EndpointLayout, RivalsInAnyOrderWithAPlayerAmongThem) {
    server().player("dev-a");
    server().player("dev-b");
    // The name marks dev-a's record, because the test looks for it by name among the rivals and
    // not by device id.
    server().editPlayer("dev-a", [](PlayerRecord& r) { r.name = "Alba"; });
    // dev-a has to search first, so that a group exists for dev-b to join.
    ASSERT_EQ(server().get("findRivals", {"0", "dev-a", "no"}).status, 200);
    const Response found = server().get("findRivals", {"0", "dev-b", "no"});
    ASSERT_EQ(found.status, 200);
    const auto records = parts(found.body, '|');
    ASSERT_EQ(records.size(), 8u);
    std::vector<std::string> aliases;
    std::vector<std::string> shortForms;
    for (int i = 0; i < 7; ++i) {
        const auto f = parts(records[static_cast<std::size_t>(i)], '/');
        ASSERT_EQ(f.size(), 9u);
        aliases.push_back(f[8]);
        // Keeps the first eight of nine fields, the form in which getRivals is expected to return
        // the same rival.
        shortForms.push_back(wire::join(std::vector<std::string>(f.begin(), f.begin() + 8), '/'));
    }
    ASSERT_NE(std::find_if(shortForms.begin(), shortForms.end(), [](const std::string& r) { return r.rfind("Alba/", 0) == 0; }),
              shortForms.end())
        << "dev-b joins dev-a's group";
    // Seven ids out of order: index 6 is sent twice and index 4 is left out. The expected list
    // below must follow the same indexes.
    std::vector<std::string> asked{aliases[6], aliases[0], aliases[6], aliases[3], aliases[2], aliases[5], aliases[1]};
    std::vector<std::string> expected{shortForms[6], shortForms[0], shortForms[6], shortForms[3], shortForms[2], shortForms[5], shortForms[1]};
    const auto rivals = parts(server().get("getRivals", asked).body, '|');
    ASSERT_EQ(rivals.size(), 8u);
    EXPECT_EQ(std::vector<std::string>(rivals.begin(), rivals.begin() + 7), expected);
    // One unknown id among six good ones turns the whole answer into a 404 instead of a shorter
    // list.
    asked[4] = "0123456789abcdef";  // no one's
    EXPECT_EQ(server().get("getRivals", asked).status, 404);
}

TEST_P(EndpointLayout, DriverAndTopLists) {
    server().player("dev-a");
    const Response names = server().get("getNames");
    ASSERT_EQ(names.status, 200);
    const auto drivers = parts(names.body, '|');
    // Seven records and no time at the end, unlike the rival lists.
    ASSERT_EQ(drivers.size(), 7u) << names.body;
    for (const auto& d : drivers) {
        const auto f = parts(d, '/');
        ASSERT_EQ(f.size(), 4u) << d;
        EXPECT_TRUE(f[1] == "m" || f[1] == "f");
        EXPECT_TRUE(wire::parseInt(f[2]) && wire::parseInt(f[3]));
    }
    const Response tops = server().get("getTops");
    ASSERT_EQ(tops.status, 200);
    const auto rows = parts(tops.body, '|');
    ASSERT_EQ(rows.size(), 8u) << tops.body;
    // Starts at 0, so a negative first total would fail as well. Each row is then compared with
    // the one before, and equal totals are allowed.
    float previous = 0;
    for (const auto& row : rows) {
        const auto f = parts(row, '/');
        ASSERT_EQ(f.size(), 5u) << row;
        const auto total = wire::parseFloat(f[1]);
        // A fatal check, because the total is dereferenced on the next lines.
        ASSERT_TRUE(total);
        EXPECT_GE(*total, previous);  // best last
        previous = *total;
        EXPECT_TRUE(wire::parseInt(f[3]) && wire::parseInt(f[4]));
    }
}

TEST_P(EndpointLayout, TransactionsAnswerDone) {
    server().player("dev-a");
    server().editPlayer("dev-a", [](PlayerRecord& r) {
        // Enough for each spending row in the table; the balance later shows up in purchaseMoney's
        // answer.
        r.money = 100000;
        r.fragments[0] = 3;  // enough for level 2
    });
    const struct {
        const char* endpoint;
        std::vector<std::string> values;
        const char* answer;
    } cases[] = {
        {"openItem", {"dev-a", "box1", "5"}, "done"},
        {"openItem", {"dev-a", "bagH", "4"}, "done"},
        {"buyItem", {"dev-a", "box1"}, "done"},
        {"buyItem", {"dev-a", "bag"}, "done"},
        {"saveCharacter", {"dev-a", "Racer7", "f", "4", "0", "no"}, "done"},
        {"saveCar", {"dev-a", "0", "4000"}, "done"},
        {"rate", {"dev-a", "1"}, "done"},
        {"rate", {"dev-a", "2"}, "done"},
        {"purchaseCar", {"dev-a", "15", "1"}, "done"},
        {"purchaseMoney", {"dev-a", "2"}, "96000"},  // 100000 - 10000 - 5000 - 4000 + 15000
        {"purchaseBox", {"dev-a", "1"}, "done"},
        {"purchaseBag", {"dev-a", "1"}, "done"},
    };
    // The cases run in order on one record, so their order matters. The balance goes from 100000
    // to 90000, 85000 and 81000 before purchaseMoney brings it to 96000; a spending row moved
    // below that one would change the expected answer.
    for (const auto& c : cases) {
        const Response r = server().get(c.endpoint, c.values);
        // Prints the body on failure, since the endpoint's name alone would not say why it
        // refused.
        EXPECT_EQ(r.status, 200) << c.endpoint << ": " << r.body;
        EXPECT_EQ(r.body, c.answer) << c.endpoint;
    }
}

TEST_P(EndpointLayout, RaceResultRewardAndTimes) {
    server().player("dev-a");
    // Taken before the clock moves, so the race lasts exactly the 45'500 ms added next, which is
    // the first field of the answer.
    const std::int64_t start = server().now();
    server().advance(45'500);
    const Response race = server().get("saveRace", raceValues("dev-a", server().tracks(), 0, 1, start, 300));
    // Stops here on a refusal, because the fields below exist only in a successful answer.
    ASSERT_EQ(race.status, 200) << race.body;
    const auto f = parts(race.body, '/');
    ASSERT_EQ(f.size(), 3u);
    EXPECT_EQ(f[0], "45500");
    EXPECT_EQ(f[1], "2000");  // faster than par
    EXPECT_EQ(f[2], "true");  // 4300 reaches level 1's box score
    EXPECT_EQ(server().get("rewardMoney", {"dev-a", "430"}).body, "done");

    const Response time = server().get("getTime");
    // Compared as text, so a different number form fails even when the value is equal.
    EXPECT_EQ(time.body, wire::formatInt(server().now()));
    const Response end = server().get("endSeason", {"dev-a", "6", "no"});
    EXPECT_EQ(end.status, 200);
    // Only the form is checked here, not which moment the number names.
    EXPECT_TRUE(isPlainDigits(end.body)) << end.body;
}

// TEST_P only defines the tests; they need this instantiation to run.
DH_BACKENDS(EndpointLayout);

}  // namespace
}  // namespace dh::server::testing
