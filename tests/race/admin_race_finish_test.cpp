/*
 * Checks how a race ends: who counts as finished, in which order, and what the podium and the
 * server's result do afterwards. The tests write a car's progress straight into it and push it
 * through the goal, so nothing has to be driven there. A finish moves cars from carsRuning to
 * winers, and the checks read those two lists. With a player at the wheel, the player's crossing
 * ranks everyone still on the road; with the static autopilot switch on, the others race on until
 * they arrive or a wait runs out.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/race_world.h"

namespace dh {
namespace {

using testing::RaceWorld;

struct Finish : ::testing::Test {
    RaceWorld r;
    void SetUp() override {
        r.open();
        r.startRace();
        // Seven opponents, numbered 0 to 6, and the player as number 7. A fatal failure here keeps
        // the test body from running, so the tests can count on a full field.
        ASSERT_EQ(r.race->carsRuning.size(), 8u);
    }
    CarVariables* ai(int number) const { return r.byNumber(number); }
    CarVariables* player() const { return r.race->player; }
    // Progress and the distance left to the waypoint (a waypoint `distance` ahead on z).
    void place(CarVariables* car, float progress, float distance) {
        car->position = progress;
        // Each call makes a waypoint of its own, so placing one car can't change the distance of
        // another.
        GameObject* wp = r.world.createObject("waypoint");
        wp->transform().setPosition(car->transform().position() + Vec3(0.0f, 0.0f, distance));
        car->target = &wp->transform();
    }
    std::vector<int> order() const {
        std::vector<int> out;
        for (CarVariables* c : r.race->winers) out.push_back(c->number);
        return out;
    }
};

TEST_F(Finish, TheLineCountsOnlyCarsWithTheWholeRouteBehindThem) {
    const int need = r.race->positions;
    GameObject* wall = r.world.createObject("wall");
    wall->setTag("obstacle");
    // Something that is no car enters the goal first; the check for an empty winers list below
    // covers it as well.
    r.goal->enter(*wall);
    place(ai(0), static_cast<float>(need - 1), 5.0f);
    r.cross(ai(0));
    EXPECT_TRUE(r.race->winers.empty()) << "one section short: keeps racing";
    EXPECT_TRUE(ai(0)->gameObject().getComponent<CarAI>()->enabled());
    place(ai(0), static_cast<float>(need), 5.0f);
    r.cross(ai(0));
    // The same car crosses again. Counted twice, it would hold two places and push the later cars
    // down.
    r.cross(ai(0));
    EXPECT_EQ(order(), (std::vector<int>{0})) << "counted once";
    EXPECT_TRUE(ai(0)->win);
    EXPECT_FALSE(ai(0)->gameObject().getComponent<CarAI>()->enabled());
    EXPECT_EQ(r.race->carsRuning.size(), 7u);
    EXPECT_EQ(r.goal->carvariables, ai(0));
    // A finished car retires 4 s later.
    r.world.runFor(4.1);
    EXPECT_FALSE(ai(0)->gameObject().activeSelf());
}

// The player crosses with six cars still on the road. Higher progress goes first, so cars 1, 2 and
// 6 at need - 1 come before car 0 at need - 2 and cars 4 and 5 at need - 3. At equal progress the
// smaller distance wins: 12 for cars 2 and 6 beats 30 for car 1.
TEST_F(Finish, ThePlayersCrossingRanksTheRestByProgressThenDistanceThenListOrder) {
    const float need = static_cast<float>(r.race->positions);
    place(ai(3), need, 0.0f);
    r.cross(ai(3));  // finished before the player: keeps its place
    place(ai(0), need - 2, 10.0f);
    place(ai(1), need - 1, 30.0f);
    place(ai(2), need - 1, 12.0f);  // same progress as 1, nearer its waypoint
    place(ai(4), need - 3, 1.0f);
    place(ai(5), need - 3, 1.0f);   // a full tie with 4: list order decides
    place(ai(6), need - 1, 12.0f);  // a full tie with 2
    // Copied before the player crosses, because the crossing empties carsRuning and the tie-break
    // is judged by its order.
    const auto runningOrder = r.race->carsRuning;
    place(player(), need, 0.0f);
    r.cross(player());
    EXPECT_EQ(r.race->position, 2);
    ASSERT_EQ(r.race->winers.size(), 8u);
    EXPECT_TRUE(r.race->carsRuning.empty());
    EXPECT_EQ(r.race->winers[0]->number, 3);
    EXPECT_EQ(r.race->winers[1], player());
    // 2 and 6 tie on progress and distance: the one earlier in the running list goes first.
    const auto earlier = [&](int a, int b) {
        for (CarVariables* c : runningOrder) {
            if (c->number == a) return a;
            if (c->number == b) return b;
        }
        return -1;
    };
    // The expected order is worked out from the copied list, so the test doesn't depend on how the
    // start lined the cars up. With 2 before 6 and 4 before 5 it is 3, 7, 2, 6, 1, 0, 4, 5.
    const int first26 = earlier(2, 6), first45 = earlier(4, 5);
    const std::vector<int> expected{3, 7, first26, first26 == 2 ? 6 : 2, 1, 0, first45, first45 == 4 ? 5 : 4};
    EXPECT_EQ(order(), expected);
    // Cars ranked without reaching the goal are marked as finished too.
    for (CarVariables* c : r.race->winers) EXPECT_TRUE(c->win);
    EXPECT_FALSE(player()->player);
    EXPECT_FALSE(player()->gameObject().getComponent<CarController>()->enabled());
}

// The canvas waits for both the podium and the result. Whichever comes first leaves readyEnd true,
// and the second opens the canvas. Here the podium is first, about 1 s after the crossing.
TEST_F(Finish, TheFinishSequenceFillsTheWinnersTurnsToThePodiumAndWaitsForTheResult) {
    for (int i = 0; i < 7; ++i) Data::namesR[static_cast<size_t>(i)] = "R" + std::to_string(i);
    Data::gender = "f";
    Data::carPlayer = 4;
    place(player(), static_cast<float>(r.race->positions), 0.0f);
    r.cross(player());
    EXPECT_EQ(r.race->position, 1);
    EXPECT_FALSE(r.race->ready) << "the return to the menu is closed until the result arrives";
    EXPECT_EQ(r.race->namesWin[0]->text, "Ana");
    EXPECT_FLOAT_EQ(r.race->mainCamera->velocity, 1.0f);
    EXPECT_EQ(r.count("/saveRace"), 1);
    r.world.runFor(1.05);
    EXPECT_EQ(r.race->mainCamera->point, r.race->PointWin);
    EXPECT_EQ(r.race->mainCamera->target, r.race->TargetWin);
    EXPECT_TRUE(r.race->pjFemale->activeSelf());
    EXPECT_FALSE(r.race->pjMale->activeSelf());
    EXPECT_TRUE(r.race->readyEnd);
    EXPECT_FALSE(r.race->canvasWin->activeSelf()) << "no result yet";
    // The podium car is picked by carPlayer: 4 asks for show/4.
    bool podiumCar = false;
    for (const auto* req : r.instances()) podiumCar = podiumCar || req->ref == "show/4";
    EXPECT_TRUE(podiumCar);
    r.answer("saveRace", "95000/1200/false");
    EXPECT_TRUE(r.race->canvasWin->activeSelf());
    EXPECT_TRUE(r.race->panelWiners->activeSelf());
    EXPECT_FALSE(r.race->panelScore->activeSelf());
    r.race->buttonNext1();
    EXPECT_FALSE(r.race->panelWiners->activeSelf());
    EXPECT_TRUE(r.race->panelScore->activeSelf());
}

// The reverse order: the answer comes before any time has passed, and the canvas still stays shut
// until the podium is up.
TEST_F(Finish, AResultBeforeThePodiumOpensTheCanvasWithThePodium) {
    place(player(), static_cast<float>(r.race->positions), 0.0f);
    r.cross(player());
    r.answer("saveRace", "95000/1200/false");
    EXPECT_TRUE(r.race->readyEnd);
    EXPECT_FALSE(r.race->canvasWin->activeSelf());
    r.world.runFor(1.0);
    EXPECT_TRUE(r.race->canvasWin->activeSelf());
}

TEST_F(Finish, ThePodiumDanceRunsFrom15To51Point8SecondsForTheFirstThree) {
    GameObject* character = r.race->pjMale;
    auto* animator = character->addComponent<Animator>();
    Data::gender = "m";
    place(player(), static_cast<float>(r.race->positions), 0.0f);
    r.cross(player());
    // The checks fall at 14.9, 15.1 and 51.9 s after the crossing, each 0.1 s from a limit of the
    // dance.
    r.world.runFor(14.9);
    EXPECT_FALSE(animator->getBool(adminRace::dance2));
    r.world.runFor(0.2);
    EXPECT_TRUE(animator->getBool(adminRace::dance2));
    r.world.runFor(36.8);
    EXPECT_FALSE(animator->getBool(adminRace::dance2));
}

}  // namespace
}  // namespace dh

namespace dh {
namespace {

TEST(FinishAutopilot, ThePlayersCarIsDrivenAndTheFieldRacesOnToTheLine) {
    // The switch is static and outlasts the test, so the last line turns it off again. The checks
    // are EXPECTs, which don't leave the test when they fail.
    adminRace::autopilot = true;
    testing::RaceWorld r;
    r.open();
    r.startRace();
    CarVariables* me = r.race->player;
    EXPECT_TRUE(me->gameObject().getComponent<CarAI>()->enabled());
    EXPECT_FALSE(me->gameObject().getComponent<CarController>()->enabled());
    const float need = static_cast<float>(r.race->positions);
    r.byNumber(4)->position = need;
    r.cross(r.byNumber(4));
    me->position = need;
    r.cross(me);
    EXPECT_FALSE(me->gameObject().getComponent<CarAI>()->enabled());
    EXPECT_EQ(r.race->position, 2) << "the place it crossed in";
    EXPECT_EQ(r.count("/saveRace"), 1) << "saved at once, with the player's own time";
    EXPECT_EQ(r.race->carsRuning.size(), 6u) << "the rest race on";
    // Deliberately not in number order, so a ranking by car number would give a different list.
    for (int n : {6, 0, 1, 2, 3, 5}) {
        r.byNumber(n)->position = need;
        r.cross(r.byNumber(n));
    }
    std::vector<int> order;
    for (CarVariables* c : r.race->winers) order.push_back(c->number);
    EXPECT_EQ(order, (std::vector<int>{4, 7, 6, 0, 1, 2, 3, 5})) << "counted as they cross";
    // Every finisher gets its row, those that came in after the player too.
    r.world.runFrames(1);
    for (std::size_t a = 0; a < order.size(); ++a) {
        const auto number = static_cast<std::size_t>(order[a]);
        EXPECT_EQ(r.race->namesWin[a]->text, Data::namesR[number]) << "row " << a;
        EXPECT_EQ(r.race->headWin[a]->sprite, r.race->headWinSp[number]) << "row " << a;
    }
    adminRace::autopilot = false;
}

// The wait counts from the player's crossing: 1 s before its end seven cars still run, 0.1 s after
// it the whole field is ranked. The player keeps place 1.
TEST(FinishAutopilot, AFieldThatNeverArrivesIsRankedAfterTheWait) {
    adminRace::autopilot = true;
    testing::RaceWorld r;
    r.open();
    r.startRace();
    CarVariables* me = r.race->player;
    me->position = static_cast<float>(r.race->positions);
    r.cross(me);
    r.world.runFor(adminRace::kFieldWait - 1.0);
    EXPECT_EQ(r.race->carsRuning.size(), 7u);
    r.world.runFor(1.1);
    EXPECT_TRUE(r.race->carsRuning.empty());
    EXPECT_EQ(r.race->winers.size(), 8u);
    EXPECT_EQ(r.race->position, 1);
    adminRace::autopilot = false;
}

}  // namespace
}  // namespace dh
