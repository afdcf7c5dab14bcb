/*
 * Takes a race from opening its scene to the release of the cars, in a RaceWorld where the test
 * itself hands out the server's answers and the finished asset loads. The steps depend on each
 * other: open() asks for the server time, the answer brings the requests for eight car instances,
 * completing those fills the grid, and the start delay then lets the cars go. Settings and the
 * shared Data fields are written before open() where the race takes them in at its start. Name
 * checks and level draws are called directly on the opened race.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "support/race_world.h"

namespace dh {
namespace {

using testing::RaceWorld;

TEST(RaceSetup, NoCarBeforeTheServerTimeThenEightCarsInTheirSlots) {
    RaceWorld r;
    r.open();
    EXPECT_EQ(r.count("/getTime"), 1);
    EXPECT_EQ(r.lastUrl("getTime"), std::string(testing::kBase) + "/getTime");
    // Five seconds without an answer show that the cars wait for the server time itself and not
    // for a timeout.
    r.world.runFor(5.0);
    EXPECT_TRUE(r.instances().empty());
    r.answer("getTime", "1737000000000");
    EXPECT_DOUBLE_EQ(r.race->time0, 1737000000000.0);
    ASSERT_EQ(r.instances().size(), 8u);
    r.completeCars(true);  // completions in any order
    ASSERT_EQ(r.race->cars.size(), 8u);
    const int playerSlot = r.slotOf(r.race->player);
    ASSERT_GE(playerSlot, 0);
    EXPECT_EQ(r.race->player->number, 7);
    // Computer cars take numbers 0..6 in slot order, skipping the player's slot.
    int expected = 0;
    // Going by slot makes the check independent of the order in which the loads completed. With
    // the player in slot 3, slots 0 to 2 hold numbers 0 to 2 and slot 4 holds number 3, because
    // `expected` moves on only for computer cars.
    for (int slot = 0; slot < 8; ++slot) {
        if (slot == playerSlot) continue;
        const auto it = std::find_if(r.race->cars.begin(), r.race->cars.end(),
                                     [&](CarVariables* c) { return r.slotOf(c) == slot; });
        ASSERT_NE(it, r.race->cars.end());
        EXPECT_EQ((*it)->number, expected++);
        EXPECT_EQ((*it)->name->text, "Rival" + std::to_string((*it)->number));
        EXPECT_FLOAT_EQ((*it)->error, 0.6f);
    }
    for (CarVariables* c : r.race->cars) {
        // Slots 0 and 4 head for the first waypoint, 3 and 7 for the fourth.
        EXPECT_EQ(c->target, r.firstPoints[static_cast<size_t>(r.slotOf(c) % 4)]);
        EXPECT_EQ(c->checkPoint, r.startSpawns);
    }
}

// Holds back one car load so that the grid stays incomplete, then steps to just before and just
// after the release.
TEST(RaceSetup, TheEighthCarStartsTheRaceTwoSecondsLaterAndNoCarStartsTwice) {
    RaceWorld r;
    r.open();
    r.answer("getTime", "5");
    std::vector<int> open;
    // Other kinds of asset may be open at the same time, so only the instance requests are
    // collected; the index is kept because complete() takes it.
    for (int i : r.assets->open())
        if (r.assets->requests()[static_cast<size_t>(i)].kind == ScriptedAssetLoader::Kind::Instance) open.push_back(i);
    ASSERT_EQ(open.size(), 8u);
    for (std::size_t i = 0; i + 1 < open.size(); ++i) r.assets->complete(open[i]);
    r.world.runFor(5.0);
    EXPECT_FALSE(r.race->ready) << "seven cars do not start the race";
    for (CarVariables* c : r.race->cars) EXPECT_FALSE(c->enabled());
    r.assets->complete(open.back());
    // The two runs straddle the release: 0.05 s before the delay is over `ready` is set but the
    // cars are still disabled, and 0.05 s after it they are enabled.
    r.world.runFor(adminRace::kStartDelay - 0.05);
    EXPECT_TRUE(r.race->ready);
    EXPECT_FALSE(r.race->player->enabled());
    r.world.runFor(0.1);
    for (CarVariables* c : r.race->cars) {
        EXPECT_TRUE(c->enabled());
        // Each car object carries both drivers, and exactly one of them may be on: the controller
        // for the player, the AI for the others.
        const bool isPlayer = c == r.race->player;
        EXPECT_EQ(c->gameObject().getComponent<CarController>()->enabled(), isPlayer);
        EXPECT_EQ(c->gameObject().getComponent<CarAI>()->enabled(), !isPlayer);
    }
    EXPECT_TRUE(r.race->panelControls->activeSelf());
    EXPECT_FALSE(r.race->panelTutorial1->activeSelf()) << "\"first\" is stored";
    // The player's level was applied once: StartCar lowers it by 1.
    EXPECT_FLOAT_EQ(r.race->player->level, static_cast<float>(Data::levelPlayer - 1));
    // A second pass of StartCar would lower the level again and show up here. At player level 5
    // the car's level is 4 and its top speed 9 + 0.5 * 4 = 11.
    EXPECT_FLOAT_EQ(r.race->player->maxVelocity, 9.0f + 0.5f * static_cast<float>(Data::levelPlayer - 1));
}

TEST(RaceSetup, TheFirstRaceShowsTheSteeringHint) {
    RaceWorld r;
    // The stored key marks the hint as already seen, so it has to go before the race opens.
    r.settings.deleteKey("first");
    r.open();
    r.startRace();
    EXPECT_TRUE(r.race->panelTutorial1->activeSelf());
}

TEST(RaceSetup, CameraDistanceAndNameLabelFollowTheSettings) {
    struct Case {
        int distance;
        int nameSetting;
        Vec3 cameraLocal;
        const char* label;
    };
    // Between the two settings the camera point moves 3 up and 6 back. With the name setting at 0
    // the label keeps the text it came with from the asset.
    for (const Case& c : {Case{6, 1, {0.0f, 5.0f, -11.0f}, "Ana"}, Case{0, 0, {0.0f, 2.0f, -5.0f}, "asset label"}}) {
        RaceWorld r;
        r.settings.setInt("distance", c.distance);
        r.settings.setInt("name", c.nameSetting);
        r.open();
        r.startRace();
        CarVariables* p = r.race->player;
        ASSERT_NE(p, nullptr);
        const Vec3 local = p->cameraPoint->localPosition();
        EXPECT_NEAR(glm::distance(local, c.cameraLocal), 0.0f, 1e-4f) << c.distance;
        EXPECT_EQ(p->name->text, c.label);
        EXPECT_EQ(r.race->mainCamera->point, p->cameraPoint);
        EXPECT_EQ(r.race->mainCamera->target, p->cameraTarget);
    }
}

// A missing key has to behave like a stored 0, so deleting "sound" turns the sound off and
// deleting "name" turns the name label off.
TEST(RaceSetup, SoundOffSilencesTheRaceAndReadsMissingSettingsAsZero) {
    RaceWorld r;
    r.settings.deleteKey("sound");
    r.settings.deleteKey("name");
    r.open();
    EXPECT_FALSE(adminRace::sound);
    EXPECT_FALSE(r.race->name);
    EXPECT_EQ(r.race->distance, 0);
    EXPECT_EQ(adminRace::admin, r.race);
}

// Only an exact, case-sensitive match with the player's name is renamed. A 12-character name is
// cut to 10 before a number from 0 to 99 is added, giving 11 or 12 characters, for example
// "Abcdefghij7" or "Abcdefghij42".
TEST(RaceSetup, RivalsNamedLikeThePlayerAreRenamed) {
    RaceWorld r;
    Data::name = "Abcdefghijkl";  // 12 characters
    Data::namesR[0] = "Abcdefghijkl";
    Data::headsR[0] = 25;
    Data::bodiesR[0] = 20;
    Data::namesR[1] = "abcdefghijkl";  // differs in case only
    Data::namesR[2] = "Rival2";
    r.open();
    r.race->checkNames();
    const std::string& renamed = Data::namesR[0];
    // Guards the parse below: with only 10 characters substr(10) would be empty and std::stoi
    // would throw.
    ASSERT_GE(renamed.size(), 11u);
    EXPECT_EQ(renamed.substr(0, 10), "Abcdefghij");
    const int number = std::stoi(renamed.substr(10));
    EXPECT_GE(number, 0);
    EXPECT_LE(number, 99);
    EXPECT_EQ(renamed.substr(10), std::to_string(number)) << "no leading zeros";
    // The look was set to 25 and 20, above these bounds, so passing means that the long-named
    // rival was given a new head and body.
    EXPECT_LE(Data::headsR[0], 21);
    EXPECT_LE(Data::bodiesR[0], 14);
    EXPECT_EQ(Data::namesR[1], "abcdefghijkl");
    EXPECT_EQ(Data::namesR[2], "Rival2");

    // The second call meets a name too short to be cut: "Bo" stays as the beginning and the rival
    // keeps its head and body.
    Data::name = "Bo";
    Data::namesR[3] = "Bo";
    Data::headsR[3] = 25;
    Data::bodiesR[3] = 20;
    r.race->checkNames();
    EXPECT_NE(Data::namesR[3], "Bo");
    EXPECT_EQ(Data::namesR[3].substr(0, 2), "Bo");
    EXPECT_EQ(Data::headsR[3], 25) << "a short name keeps its look";
    EXPECT_EQ(Data::bodiesR[3], 20);
}

TEST(RaceSetup, ComputerLevelsFollowThePlayersLevelAndTheDifficulty) {
    struct Case {
        int levelPlayer;
        float dificulty;
        std::set<int> allowed;
    };
    RaceWorld r;
    r.open();
    // The first two cases pin the ends: level 1 does not fall below 1 and level 10 does not rise
    // above 10. In between, a fractional difficulty allows two neighbouring levels, so 5 with 1.5
    // gives 5 or 6.
    for (const Case& c : {Case{1, -1.0f, {1}}, Case{10, 2.0f, {10}}, Case{5, 0.5f, {4, 5}}, Case{5, -0.5f, {4, 5}},
                          Case{5, 1.5f, {5, 6}}}) {
        Data::levelPlayer = c.levelPlayer;
        Data::dificulty = c.dificulty;
        std::set<int> seen;
        // The level is drawn at random, so many draws go into a set; comparing sets fails both on
        // a level that should not occur and on one that never turned up.
        for (int n = 0; n < 200; ++n) seen.insert(r.race->getLevel());
        EXPECT_EQ(seen, c.allowed) << c.levelPlayer << " " << c.dificulty;
    }
}

TEST(RaceSetup, ABeginnersRaceDrawsFromTheFirstFourteenModelsAndSettlesTheDifficulty) {
    for (int run = 0; run < 5; ++run) {
        RaceWorld r;
        // A different seed for each run varies the models and the difficulty drawn; being fixed,
        // the seeds keep a failure repeatable.
        r.world.random().seed(static_cast<std::uint64_t>(run + 1));
        Data::dificulty = -1.5f;
        Data::bonus = true;
        r.open();
        r.answer("getTime", "1");
        EXPECT_EQ(r.race->limit, 14);
        EXPECT_TRUE(Data::dificulty == 0.0f || Data::dificulty == 1.0f);
        for (const auto* req : r.instances()) {
            // Refs under another prefix are not computer cars and have no index to compare. For
            // "ai/13" the text after the prefix gives 13, the highest index allowed.
            if (req->ref.rfind("ai/", 0) != 0) continue;
            EXPECT_LT(std::stoi(req->ref.substr(3)), 14) << req->ref;
        }
        EXPECT_EQ(r.race->bonus, 200);
        EXPECT_EQ(r.race->bonusStr, "yes");
        EXPECT_TRUE(r.race->textBonus->activeSelf());
    }
}

TEST(RaceSetup, PortraitsOfRacerNumberILandInSlotI) {
    RaceWorld r;
    for (int i = 0; i < 8; ++i) {
        // Gender, head and body differ per racer, so a mixed-up index would ask for another ref.
        // Racer 3 is "f" with head 3, hence "head/f/3"; racer 6 is "m" with body 10 + 6, hence
        // "body/m/16".
        Data::gendersR[static_cast<size_t>(i)] = i % 2 ? "f" : "m";
        Data::headsR[static_cast<size_t>(i)] = i;
        Data::bodiesR[static_cast<size_t>(i)] = 10 + i;
    }
    r.open();
    r.answer("getTime", "1");
    std::vector<std::string> sprites;
    for (const auto& req : r.assets->requests())
        if (req.kind == ScriptedAssetLoader::Kind::Sprite) sprites.push_back(req.ref);
    EXPECT_NE(std::find(sprites.begin(), sprites.end(), "head/f/3"), sprites.end());
    EXPECT_NE(std::find(sprites.begin(), sprites.end(), "body/m/16"), sprites.end());
    r.assets->completeAll();
    for (const SpriteRef& s : r.race->headWinSp) EXPECT_NE(s, nullptr);
    for (const SpriteRef& s : r.race->bodyWinSp) EXPECT_NE(s, nullptr);
}

}  // namespace
}  // namespace dh
