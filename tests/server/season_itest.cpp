// Seasons over real HTTP: rollover by the injected clock, a player's whole season, the tracks a season races.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "server/game/season_calendar.h"
#include "server/game/season_stamp.h"
#include "server/support/answers.h"
#include "server/support/backend_test.h"
#include "wire/answer_text.h"
#include "wire/number_text.h"

namespace dh::server::testing {
namespace {

constexpr std::int64_t kHourMs = 3'600'000;

// Field numbers of the player record.
constexpr std::size_t kAverage1 = 1, kAverage2 = 2, kBoard = 4, kBoxes1 = 7, kBoxes2 = 8, kCars = 9, kMoney = 14,
                      kRivals = 17, kSeasonPlayer = 18;

// Throws when the field is missing or not a number, so a malformed record fails the test instead
// of passing as zero.
std::int64_t money(const std::vector<std::string>& player) { return wire::parseInt64(player.at(kMoney)).value(); }

// Races `level` from now, 50 s long, and returns the answer.
Response race(TestServer& server, const std::string& device, int level, int place, int points) {
    // The start is read before the clock moves, so the race claims exactly the 50 s that pass on
    // the server's clock. Every call therefore also brings the season end 50 s nearer.
    const std::int64_t start = server.now();
    server.advance(50'000);
    return server.get("saveRace", raceValues(device, server.tracks(), level, place, start, points));
}

// Moves the clock to `hours` into the next season.
void nextSeason(TestServer& server, std::int64_t hours = 1) {
    // The new time is counted from the end of the current season, not from now, so it is the same
    // wherever in the season the call is made. With hours at 0 the clock lands exactly on endMs.
    const Season now = seasonAt(server.config().game.season, server.now());
    server.setNow(now.endMs + hours * kHourMs);
}

class Seasons : public ServerTest {};

TEST_P(Seasons, RollOverByTheClockAndTheStandingWaitsForItsSeasonEnd) {
    server().player("dev-a");
    ASSERT_EQ(race(server(), "dev-a", 0, 1, 500).status, 200);
    const auto before = server().player("dev-a");
    const auto season3 = parts(server().get("getSeason").body, '/');
    ASSERT_EQ(season3[0], "3");

    nextSeason(server());
    const auto season4 = parts(server().get("getSeason").body, '/');
    ASSERT_EQ(season4.size(), 5u);
    EXPECT_EQ(season4[0], "4");
    const SeasonConfig& config = server().config().game.season;
    // Seasons are numbered from 1, so season 4 starts three lengths after the first start.
    EXPECT_EQ(wire::parseInt64(season4[2]), config.firstStartMs + 3 * config.lengthMs);
    const auto tracks = wire::parseIntList(season4[3]).value();
    EXPECT_EQ(std::set<int>(tracks.begin(), tracks.end()).size(), 15u);
    EXPECT_NE(season4[3], season3[3]);

    // The record keeps season 3 until the game ends it: no race, no group meanwhile.
    const auto waiting = server().player("dev-a");
    // Reading the player does not move the record on: it must equal the one from before the
    // rollover in every field.
    EXPECT_EQ(waiting, before);
    EXPECT_EQ(waiting[kSeasonPlayer], "3");
    EXPECT_EQ(race(server(), "dev-a", 0, 1, 500).status, 409);
    EXPECT_EQ(parts(server().get("findRivals", {"0", "dev-a", "no"}).body, '|').at(0), "na");

    // The 6 is the place the game claims. The player had no group in season 3, so the claim earns
    // nothing.
    const Response end = server().get("endSeason", {"dev-a", "6", "no"});
    ASSERT_EQ(end.status, 200);
    // A successful endSeason answers with the server's time in milliseconds, which is exact here
    // because the test holds the clock.
    EXPECT_EQ(end.body, wire::formatInt(server().now()));
    const auto after = server().player("dev-a");
    EXPECT_EQ(after[kSeasonPlayer], "4");
    // The total carries its season: with nothing raced yet in season 4 it reads as the bare 4. The
    // season 3 total moves unchanged to the other field.
    EXPECT_EQ(after[kAverage1], "4");
    EXPECT_EQ(after[kAverage2], before[kAverage1]);
    EXPECT_EQ(after[kBoard], "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0");
    EXPECT_EQ(after[kRivals], "na");
    EXPECT_EQ(after[kMoney], before[kMoney]);  // no group in season 3: nothing to pay

    // The same race that got 409 above is accepted now, so it was the unfinished season that stood
    // in the way.
    EXPECT_EQ(race(server(), "dev-a", 0, 1, 500).status, 200);
    EXPECT_EQ(parts(server().get("findRivals", {after[kAverage2], "dev-a", "no"}).body, '|').size(), 8u);
}

TEST_P(Seasons, GroupsCloseShortlyBeforeTheSeasonEnds) {
    const Season season = seasonAt(server().config().game.season, server().now());
    server().player("dev-late");
    // The closing moment itself already counts as closed, and one millisecond earlier is still
    // open. The closed case runs first because a player who had joined a group could no longer
    // show the refusal.
    server().setNow(season.endMs - server().config().game.season.groupsCloseBeforeEndMs);
    const auto answer = parts(server().get("findRivals", {"0", "dev-late", "no"}).body, '|');
    ASSERT_EQ(answer.size(), 2u);
    EXPECT_EQ(answer[0], "na");
    EXPECT_EQ(answer[1], wire::formatInt(server().now()));
    server().setNow(season.endMs - server().config().game.season.groupsCloseBeforeEndMs - 1);
    EXPECT_EQ(parts(server().get("findRivals", {"0", "dev-late", "no"}).body, '|').size(), 8u);
}

// Two players share a group with generated drivers; both claim first place at the season end, the server pays
// each by the place its group's standings give.
TEST_P(Seasons, AWholeSeasonFromFirstStartToTheRewardAndANewGroup) {
    const auto fresh = server().player("dev-strong");
    server().player("dev-weak");
    // Comparing the comma too keeps a level such as 10 from passing for 1.
    EXPECT_EQ(fresh[kCars].substr(0, 2), "1,");  // car 0 at level 1
    ASSERT_EQ(parts(server().get("findRivals", {"0", "dev-strong", "no"}).body, '|').size(), 8u);
    const auto weakGroup = parts(server().get("findRivals", {"0", "dev-weak", "no"}).body, '|');
    ASSERT_EQ(weakGroup.size(), 8u);
    const std::string strongAlias = server().record("dev-strong").alias;
    EXPECT_NE(server().player("dev-weak")[kRivals].find(strongAlias), std::string::npos) << "same bracket, same group";

    // The strong player wins every level; each first result past the box score brings a box.
    std::int64_t boxesWon = 0;
    for (int level = 0; level < 15; ++level) {
        const Response r = race(server(), "dev-strong", level, 1, 20000);
        ASSERT_EQ(r.status, 200) << "level " << level << ": " << r.body;
        const auto f = parts(r.body, '/');
        EXPECT_EQ(f.at(1), "2000");
        EXPECT_EQ(f.at(2), "true");
        boxesWon += 1;
        // The race has already credited 2400 coins by itself; this claims the same amount once
        // more, which the sum below counts separately.
        EXPECT_EQ(server().get("rewardMoney", {"dev-strong", "2400"}).body, "done");
    }
    // This sixteenth race has no rewardMoney after it, which is why the two factors in the money
    // check below differ.
    EXPECT_EQ(parts(race(server(), "dev-strong", 0, 1, 20000).body, '/').at(2), "false") << "box once per level";
    ASSERT_EQ(race(server(), "dev-weak", 0, 8, 0).status, 200);

    // Loot and upgrade: two boxes for car 0, then level 2 for 4000.
    auto strong = server().player("dev-strong");
    EXPECT_EQ(wire::parseInt(strong[kBoxes1]), 1 + boxesWon);
    // 2000 to start with, 38,400 from sixteen races and 36,000 from fifteen extra rewards make
    // 76,400.
    EXPECT_EQ(money(strong), 2000 + 16 * 2400 + 15 * 2400);
    // Each level counts 24,000 for the 20,000 points sent, 360,000 for fifteen levels. The second
    // race on level 0 adds nothing to the total, although it did pay coins.
    EXPECT_EQ(strong[kAverage1], wire::formatFloat(stampTotal(3, 15 * 24000)));
    EXPECT_EQ(server().get("openItem", {"dev-strong", "box1", "0"}).body, "done");
    EXPECT_EQ(server().get("openItem", {"dev-strong", "box1", "0"}).body, "done");
    // The upgrade needs both box openings above and the price, so the order of these three calls
    // matters.
    EXPECT_EQ(server().get("saveCar", {"dev-strong", "0", "4000"}).body, "done");
    strong = server().player("dev-strong");
    EXPECT_EQ(strong[kCars].substr(0, 2), "2,");

    nextSeason(server());
    // What each player must gain over the season end, whatever place it claims: the weak one also
    // claims the first place and gets nothing.
    const struct {
        const char* device;
        std::int64_t coins;
        int seasonBoxes;
    } rewards[] = {{"dev-strong", 20000, 2}, {"dev-weak", 0, 0}};
    for (const auto& r : rewards) {
        const auto was = server().player(r.device);
        ASSERT_EQ(server().get("endSeason", {r.device, "0", "no"}).status, 200) << r.device;
        // The repeat must succeed without paying again. The balances are compared across both
        // calls, so a second payment would show as 40,000 coins instead of 20,000 for the strong
        // player.
        ASSERT_EQ(server().get("endSeason", {r.device, "0", "no"}).status, 200) << r.device << ": repeat";
        const auto now = server().player(r.device);
        EXPECT_EQ(money(now) - money(was), r.coins) << r.device;
        EXPECT_EQ(wire::parseInt(now[kBoxes2]).value() - wire::parseInt(was[kBoxes2]).value(), r.seasonBoxes) << r.device;
        EXPECT_EQ(now[kAverage2], was[kAverage1]) << r.device;
    }

    // Season 4: the strong player's season-3 total puts it in a group of its own bracket, apart from the weak one.
    const auto strongNew = parts(server().get("findRivals", {server().player("dev-strong")[kAverage2], "dev-strong", "no"}).body, '|');
    const auto weakNew = parts(server().get("findRivals", {server().player("dev-weak")[kAverage2], "dev-weak", "no"}).body, '|');
    ASSERT_EQ(strongNew.size(), 8u);
    ASSERT_EQ(weakNew.size(), 8u);
    EXPECT_EQ(parts(strongNew[0], '/').at(6), "4");
    // The two shared a group in season 3, so a missing alias here shows that they were separated
    // by their totals.
    EXPECT_EQ(server().player("dev-weak")[kRivals].find(server().record("dev-strong").alias), std::string::npos);
}

DH_BACKENDS(Seasons);

// The tracks a season races depend on the track files there are; a season keeps its tracks once drawn.
class SeasonTracks : public BackendTest {
protected:
    // Makes a new folder on every call and turns the list of wanted tracks, out of 0 to 29, into
    // the list of missing ones that writeTrackFiles takes. An empty list gives a folder without
    // any track file.
    std::string tracksFolder(const std::vector<int>& present) {
        const std::string folder = database().folder() + "/tracks-" + wire::formatInt(folderCount_++);
        std::filesystem::create_directories(folder);
        std::vector<int> missing;
        for (int t = 0; t < 30; ++t) {
            if (std::find(present.begin(), present.end(), t) == present.end()) missing.push_back(t);
        }
        writeTrackFiles(folder, missing);
        return folder;
    }

    int folderCount_ = 0;
};

TEST_P(SeasonTracks, FewOrNoTrackFilesStillMakeARaceableSeason) {
    const struct {
        const char* what;
        std::vector<int> files;
        std::size_t distinct;
    } cases[] = {{"no track files", {}, 15}, {"three track files", {0, 1, 2}, 3}};
    for (const auto& c : cases) {
        // A database of its own for each case, because a season keeps the tracks once drawn: in a
        // shared one the second case would find those of the first.
        TestDatabase db(GetParam());
        const std::string folder = tracksFolder(c.files);
        TestServer server(db, [&](GameServerConfig& config) { config.tracksFolder = folder; });
        const std::vector<int> tracks = server.tracks();
        ASSERT_EQ(tracks.size(), 15u) << c.what;
        EXPECT_EQ(std::set<int>(tracks.begin(), tracks.end()).size(), c.distinct) << c.what;
        for (const int t : tracks) {
            // Without files there is no set to check against; the fifteen distinct numbers are all
            // that is asked then.
            if (!c.files.empty()) {
                EXPECT_NE(std::find(c.files.begin(), c.files.end(), t), c.files.end()) << c.what;
            }
        }

        server.player("dev-a");
        auto values = raceValues("dev-a", tracks, 0, 1, server.now() - 50'000, 100);
        // With no track file to take a par time from, the server compares with the default from
        // its configuration, so the request has to carry that value.
        if (c.files.empty()) values[4] = wire::formatDouble(server.config().game.defaultParSeconds);
        auto wrong = values;
        // The wrong par time is sent first: its refusal must leave nothing behind that keeps the
        // same race from being accepted with the right one.
        wrong[4] = "61.25";
        EXPECT_EQ(server.get("saveRace", wrong).status, 409) << c.what;
        EXPECT_EQ(server.get("saveRace", values).status, 200) << c.what;
    }
}

TEST_P(SeasonTracks, ARunningSeasonKeepsItsTracksWhenTrackFilesArrive) {
    const std::string few = tracksFolder({3, 4, 5});
    const std::string all = tracksFolder([] {
        std::vector<int> every;
        for (int t = 0; t < 30; ++t) every.push_back(t);
        return every;
    }());
    std::vector<int> before;
    std::int64_t now = 0;
    {
        TestServer server(database(), [&](GameServerConfig& config) { config.tracksFolder = few; });
        before = server.tracks();
        // Kept for the second server, so that its clock stands in the same season. Otherwise a
        // different season could explain different tracks.
        now = server.now();
    }
    TestServer server(database(), [&](GameServerConfig& config) { config.tracksFolder = all; });
    server.setNow(now);
    EXPECT_EQ(server.tracks(), before);
    nextSeason(server);
    const std::vector<int> next = server.tracks();
    // Fifteen distinct tracks cannot come from the first folder's three files, so the new season
    // was drawn from the second folder.
    EXPECT_EQ(std::set<int>(next.begin(), next.end()).size(), 15u);
}

DH_BACKENDS(SeasonTracks);

}  // namespace
}  // namespace dh::server::testing
