// Portraits into the sprite tables, owned cars onto the podium.
#include "menu/main_loader.h"

#include <gtest/gtest.h>

#include "profile/support/profile_world.h"

namespace dh::testing {
namespace {

// Completing the sprites from the back leaves head/m/0, the first one asked for, as the last to
// arrive. The switch of panels must therefore follow the number of portraits still missing, not
// the arrival of a particular one.
TEST(MainLoader, ShowsTheMenuOnceAfterTheLastPortraitInAnyOrder) {
    ProfileWorld w;
    w.startReturningPlayer();
    ASSERT_NE(MainLoader::loader, nullptr);
    std::vector<int> sprites;
    for (int i : w.assets->open())
        if (w.assets->requests()[i].kind == ScriptedAssetLoader::Kind::Sprite) sprites.push_back(i);
    // The pinned refs fix the request order: male and female alternate from index 0, and bodies
    // begin at 60. That makes 30 head pairs and 26 body pairs, 60 + 52 = 112.
    ASSERT_EQ(sprites.size(), 112u);
    EXPECT_EQ(w.assets->requests()[sprites[0]].ref, "head/m/0");
    EXPECT_EQ(w.assets->requests()[sprites[1]].ref, "head/f/0");
    EXPECT_EQ(w.assets->requests()[sprites[60]].ref, "body/m/0");
    // The condition compares before it decrements, so the body sees 111 down to 1 and the unsigned
    // counter does not run below zero.
    for (std::size_t k = sprites.size(); k-- > 1;) w.assets->complete(sprites[k]);
    EXPECT_FALSE(w.menu().panelMain->activeSelf());
    EXPECT_TRUE(w.menu().panelLoad->activeSelf());
    w.assets->complete(sprites[0]);
    EXPECT_TRUE(w.menu().panelMain->activeSelf());
    EXPECT_FALSE(w.menu().panelLoad->activeSelf());
    ASSERT_NE(MainMenu::bodiesFImg[25], nullptr);
    EXPECT_EQ(MainMenu::bodiesFImg[25]->name, "body/f/25");
    EXPECT_EQ(MainMenu::headsMImg[0]->name, "head/m/0");
}

TEST(MainLoader, PlacesTheOwnedCarsWithTheChosenOneVisible) {
    ProfileWorld w;
    auto fields = playerFields();
    fields[9] = "1,0,0,0,0,2";  // cars 0 and 5 owned
    w.returningDevice();
    w.settings.setInt("car", 5);
    w.startReturningPlayer(joinFields(fields));
    w.finishLoads();
    ASSERT_NE(MainMenu::carsModels[0], nullptr);
    ASSERT_NE(MainMenu::carsModels[5], nullptr);
    EXPECT_EQ(MainMenu::carsModels[1], nullptr);
    EXPECT_EQ(MainMenu::carPlayerModel, MainMenu::carsModels[5]);
    EXPECT_TRUE(MainMenu::carsModels[5]->activeSelf());
    EXPECT_FALSE(MainMenu::carsModels[0]->activeSelf());

    // A car already placed, or on its way, is not placed again.
    const std::size_t before = w.assets->requests().size();
    // Car 5 is placed and adds no request, the first call for car 3 adds one, and the second finds
    // that one still pending.
    MainLoader::loader->createCar(5);
    MainLoader::loader->createCar(3);
    MainLoader::loader->createCar(3);
    EXPECT_EQ(w.assets->requests().size(), before + 1);

    // The models die with the scene; the table keeps no pointer to them.
    ASSERT_TRUE(w.world.scenes().loadScene("race3"));
    // The table is static and outlives the scene, so a stale entry would dangle here instead of
    // reading as null.
    EXPECT_EQ(MainMenu::carsModels[5], nullptr);
    EXPECT_EQ(MainMenu::carPlayerModel, nullptr);
}

}  // namespace
}  // namespace dh::testing
