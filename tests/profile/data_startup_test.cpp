// The start-up chain: season, player and rivals in a row, the silent retry, the internet panel,
// the update panel, the tutorial branch and later menu starts.
#include <gtest/gtest.h>

#include <string>

#include "engine/render_model/render_settings.h"
#include "profile/support/profile_world.h"

namespace dh::testing {
namespace {

// Lists the requests in recorded order, so comparing the result checks both which endpoints were
// called and their sequence. Each URL loses kBase and the one character after it, then everything
// from the question mark on; without a question mark the rest is kept, because substr takes npos
// as the end.
std::vector<std::string> endpoints(const ProfileWorld& w) {
    std::vector<std::string> out;
    for (const auto& r : w.http.requests()) {
        const std::string path = r.url.substr(std::string(kBase).size() + 1);
        out.push_back(path.substr(0, path.find('?')));
    }
    return out;
}

TEST(StartUp, ReturningPlayerReadsSeasonPlayerAndRivalsThenStartsTheMenu) {
    ProfileWorld w;
    w.startReturningPlayer();
    EXPECT_EQ(endpoints(w), (std::vector<std::string>{"getSeason", "getPlayer", "getRivals"}));
    EXPECT_GE(w.http.request(0).time, 0.2) << "the season waits 0.2 s before it is sent";
    EXPECT_EQ(w.profile().readyInit, 3);
    EXPECT_TRUE(Data::initialized);
    EXPECT_FALSE(Data::restart);

    EXPECT_EQ(Data::season, 3);
    EXPECT_EQ(Data::players, 120);
    EXPECT_EQ(Data::seasonTime, 1736121600000.0f);
    EXPECT_EQ(Data::seasonTracks.size(), 15u);
    EXPECT_EQ(Data::newPlayer, "old");
    EXPECT_EQ(Data::average1, 3.000125f);
    EXPECT_EQ(Data::money, 5000);
    EXPECT_EQ(Data::name, "Ana");
    EXPECT_EQ(Data::rivals, (std::vector<std::string>{"r0", "r1", "r2", "r3", "r4", "r5", "r6"}));

    EXPECT_EQ(Data::rivalsNames[6], "Rival6");
    EXPECT_EQ(Data::rivalsHeads[6], 6);
    EXPECT_EQ(Data::rivalsAverage1[2], 3.000002f);
    EXPECT_EQ(Data::rivalsSeason[0], 3);
    ASSERT_EQ(Data::rivalsBoard.size(), 8u);
    EXPECT_EQ(*Data::rivalsBoard[4], (std::vector<int>{4, 40}));
    EXPECT_EQ(Data::rivalsBoard[7].get(), &Data::board) << "the player's entry is the board itself";
    EXPECT_EQ(Data::rivalsNames[7], "Ana");
    EXPECT_EQ(Data::rivalsGender[7], "f");
    EXPECT_EQ(Data::rivalsHeads[7], 4);
    EXPECT_EQ(Data::rivalsBodies[7], 3);
    EXPECT_EQ(Data::rivalsSeason[7], 3);

    // The menu took the server time and started (money, badge, the portrait loads).
    EXPECT_EQ(w.menu().time, static_cast<double>(1737000000000.0f));
    EXPECT_TRUE(w.menu().clockRunning());
    EXPECT_EQ(w.menu().moneyText->text, "5000");
    EXPECT_EQ(w.menu().LootN->text, "3");
    EXPECT_EQ(w.assets->requests().size(), 112u + 1u) << "112 portraits and the one owned car";
}

// A standing is the season number plus the points as millionths, so 3.000125 is 125 points in
// season 3. When the player's record belongs to the current season 3, a lower total is raised to
// 3.0: both 0 and 2.9 load as 3.0. A record from season 1 or 2 keeps its total and sets restart
// instead.
TEST(StartUp, ACurrentStandingReadsAtLeastZeroPointsAnOlderOneKeepsItsTotal) {
    struct Case {
        int seasonPlayer;
        const char* average1;
        float loaded;
        bool restart;
    } cases[] = {
        {3, "0", 3.0f, false},           // a new player's empty total
        {3, "2.9", 3.0f, false},
        {3, "3.000125", 3.000125f, false},
        {2, "2.012345", 2.012345f, true},  // the season end ranks by it
        {1, "1.5", 1.5f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.average1);
        ProfileWorld w;
        auto fields = playerFields(c.seasonPlayer);
        fields[1] = c.average1;
        w.startReturningPlayer(joinFields(fields));
        EXPECT_EQ(Data::average1, c.loaded);
        EXPECT_EQ(Data::rivalsAverage1[7], c.loaded);
        EXPECT_EQ(Data::restart, c.restart);
        EXPECT_EQ(w.profile().readyInit, 3);
    }
}

// The shared player record with field `at` replaced.
std::string playerWithField(std::size_t at, const char* value) {
    auto f = playerFields();
    f[at] = value;
    return joinFields(f);
}

// The shared rivals answer with rival 2's gender, head and body replaced.
std::string rivalsWithRecord2(const char* look) {
    std::string a = rivalsAnswer(false);
    // The 7 characters cut out are exactly the length of the searched text; the replacement may be
    // longer, as /m/99/2/ is. The searched text must occur in the shared answer, since replace
    // throws std::out_of_range when find returns npos.
    return a.replace(a.find("/m/2/2/"), 7, look);
}

// Answers that parse but hold an index or count out of range are handled like silence: readyInit
// does not move and the request is repeated. Each case breaks one value in an otherwise good
// answer.
TEST(StartUp, ANumberOutsideItsTableCountsAsNoAnswer) {
    struct Case {
        const char* what;
        const char* endpoint;
        std::string answer;
    } cases[] = {
        {"a season track past the last race scene", "getSeason", "3/120/1736121600000/10,11,12,13,14,15,16,17,18,19,20,21,22,23,30/1.0"},
        {"a head past the wardrobe", "getPlayer", playerWithField(12, "30")},
        {"a negative body", "getPlayer", playerWithField(6, "-1")},
        {"an unknown gender", "getPlayer", playerWithField(11, "x")},
        {"a negative bag count", "getPlayer", playerWithField(3, "-2")},
        {"negative money", "getPlayer", playerWithField(14, "-1")},
        {"a rival's unknown gender", "getRivals", rivalsWithRecord2("/q/2/2/")},
        {"a rival's head past the wardrobe", "getRivals", rivalsWithRecord2("/m/99/2/")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProfileWorld w;
        w.returningDevice();
        w.openMenu();
        ASSERT_TRUE(w.waitFor("getSeason"));
        if (std::string(c.endpoint) != "getSeason") w.answer("getSeason", seasonAnswer());
        if (std::string(c.endpoint) == "getRivals") w.answer("getPlayer", playerAnswer());
        const int step = w.profile().readyInit;
        const int sent = w.count(c.endpoint);
        w.answer(c.endpoint, c.answer);
        EXPECT_EQ(w.profile().readyInit, step) << "the chain stays on its step";
        // Long enough for one repeat at each endpoint: the season goes out again after 10.0 + 0.2
        // s, the rivals after 10.0 s and the player after 5.0 s. The player's second wait also
        // ends inside this time, at 10.0 s, but that shows the panel without sending, so the count
        // grows by exactly one.
        w.world.runFor(10.5);
        EXPECT_EQ(w.count(c.endpoint), sent + 1) << "and repeats the request, as after no answer";
        // Repeating is not enough; the bad value must not stay in the profile either. Heads run
        // from 0 to 29, so the 30 from the second case would fail here.
        EXPECT_GE(Data::head, 0);
        EXPECT_LT(Data::head, 30);
        for (int h : Data::rivalsHeads) EXPECT_LT(h, 30);
        EXPECT_GE(Data::bags, 0);
        EXPECT_GE(Data::money, 0);
        EXPECT_NE(Data::gender, "x");
        for (const std::string& g : Data::rivalsGender) EXPECT_NE(g, "q");
    }
}

TEST(StartUp, TheMenuGivesTheRendererTheProfilesResolutionScale) {
    const struct {
        int memoryMb;
        float scale;
    } cases[] = {{2048, 0.5f}, {4096, 0.6f}, {8192, 0.8f}};
    for (const auto& c : cases) {
        ProfileWorld w;
        auto* render = w.world.addSystem<RenderSettings>();
        w.device.memoryMb = c.memoryMb;
        w.openMenu();
        EXPECT_FLOAT_EQ(render->resolutionScale(), c.scale) << c.memoryMb;
    }
}

// The season answer names the lowest version allowed, and an equal version passes, as 1.4 against
// 1.4 shows. The comparison is by decimal value: 1.11 is above 1.10, so that app is refused.
TEST(StartUp, VersionsAreComparedAsNumbers) {
    struct Case {
        const char* lowest;
        const char* app;
        bool goesOn;
    } cases[] = {
        {"1.5", "1.4", false},
        {"1.4", "1.4", true},
        {"1.1", "1.10", true},   // 1.10 reads as 1.1
        {"1.11", "1.10", false},
        {"0.9", "1.0", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lowest) + " vs app " + c.app);
        ProfileWorld w;
        w.device.version = c.app;
        w.returningDevice();
        w.openMenu();
        ASSERT_TRUE(w.waitFor("getSeason"));
        w.answer("getSeason", seasonAnswer(c.lowest));
        EXPECT_EQ(Data::season, 3) << "the season is stored before the version is compared";
        EXPECT_EQ(w.count("getPlayer"), c.goesOn ? 1 : 0);
        // The two parts share panelInternet, and exactly one of them is active: a refusal swaps in
        // UpdatePart and opens the panel, an accepted version leaves the panel closed with
        // InternetPart selected.
        EXPECT_EQ(w.menu().UpdatePart->activeSelf(), !c.goesOn);
        EXPECT_EQ(w.menu().InternetPart->activeSelf(), c.goesOn);
        EXPECT_EQ(w.menu().panelInternet->activeSelf(), !c.goesOn);
        if (c.goesOn) continue;
        w.world.runFor(0.3);
        EXPECT_EQ(w.menu().panelInternet->transform().localScale(), Vec3(1.0f, 1.0f, 0.0f));
        w.world.runFor(20.0);
        EXPECT_EQ(w.count("getSeason"), 1) << "a refusal is an answer: no retry";
        EXPECT_EQ(w.profile().readyInit, 0);
        w.profile().buttonUpdate();
        EXPECT_EQ(w.device.openedUrls, std::vector<std::string>{kStore});
    }
}

// returningDevice is not called here, so the tutorial does not count as finished. The season
// answer moves readyInit to 1 and the chain stops there, with the tutorial's settings written and
// the main panel shown in place of the loading panel.
TEST(StartUp, WithoutTheTutorialFinishedOnlyTheSeasonIsReadAndTheTutorialMenuOpens) {
    ProfileWorld w;
    w.openMenu();
    ASSERT_TRUE(w.waitFor("getSeason"));
    w.answer("getSeason", seasonAnswer());
    EXPECT_EQ(w.profile().readyInit, 1);
    EXPECT_EQ(w.count("getPlayer"), 0);
    EXPECT_TRUE(w.menu().panelMain->activeSelf());
    EXPECT_FALSE(w.menu().panelLoad->activeSelf());
    EXPECT_EQ(w.settings.getInt("distance"), 6);
    EXPECT_EQ(w.settings.getInt("sound"), 1);
    EXPECT_TRUE(w.assets->requests().empty()) << "the tutorial path loads no assets";

    // A retry at this step opens the tutorial menu again, still without the player.
    w.settings.setInt("distance", 3);
    // The 3 stored just before is a marker: it turns back into 6 only if this call runs the
    // tutorial start again.
    w.profile().cancelPanelInternet2();
    EXPECT_EQ(w.settings.getInt("distance"), 6);
    EXPECT_EQ(w.count("getPlayer"), 0);
}

// Each start-up step: a first missing answer repeats the request silently, the next opens the
// internet panel in its second variant; retry sends again and closes it, close only closes it.
TEST(StartUp, MissingAnswersRepeatOnceSilentlyThenShowThePanel) {
    struct Case {
        const char* endpoint;
        double wait;    // seconds after sending
        double before;  // seconds before sending
        bool rivalsKnown;
    } cases[] = {
        {"getSeason", 10.0, 0.2, true},
        {"getPlayer", 5.0, 0.0, true},
        {"getRivals", 10.0, 0.0, true},
        {"findRivals", 10.0, 0.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.endpoint);
        ProfileWorld w;
        w.returningDevice();
        auto fields = playerFields();
        // With na in the rivals field the chain asks findRivals for new ones in place of
        // getRivals, which is how the fourth case reaches its endpoint.
        if (!c.rivalsKnown) fields[17] = "na";
        // The endpoint under test is matched first so that it stays unanswered even when it is one
        // of the two that otherwise get a good answer. Returning nullopt leaves the request
        // without an answer.
        w.http.setResponder([&](const std::string& url) -> std::optional<std::string> {
            if (url.find(c.endpoint) != std::string::npos) return std::nullopt;
            if (url.find("getSeason") != std::string::npos) return seasonAnswer();
            if (url.find("getPlayer") != std::string::npos) return joinFields(fields);
            return std::nullopt;
        });
        w.openMenu();
        ASSERT_TRUE(w.waitFor(c.endpoint));
        const double sent = w.world.now();
        MainMenu& m = w.menu();

        w.world.runFor(c.wait - 0.01);
        EXPECT_EQ(w.count(c.endpoint), 1);
        // Steps from 0.01 s before the end of the wait to 0.01 s past the repeat's sending time.
        // For the season that is 9.99 s, then 0.02 + 0.2 s, ending at 10.21 s with the repeat due
        // at 10.2 s.
        w.world.runFor(0.02 + c.before);
        EXPECT_EQ(w.count(c.endpoint), 2) << "silent repeat at the end of the wait";
        EXPECT_FALSE(m.panelInternet->activeSelf());
        EXPECT_EQ(Data::trys, 1);

        // Runs to a fixed time after the first sending, whatever has elapsed so far: 21 s for a 10
        // s wait, 11 s for the player's 5 s. The second wait is over by then and nothing more is
        // sent.
        w.world.runFor(sent + 2 * c.wait + 1.0 - w.world.now());
        EXPECT_EQ(w.count(c.endpoint), 2);
        EXPECT_TRUE(m.panelInternet->activeSelf());
        EXPECT_TRUE(m.internetCheck2->activeSelf());
        EXPECT_FALSE(m.internetCheck1->activeSelf());

        MainMenu::loading = true;
        w.profile().cancelPanelInternet2();  // retry
        w.world.runFor(0.3);
        EXPECT_EQ(w.count(c.endpoint), 3);
        EXPECT_TRUE(m.internetCheck1->activeSelf());
        EXPECT_FALSE(m.internetCheck2->activeSelf());
        EXPECT_FALSE(m.panelInternet->activeSelf()) << "closed when its animation ends";
        EXPECT_FALSE(MainMenu::loading);

        // The retry does not bring back the silent repeat: one more unanswered wait leads straight
        // to the panel, with the count still at 3 afterwards.
        w.world.runFor(c.wait + 0.5);
        EXPECT_TRUE(m.panelInternet->activeSelf()) << "a further failure shows it again";
        w.profile().cancelPanelInternet1();  // close
        w.world.runFor(30.0);
        EXPECT_EQ(w.count(c.endpoint), 3) << "close sends nothing";
        EXPECT_FALSE(m.panelInternet->activeSelf());
        EXPECT_LT(w.profile().readyInit, 3);
    }
}

TEST(StartUp, AnAnswerAfterTheWaitIsIgnoredAndTheRepeatsAnswerCounts) {
    ProfileWorld w;
    w.returningDevice();
    w.openMenu();
    ASSERT_TRUE(w.waitFor("getSeason"));
    w.answer("getSeason", seasonAnswer());
    const std::size_t first = *w.http.latest("getPlayer");
    w.world.runFor(5.1);
    ASSERT_EQ(w.count("getPlayer"), 2);
    auto late = playerFields();
    // Money tells the answers apart: 0 means nothing was stored, 1 is the late answer and 5000 the
    // repeat's.
    late[14] = "1";
    w.http.answer(first, joinFields(late));
    w.world.runFrames(1);
    EXPECT_EQ(Data::money, 0) << "the first request's answer came after its wait";
    EXPECT_EQ(w.count("getRivals"), 0);
    w.answer("getPlayer", playerAnswer());
    EXPECT_EQ(Data::money, 5000);
    EXPECT_EQ(w.count("getRivals"), 1);
}

// Fields are stored one by one as they are read, with no rollback. The break in field 5 leaves
// what came before it in place and the later ones, body among them, at their former values. The
// rivals request is not sent.
TEST(StartUp, AFieldThatDoesNotParseKeepsWhatWasStoredAndCountsAsUnanswered) {
    ProfileWorld w;
    w.returningDevice();
    w.openMenu();
    ASSERT_TRUE(w.waitFor("getSeason"));
    w.answer("getSeason", seasonAnswer());
    auto fields = playerFields();
    fields[5] = "1,x";  // bodies
    w.answer("getPlayer", joinFields(fields));
    EXPECT_EQ(Data::newPlayer, "old");
    EXPECT_EQ(Data::average2, 2.5f);
    EXPECT_EQ(Data::bags, 2);
    EXPECT_EQ(Data::board.size(), 15u);
    EXPECT_TRUE(Data::bodies.empty());
    EXPECT_EQ(Data::body, 0) << "fields after the broken one stay untouched";
    EXPECT_EQ(w.profile().readyInit, 1);
    EXPECT_EQ(w.count("getRivals") + w.count("findRivals"), 0);
    w.world.runFor(5.1);
    EXPECT_EQ(w.count("getPlayer"), 2) << "counted as unanswered: the silent repeat follows";

    // A short record is as broken as a bad field.
    fields = playerFields();
    fields.pop_back();
    w.answer("getPlayer", joinFields(fields));
    EXPECT_EQ(w.profile().readyInit, 1);
}

TEST(StartUp, FindRivalsNaKeepsThePlayerWithoutRivalsAndPassesTheTime) {
    ProfileWorld w;
    auto fields = playerFields();
    fields[17] = "na";
    w.returningDevice();
    w.openMenu();
    ASSERT_TRUE(w.waitFor("getSeason"));
    w.answer("getSeason", seasonAnswer());
    w.answer("getPlayer", joinFields(fields));
    EXPECT_EQ(w.count("getRivals"), 0);
    // This na means no rivals were found, yet it is a complete answer: the chain finishes, and the
    // time after the bar is still handed to the menu.
    w.answer("findRivals", "na|1737000123000");
    EXPECT_EQ(w.profile().readyInit, 3);
    EXPECT_EQ(Data::rivals.front(), "na");
    EXPECT_TRUE(Data::rivalsBoard.empty());
    EXPECT_TRUE(Data::rivalsNames[0].empty());
    // The time goes through a float before it becomes a double, so the exact 1737000123000 would
    // not compare equal.
    EXPECT_EQ(w.menu().time, static_cast<double>(1737000123000.0f));
    EXPECT_EQ(w.menu().moneyText->text, "5000") << "the menu started";
}

TEST(StartUp, FindRivalsStoresTheLongFormWithTheNewIds) {
    ProfileWorld w;
    auto fields = playerFields();
    fields[17] = "na";
    w.startReturningPlayer(joinFields(fields), false);
    EXPECT_EQ(Data::rivalsStr, "Rival-id-0,Rival-id-1,Rival-id-2,Rival-id-3,Rival-id-4,Rival-id-5,Rival-id-6");
    EXPECT_EQ(Data::rivals.size(), 7u);
    EXPECT_EQ(Data::rivals[3], "Rival-id-3");
    ASSERT_EQ(Data::rivalsBoard.size(), 8u);
    EXPECT_EQ(Data::rivalsBoard[7].get(), &Data::board);
}

// A season 2 record in season 3 sets restart, and then the findRivals answer is dropped whole.
// Unlike the na answer, which still delivers the time, this leaves the menu's time at 0 and its
// clock stopped, though readyInit reaches 3.
TEST(StartUp, FindRivalsForAnOlderStandingStoresNothingNotEvenTheTime) {
    ProfileWorld w;
    auto fields = playerFields(2);
    fields[17] = "na";
    w.startReturningPlayer(joinFields(fields), false);
    EXPECT_TRUE(Data::restart);
    EXPECT_EQ(Data::rivals.front(), "na");
    EXPECT_TRUE(Data::rivalsNames[0].empty());
    EXPECT_TRUE(Data::rivalsBoard.empty());
    EXPECT_EQ(w.menu().time, 0.0);
    EXPECT_FALSE(w.menu().clockRunning());
    EXPECT_EQ(w.profile().readyInit, 3);
}

TEST(StartUp, ALaterMenuStartReadsOnlyTheRivalsAndReplacesThem) {
    ProfileWorld w;
    w.startReturningPlayer();
    Data::money = 1234;  // changed in the race
    Data::trys = 1;
    w.openMenu();        // back from the race
    ASSERT_TRUE(w.pending("getRivals"));
    EXPECT_EQ(Data::trys, 0);
    // The chain re-enters at the rivals step: readyInit falls from 3 to 2, and the season and
    // player already in memory are kept.
    EXPECT_EQ(w.profile().readyInit, 2);
    w.answer("getRivals", rivalsAnswer(false, "Second"));
    EXPECT_EQ(endpoints(w), (std::vector<std::string>{"getSeason", "getPlayer", "getRivals", "getRivals"}));
    EXPECT_EQ(Data::money, 1234) << "the player is not read again";
    EXPECT_EQ(w.menu().moneyText->text, "1234");
    // Still 8 and not 16: the second answer replaces the entries of the first, and the last one
    // points at the player's board again.
    ASSERT_EQ(Data::rivalsBoard.size(), 8u);
    EXPECT_EQ(Data::rivalsNames[0], "Second0");
    EXPECT_EQ(Data::rivalsBoard[7].get(), &Data::board);
    Data::board[0] = 999;
    EXPECT_EQ((*Data::rivalsBoard[7])[0], 999) << "the player's row follows the board";
}

}  // namespace
}  // namespace dh::testing
