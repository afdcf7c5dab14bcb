/*
 * Checks the requests a race makes to the server: the start time, the saved result and the extra
 * reward. They share one pattern: an attempt is given up after 10 s, a second one follows by
 * itself, and after 20 s a panel offers retry or menu. The flag ready tells whether the normal way
 * back to the menu is open, and an accepted answer sets it. The later tests cover how a result
 * turns into coins, boxes and standings, and how the menu load is shown.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "profile/season_total.h"
#include "support/race_world.h"

namespace dh {
namespace {

using testing::RaceWorld;

struct Save : ::testing::Test {
    RaceWorld r;
    double finishedAt = 0.0;
    void SetUp() override {
        Data::level = 2;
        Data::mod = "no";
        Data::top = true;
        r.open();
        r.startRace();
        // The score has to be in place before the crossing, because the crossing sends the request
        // that carries it.
        r.race->score = 345;
        r.race->scoreAux = 345;
        r.race->player->position = static_cast<float>(r.race->positions);
        r.cross(r.race->player);
        finishedAt = r.world.now();
    }
    // Finds the n-th saveRace request, counted from 0, so that a test can answer an older attempt
    // while a newer one is open. The counter moves only on a matching URL, since && skips it for
    // the others.
    std::size_t saveRequest(int n) const {
        int seen = 0;
        for (std::size_t i = 0; i < r.http.requests().size(); ++i)
            if (r.http.request(i).url.find("/saveRace") != std::string::npos && seen++ == n) return i;
        ADD_FAILURE() << "no saveRace request " << n;
        return 0;
    }
    // Times are counted from the finish, not from the previous step, so they compare directly with
    // the 10 s and 20 s limits. Call it with rising values.
    void runTo(double sinceFinish) { r.world.runFor(finishedAt + sinceFinish - r.world.now()); }
};

// Level 2 and score 345 come from SetUp, and the place is read from the race.
TEST_F(Save, SendsTheResultValuesInOrder) {
    const std::string expected = std::string(testing::kBase) + "/saveRace?text=dev-1,2," +
                                 std::to_string(r.race->position) + ",1737000000000,90,345,no,no,no";
    EXPECT_EQ(r.lastUrl("saveRace"), expected);
}

TEST_F(Save, AnAnswerAfterFourSecondsIsEvaluatedAndNoSecondRequestIsSent) {
    runTo(4.0);
    r.answerRequest(saveRequest(0), "95000/1655/true");
    // Past both limits, so a timer left running after the answer would show as a second request or
    // as the panel.
    runTo(25.0);
    EXPECT_EQ(r.count("/saveRace"), 1);
    EXPECT_TRUE(r.race->ready);
    EXPECT_FALSE(r.race->panelNoInternet->activeSelf());
}

// Each answer belongs to its own attempt. The second request goes out at 10 s, so its answer at 15
// s is in time, while the first attempt's answer at 12 s must neither pay nor open the menu.
TEST_F(Save, ALateFirstAnswerIsIgnoredAndTheSecondAttemptsAnswerCounts) {
    runTo(10.05);
    ASSERT_EQ(r.count("/saveRace"), 2);
    runTo(12.0);
    const int money = Data::money;
    r.answerRequest(saveRequest(0), "95000/1655/false");
    EXPECT_FALSE(r.race->ready) << "the first attempt was given up at 10 s";
    EXPECT_EQ(Data::money, money);
    runTo(15.0);
    r.answerRequest(saveRequest(1), "95000/1655/false");
    EXPECT_TRUE(r.race->ready);
    runTo(30.0);
    EXPECT_EQ(r.count("/saveRace"), 2);
    EXPECT_FALSE(r.race->panelNoInternet->activeSelf());
}

TEST_F(Save, NoAnswerAtAllShowsTheNoInternetPanelAt20SecondsWithAWayOn) {
    runTo(19.9);
    EXPECT_FALSE(r.race->panelNoInternet->activeSelf());
    runTo(20.3);
    EXPECT_EQ(r.count("/saveRace"), 2);
    EXPECT_TRUE(r.race->panelNoInternet->activeSelf());
    EXPECT_EQ(r.race->panelNoInternet->transform().localScale(), Vec3(1.0f, 1.0f, 0.0f));
    // loadMenu obeys ready and does nothing here; buttonMenu, used in the next test, leaves
    // without a result.
    r.race->loadMenu();
    r.world.runFor(1.0);
    EXPECT_FALSE(r.menuLoaded) << "the return button does nothing without a result";
    runTo(60.0);
    EXPECT_EQ(r.count("/saveRace"), 2) << "no further attempt on its own";

    r.race->buttonRetry();
    // No time has passed since the tap, so the retry sends its request at once.
    EXPECT_EQ(r.count("/saveRace"), 3);
    r.world.runFor(0.3);
    EXPECT_FALSE(r.race->panelNoInternet->activeSelf());
    r.answerRequest(saveRequest(2), "95000/1655/false");
    EXPECT_TRUE(r.race->ready);
    r.race->loadMenu();
    r.world.runFor(0.5);
    EXPECT_TRUE(r.menuLoaded);
}

TEST_F(Save, TheNoInternetPanelsMenuButtonLeavesWithoutTheResult) {
    runTo(20.3);
    ASSERT_TRUE(r.race->panelNoInternet->activeSelf());
    r.race->buttonMenu();
    EXPECT_TRUE(r.race->panelLoad->activeSelf());
    r.world.runFor(0.5);
    EXPECT_TRUE(r.menuLoaded);
}

TEST_F(Save, TheEvaluationPaysRewardAndBonusAndRecordsABestScore) {
    // Everything the evaluation reads or adds to is set first, because it runs as soon as the
    // answer is delivered.
    r.race->bonus = 200;
    Data::money = 1000;
    Data::boxes1 = 0;
    Data::dificulty = 0.0f;
    r.answerRequest(saveRequest(0), "125000/1655.7/true");
    // position 1: 2000 + 1655 + 345 points = 4000 -> reward 400, 4 stars.
    ASSERT_EQ(r.race->position, 1);
    // 125000 ms are 125 s, or 2 minutes and 5 seconds, written without a leading zero. The time
    // score 1655.7 loses its fraction.
    EXPECT_EQ(r.race->TextWinTime->text, "2:5");
    EXPECT_EQ(r.race->TextWinTimeScore->text, "1655");
    EXPECT_EQ(r.race->TextWinPlace->text, "1");
    EXPECT_EQ(r.race->TextWinPlaceScore->text, "2000");
    EXPECT_EQ(r.race->TextWinPointsScore->text, "345");
    EXPECT_EQ(r.race->TextWinTotalScore->text, "4000");
    EXPECT_EQ(r.race->TextWinReward->text, "400") << "the bonus is paid but not shown";
    EXPECT_EQ(Data::money, 1000 + 400 + 200);
    EXPECT_EQ(Data::boxes1, 1);
    EXPECT_TRUE(r.race->imageBox->activeSelf());
    for (int s = 0; s < 5; ++s) EXPECT_EQ(r.race->stars[static_cast<size_t>(s)]->activeSelf(), s < 4);
    EXPECT_FLOAT_EQ(Data::dificulty, 0.5f);
    // Entry 2 because the race ran on level 2. The new best also renews average1 from the whole
    // board and clears top.
    EXPECT_EQ(Data::board[2], 4000);
    EXPECT_FLOAT_EQ(Data::average1, stampSeasonTotal(3, Data::board));
    EXPECT_FALSE(Data::top);
}

TEST_F(Save, CoinsAndBoxesAtTheIntLimitStayThereInsteadOfWrapping) {
    // The server keeps a record's counts within the int range; the profile adds on top of them.
    r.race->bonus = 200;
    // Reward 400 and bonus 200 would pass the limit by 500. Signed overflow is undefined in C++,
    // so the sum has to be capped before it is stored.
    Data::money = INT_MAX - 100;
    Data::boxes1 = INT_MAX;
    r.answerRequest(saveRequest(0), "125000/1655.7/true");
    ASSERT_TRUE(r.race->ready);
    EXPECT_EQ(Data::money, INT_MAX);
    EXPECT_EQ(Data::boxes1, INT_MAX);
    // The second payment starts from a full purse and must be capped as well.
    r.race->adReward();
    r.answer("rewardMoney", "ok");
    EXPECT_EQ(Data::money, INT_MAX);
}

TEST_F(Save, ATotalBelowTheLevelsBestLeavesTheStandingAlone) {
    // The race is worth 2000 + 1655 + 345 = 4000 points, less than the 9000 already on the board.
    Data::board[2] = 9000;
    Data::average1 = 3.5f;
    r.answerRequest(saveRequest(0), "125000/1655/false");
    EXPECT_EQ(Data::board[2], 9000);
    EXPECT_FLOAT_EQ(Data::average1, 3.5f);
    EXPECT_TRUE(Data::top);
}

// One unreadable field rejects the whole answer: no coins are paid, and the 10 s limit still
// brings the second attempt.
TEST_F(Save, AMalformedAnswerLeavesTheAttemptOpenForItsTimeOut) {
    const int money = Data::money;
    r.answerRequest(saveRequest(0), "95000/oops/false");
    EXPECT_FALSE(r.race->ready);
    EXPECT_EQ(Data::money, money);
    runTo(10.05);
    EXPECT_EQ(r.count("/saveRace"), 2);
}

TEST_F(Save, TheRewardedVideoPaysTheRewardOnceMore) {
    r.answerRequest(saveRequest(0), "60000/-1766/false");  // 345 + 2000 - 1766 = 579 -> 58
    // A tenth of 579 is 57.9, so the reward is rounded and not cut. The time score may be
    // negative.
    ASSERT_EQ(r.race->reward, 58);
    const int money = Data::money;
    r.race->adReward();
    // The way to the menu closes again until the reward is confirmed, which is why loadMenu fails
    // below.
    EXPECT_FALSE(r.race->ready);
    r.race->adReward();  // a second call while the first is open is ignored
    EXPECT_EQ(r.count("/rewardMoney"), 1);
    EXPECT_EQ(r.lastUrl("rewardMoney"), std::string(testing::kBase) + "/rewardMoney?text=dev-1,58");
    r.race->loadMenu();
    r.world.runFor(0.2);
    EXPECT_FALSE(r.menuLoaded);
    r.answer("rewardMoney", "ok");
    EXPECT_TRUE(r.race->ready);
    EXPECT_EQ(Data::money, money + 58);
    // The shown reward now includes the second payment: 58 + 58.
    EXPECT_EQ(r.race->TextWinReward->text, "116");
}

TEST_F(Save, AFailingRewardRetriesOnceThenOffersRetryOrMenu) {
    r.answerRequest(saveRequest(0), "60000/0/false");
    const int money = Data::money;
    r.race->adReward();
    r.world.runFor(10.05);
    EXPECT_EQ(r.count("/rewardMoney"), 2);
    r.world.runFor(10.1);
    EXPECT_TRUE(r.race->panelNoInternet->activeSelf());
    EXPECT_FALSE(r.race->ready);
    EXPECT_EQ(Data::money, money);
    // The same button serves both requests; here it repeats rewardMoney, not saveRace.
    r.race->buttonRetry();
    EXPECT_EQ(r.count("/rewardMoney"), 3);
    r.answer("rewardMoney", "ok");
    EXPECT_TRUE(r.race->ready);
    EXPECT_EQ(Data::money, money + r.race->reward);
}

// No startRace here: opening the scene asks for the time, and the eight cars are requested only
// once it has arrived.
TEST(RaceServerTime, AFailingGetTimeRetriesOnceThenOffersRetryOrMenu) {
    RaceWorld r;
    r.open();
    r.world.runFor(10.05);
    EXPECT_EQ(r.count("/getTime"), 2);
    EXPECT_FALSE(r.race->panelNoInternet->activeSelf());
    r.world.runFor(10.1);
    EXPECT_TRUE(r.race->panelNoInternet->activeSelf());
    EXPECT_TRUE(r.instances().empty()) << "no car without the server time";
    r.world.runFor(30.0);
    EXPECT_EQ(r.count("/getTime"), 2);
    r.race->buttonRetry();
    EXPECT_EQ(r.count("/getTime"), 3);
    r.answer("getTime", "42");
    EXPECT_EQ(r.instances().size(), 8u);
    EXPECT_DOUBLE_EQ(r.race->time0, 42.0);
}

TEST(RaceServerTime, TheMenuButtonLeavesARaceThatNeverStarted) {
    RaceWorld r;
    r.open();
    r.world.runFor(20.1);
    ASSERT_TRUE(r.race->panelNoInternet->activeSelf());
    r.race->buttonMenu();
    r.world.runFor(0.5);
    EXPECT_TRUE(r.menuLoaded);
}

TEST(MenuLoad, TheLoadingTextFollowsTheLoadProgress) {
    struct Case {
        float progress;
        const char* text;
    };
    // The text treats 0.9 as a complete load and caps there: 0.45 / 0.9 gives 50%, and 0.5 / 0.9
    // gives 55.55556%.
    for (const Case& c : {Case{0.0f, "Loading 0%"}, Case{0.45f, "Loading 50%"}, Case{0.9f, "Loading 100%"},
                          Case{1.0f, "Loading 100%"}, Case{0.5f, "Loading 55.55556%"}})
        EXPECT_EQ(adminRace::loadingText(c.progress), c.text) << c.progress;
}

TEST(MenuLoad, LoadingTheMenuShowsTheLoadingScreenAndEndsTheRace) {
    RaceWorld r;
    r.open();
    const float y0 = r.race->panelLoad->transform().localPosition().y;
    r.race->buttonMenu();
    EXPECT_TRUE(r.race->panelLoad->activeSelf());
    EXPECT_TRUE(r.race->imageLoading->activeSelf());
    EXPECT_LE(std::fabs(r.race->panelLoad->transform().localPosition().y - y0), 360.0f);
    EXPECT_EQ(r.race->textLoading->text, "Loading 10%");
    r.world.runFrames(1);
    EXPECT_EQ(r.race->textLoading->text, "Loading 55.55556%");
    r.world.runFrames(2);
    EXPECT_TRUE(r.menuLoaded);
    // The static pointer must not outlive the race scene it refers to.
    EXPECT_EQ(adminRace::admin, nullptr);
}

}  // namespace
}  // namespace dh
