// Season end, race opponents and the top table.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "profile/support/profile_world.h"

namespace dh::testing {
namespace {

// Replaces each match from left to right and resumes after the inserted text, so a replacement
// that contains the search text is not replaced again. Matches that share a character count once:
// in "/2.5/2.5/" only the first "/2.5/" is found, since its closing slash is used up. The search
// text must not be empty, or the loop would not end.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Places count from 0, and only the first three pay: place 1, for example, takes the money from
// 5000 to 20000 and the season boxes from 1 to 2. From place 3 on the standing is reset without a
// reward.
TEST(SeasonEnd, PaysByPlaceAndResetsTheStanding) {
    struct Case {
        int n;
        int coins;
        int seasonBoxes;
    } cases[] = {{0, 20000, 2}, {1, 15000, 1}, {2, 10000, 0}, {3, 0, 0}, {6, 0, 0}, {7, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        ProfileWorld w;
        w.startReturningPlayer();
        w.finishLoads();
        ASSERT_EQ(Data::money, 5000);
        ASSERT_EQ(Data::boxes2, 1);
        // Kept because the season end moves this total to average2 and starts average1 afresh.
        const float before = Data::average1;
        Data::restart = true;
        w.profile().endSeason(c.n);
        EXPECT_TRUE(MainMenu::loading);
        EXPECT_EQ(w.lastUrl("endSeason"),
                  std::string(kBase) + "/endSeason?text=test-device-1," + std::to_string(c.n) + ",no");
        w.world.runFor(3.0);
        w.answer("endSeason", "1737000555000");

        EXPECT_EQ(Data::money, 5000 + c.coins);
        EXPECT_EQ(Data::boxes2, 1 + c.seasonBoxes);
        EXPECT_EQ(Data::seasonPlayer, 3);
        EXPECT_EQ(Data::average2, before);
        // A total is the season number plus the points as millionths, so 3.0 is season 3 with no
        // points.
        EXPECT_EQ(Data::average1, 3.0f);
        // The group is cleared to "na" with six empty slots, while rivalsStr keeps the old
        // members' ids.
        EXPECT_EQ(Data::rivals, (std::vector<std::string>{"na", "", "", "", "", "", ""}));
        EXPECT_EQ(Data::rivalsStr, "r0,r1,r2,r3,r4,r5,r6");
        EXPECT_EQ(Data::board, std::vector<int>(15, 0));
        EXPECT_FALSE(Data::restart);
        EXPECT_FALSE(MainMenu::loading);
        EXPECT_EQ(w.menu().moneyText->text, std::to_string(5000 + c.coins));
        EXPECT_EQ(w.menu().lootBox2->text, std::to_string(1 + c.seasonBoxes));
        EXPECT_TRUE(w.menu().box2->activeSelf());
        // The time passes through a float, whose neighbours are 131072 apart at this size.
        // 1737000555000 therefore becomes 1737000615936, and comparing with the exact number would
        // fail.
        EXPECT_EQ(w.menu().time, static_cast<double>(1737000555000.0f));
    }
}

// The group's season has ended: the menu ranks the group and runs the season end with the
// player's place. A lost answer repeats it through the start-up retry, and it pays once.
TEST(SeasonEnd, AFailedSeasonEndIsRepeatedAndPaysOnce) {
    ProfileWorld w;
    auto player = playerFields(2);
    // 12345 points in season 2, ahead of the rivals' 10, so the menu must send place 0.
    player[1] = "2.012345";
    // The rivals have ended season 2 already, with 10 points each: the player is first.
    w.returningDevice();
    // Only the start-up requests are answered here. nullopt leaves endSeason pending, which lets
    // the test decide when its answer comes, or whether it does.
    w.http.setResponder([&](const std::string& url) -> std::optional<std::string> {
        if (url.find("getSeason") != std::string::npos) return seasonAnswer();
        if (url.find("getPlayer") != std::string::npos) return joinFields(player);
        if (url.find("getRivals") != std::string::npos) return replaced(rivalsAnswer(false), "/2.5/", "/2.00001/");
        return std::nullopt;
    });
    w.openMenu();
    ASSERT_TRUE(w.world.runUntil([&] { return w.profile().readyInit == 3; }, 2.0));
    EXPECT_TRUE(Data::restart);
    w.finishLoads();
    ASSERT_EQ(w.count("endSeason"), 1);
    EXPECT_EQ(w.lastUrl("endSeason"), std::string(kBase) + "/endSeason?text=test-device-1,0,no");
    // Remembers the first request by its index, since after the retry the latest endSeason is the
    // second one.
    const std::size_t first = *w.http.latest("endSeason");

    // 10.1 s passes the 10 s limit. The restart flag survives the failure, and that is what makes
    // the new menu start send the season end again.
    w.world.runFor(10.1);  // no answer: silent retry, the menu starts again
    EXPECT_TRUE(Data::restart);
    EXPECT_TRUE(w.menu().internetCheck2->activeSelf());
    EXPECT_FALSE(w.menu().panelInternet->activeSelf());
    w.finishLoads();
    ASSERT_EQ(w.count("endSeason"), 2);

    // Answers the abandoned request. If this still counted, the reward would be paid here and
    // again for the second request.
    w.http.answer(first, "1737000000000");  // late: ignored
    w.world.runFrames(1);
    EXPECT_EQ(Data::money, 5000);
    w.answer("endSeason", "1737000000000");
    // Place 0 pays once: 5000 + 20000 coins and 1 + 2 season boxes.
    EXPECT_EQ(Data::money, 25000);
    EXPECT_EQ(Data::boxes2, 3);
    EXPECT_EQ(Data::average2, 2.012345f) << "the ended season's total is carried on";
    EXPECT_FALSE(Data::restart);

    // The next menu start looks for a new group and runs no second season end.
    w.openMenu();
    ASSERT_TRUE(w.pending("findRivals"));
    EXPECT_EQ(w.lastUrl("findRivals"), std::string(kBase) + "/findRivals?text=2.012345,test-device-1,no");
    w.answer("findRivals", "na|1737000000000");
    w.finishLoads();
    EXPECT_EQ(w.count("endSeason"), 2);
    EXPECT_EQ(Data::money, 25000);
}

// A place is ranked only for a group whose season has just ended. With no group, or with a player
// two seasons behind, place 6 is sent, which pays nothing, so the money stays at 5000 while the
// season still moves on to 3.
TEST(SeasonEnd, WithoutAGroupOrAfterSeveralSeasonsItResetsWithPlaceSix) {
    struct Case {
        int seasonPlayer;
        bool group;
    } cases[] = {{2, false}, {1, true}, {1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seasonPlayer);
        ProfileWorld w;
        auto player = playerFields(c.seasonPlayer);
        if (!c.group) player[17] = "na";
        w.startReturningPlayer(joinFields(player), c.group);
        ASSERT_TRUE(Data::restart);
        w.finishLoads();
        EXPECT_EQ(w.lastUrl("endSeason"), std::string(kBase) + "/endSeason?text=test-device-1,6,no");
        EXPECT_EQ(Data::rivals.front(), "na");
        EXPECT_TRUE(w.menu().panelMain->activeSelf()) << "the main page is shown at once";
        w.answer("endSeason", "1737000000000");
        EXPECT_EQ(Data::money, 5000);
        EXPECT_EQ(Data::seasonPlayer, 3);
    }
}

// The answer fills slots 0 to 6 with opponents, and the player's own name and look go into slot 7.
// The race scene then replaces the menu, but the profile must remain the same object, which is why
// its pointer is kept for the last check.
TEST(RaceOpponents, FillTheSlotsAndLoadTheRaceSceneOnTheProfile) {
    ProfileWorld w;
    w.startReturningPlayer();
    w.finishLoads();
    Data::level = 2;  // season track 12
    Data* profile = Data::data;
    w.profile().ReadNames();
    EXPECT_TRUE(MainMenu::loading);
    w.world.runFor(4.0);
    w.answer("getNames", namesAnswer());
    EXPECT_FALSE(MainMenu::loading);
    EXPECT_EQ(Data::namesR[6], "Driver6");
    EXPECT_EQ(Data::gendersR[0], "f");
    EXPECT_EQ(Data::bodiesR[3], 3);
    EXPECT_EQ(Data::headsR[3], 23);
    EXPECT_EQ(Data::namesR[7], "Ana");
    EXPECT_EQ(Data::gendersR[7], "f");
    EXPECT_EQ(Data::bodiesR[7], 3);
    EXPECT_EQ(Data::headsR[7], 4);

    // This text belongs to the menu, so it may be read only until the race scene takes over. The
    // load spans several frames, which is why the progress is checked between them.
    Text* progress = w.menu().textLoading;
    EXPECT_EQ(progress->text, "Loading 0%");
    w.world.runFrames(1);
    EXPECT_EQ(progress->text, "Loading 55.55556%");
    w.world.runFrames(2);
    EXPECT_EQ(w.world.scenes().activeScene(), "race12");
    EXPECT_EQ(MainMenu::mainMenu, nullptr);
    EXPECT_EQ(Data::data, profile);
}

// 9.9 s and then 0.2 s more step across the 10 s limit. The late answer must neither fill the
// slots nor start a race, and the three frames after it are as many as the successful load above
// needs.
TEST(RaceOpponents, WithoutAnAnswerTheMenuStaysAndShowsThePanel) {
    ProfileWorld w;
    w.startReturningPlayer();
    w.finishLoads();
    w.profile().ReadNames();
    w.world.runFor(9.9);
    EXPECT_TRUE(MainMenu::loading);
    w.world.runFor(0.2);
    EXPECT_FALSE(MainMenu::loading);
    EXPECT_TRUE(w.menu().panelInternet->activeSelf());
    w.world.runFor(1.0);
    w.answer("getNames", namesAnswer());  // late
    w.world.runFrames(3);
    EXPECT_EQ(w.world.scenes().activeScene(), "Menu");
    EXPECT_TRUE(Data::namesR[0].empty());
}

struct Tops : ProfileWorld {
    // Gives every portrait slot a sprite named after its gender and index, such as "hf7" for
    // female head 7, so a test can tell from the name which picture a row received.
    Tops() {
        startReturningPlayer();
        finishLoads();
        auto sprite = [](const std::string& name) {
            auto s = std::make_shared<Sprite>();
            s->name = name;
            return s;
        };
        for (int i = 0; i < MainMenu::kHeads; ++i) {
            MainMenu::headsMImg[i] = sprite("hm" + std::to_string(i));
            MainMenu::headsFImg[i] = sprite("hf" + std::to_string(i));
        }
        for (int i = 0; i < MainMenu::kBodies; ++i) {
            MainMenu::bodiesMImg[i] = sprite("bm" + std::to_string(i));
            MainMenu::bodiesFImg[i] = sprite("bf" + std::to_string(i));
        }
    }
    // Record k: "Top k", gender m for even k, head k, body k + 1; totals as given.
    static std::string answerText(const std::vector<std::string>& totals, int badHeadAt = -1) {
        std::string out;
        // Fields are joined by "/" and records by "|": record 2 with total 3.1 reads "Top
        // 2/3.1/m/2/3". The totals must hold at least eight entries, as the index is not checked.
        // The default badHeadAt of -1 matches no record.
        for (int k = 0; k < 8; ++k)
            out += (k ? "|" : "") + ("Top " + std::to_string(k)) + "/" + totals[k] + "/" + (k % 2 ? "f" : "m") + "/" +
                   std::to_string(k == badHeadAt ? 30 : k) + "/" + std::to_string(k + 1);
        return out;
    }
};

// Row r shows record 7 - r in the order sent, without sorting by score: 3.0421 comes first
// although 4.1 is larger. The score is the fraction in millionths, so 3.0421 shows 42100 and
// 3.000001 shows 1.
TEST(TopTable, FillsTheRowsLastRecordFirstAndIsFetchedOnce) {
    Tops w;
    w.profile().ReadTops();
    w.world.runFor(2.0);
    w.answer("getTops", Tops::answerText({"2.5", "3", "3.000001", "3.5", "4.1", "3.25", "3.1", "3.0421"}));
    MainMenu& m = w.menu();
    EXPECT_EQ(m.tableTopName[0]->text, "Top 7");
    EXPECT_EQ(m.tableTopSocre[0]->text, "42100");
    EXPECT_EQ(m.tableTopName[7]->text, "Top 0");
    EXPECT_EQ(m.tableTopSocre[7]->text, "0") << "an older season's total shows 0";
    EXPECT_EQ(m.tableTopSocre[5]->text, "1");
    EXPECT_EQ(m.tableTopSocre[4]->text, "500000");
    EXPECT_EQ(m.tableTopHead[0]->sprite->name, "hf7");
    EXPECT_EQ(m.tableTopBody[0]->sprite->name, "bf8");
    EXPECT_EQ(m.tableTopHead[1]->sprite->name, "hm6");
    EXPECT_EQ(m.tableTopBody[1]->sprite->name, "bm7");
    EXPECT_FALSE(m.topLoadin->activeSelf());
    EXPECT_TRUE(m.topReady->activeSelf());
    EXPECT_TRUE(Data::top);

    // The top flag set by the first fetch turns this call into one that sends nothing.
    w.profile().ReadTops();
    w.world.runFor(1.0);
    EXPECT_EQ(w.count("getTops"), 1);
}

// A broken answer ends like a missing one: no row changes, the time-out shows the panel, and the
// top flag stays clear so that the next call sends a new request.
TEST(TopTable, AFailedOrBrokenFetchShowsThePanelAndTriesAgainNextTime) {
    struct Case {
        const char* what;
        std::optional<std::string> answer;
    } cases[] = {
        {"no answer", std::nullopt},
        {"a head outside the portraits", Tops::answerText(std::vector<std::string>(8, "3.1"), 2)},
        {"seven records", "a/3/m/1/1|a/3/m/1/1|a/3/m/1/1|a/3/m/1/1|a/3/m/1/1|a/3/m/1/1|a/3/m/1/1"},
        {"an unknown gender", [] {
             // "/m/2/" occurs only in record 2, whose gender is m and head is 2, so this one
             // record gets a bad gender and the other seven stay valid.
             std::string a = Tops::answerText(std::vector<std::string>(8, "3.1"));
             return a.replace(a.find("/m/2/"), 5, "/x/2/");
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tops w;
        // Set by hand so that the check after the time-out can see it being cleared.
        MainMenu::loading = true;
        // Read before the fetch, to show that the valid records next to a bad one are not drawn
        // either.
        const std::string firstRow = w.menu().tableTopName[0]->text;
        w.profile().ReadTops();
        if (c.answer) w.answer("getTops", *c.answer);
        w.world.runFor(10.1);
        EXPECT_FALSE(Data::top);
        EXPECT_FALSE(MainMenu::loading);
        EXPECT_TRUE(w.menu().panelInternet->activeSelf());
        EXPECT_TRUE(w.menu().topLoadin->activeSelf());
        EXPECT_EQ(w.menu().tableTopName[0]->text, firstRow) << "no row is drawn from a refused answer";
        w.profile().ReadTops();
        EXPECT_EQ(w.count("getTops"), 2);
    }
}

}  // namespace
}  // namespace dh::testing
