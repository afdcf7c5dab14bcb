/*
 * Covers the rule for a new player's name and the path that ends a first race: result pages,
 * gender, name, then the menu. The pages are worked through by calling the button handlers in
 * order, each opening the next panel. The stored key "first" decides between this path and the
 * normal result, and is written only once a name is accepted.
 */
#include <gtest/gtest.h>

#include "support/race_world.h"

namespace dh {
namespace {

using testing::RaceWorld;

TEST(TutorialName, ThreeToTwelveAsciiLettersOrDigits) {
    struct Case {
        const char* name;
        bool accepted;
    };
    // Lengths 2 and 13 fail just outside the limits. The accented letter takes two bytes in UTF-8,
    // so that name is 4 bytes long and fails for its characters, not its length.
    for (const Case& c : {Case{"ab", false}, Case{"abc", true}, Case{"Abcdef123456", true}, Case{"Abcdef1234567", false},
                          Case{"ab c", false}, Case{"ab_c", false}, Case{"ab\xc3\xa9", false}, Case{"", false}})
        EXPECT_EQ(adminRace::acceptedName(c.name), c.accepted) << '"' << c.name << '"';
}

TEST(TutorialEnding, TheFirstRaceEndsWithThePagesThenNamesThePlayerAndGoesToTheMenu) {
    RaceWorld r;
    r.settings.deleteKey("first");
    // Set to true beforehand so that the false expected after saving can only come from the race.
    Data::initialized = true;
    r.open();
    r.startRace();
    r.race->player->position = static_cast<float>(r.race->positions);
    r.cross(r.race->player);
    EXPECT_EQ(r.count("/saveRace"), 0) << "the first race saves no result";
    r.world.runFor(1.05);
    EXPECT_TRUE(r.race->panelTutorial->activeSelf());
    EXPECT_TRUE(r.race->panelTutorial2->activeSelf());
    EXPECT_FALSE(r.race->canvasWin->activeSelf());
    r.race->buttonTutorial2();
    EXPECT_TRUE(r.race->panelTutorial3->activeSelf());
    r.race->buttonTutorial3();
    EXPECT_TRUE(r.race->panelGender->activeSelf());
    r.race->buttonGenderF();
    EXPECT_EQ(Data::genderTuto, "f");
    EXPECT_TRUE(r.race->panelName->activeSelf());

    r.race->nameInputFild->text = "no";
    const float x = r.race->pointName->localPosition().x;
    r.race->buttonSaveName();
    // The first look falls within the shake, the second after it, when the field must be back
    // exactly where it stood.
    r.world.runFor(0.07);
    EXPECT_NE(r.race->nameInputFild->transform().localPosition().x, x) << "the field shakes";
    r.world.runFor(0.5);
    EXPECT_FLOAT_EQ(r.race->nameInputFild->transform().localPosition().x, x);
    EXPECT_TRUE(r.race->panelName->activeSelf());
    EXPECT_FALSE(r.settings.hasKey("first"));

    r.race->nameInputFild->text = "Racer7";
    r.race->buttonSaveName();
    EXPECT_EQ(Data::nameTuto, "Racer7");
    EXPECT_EQ(r.settings.getInt("first"), 1);
    EXPECT_FALSE(Data::initialized);
    r.world.runFor(0.5);
    EXPECT_TRUE(r.menuLoaded);
}

}  // namespace
}  // namespace dh
