/*
 * Drives the lobby menu through its buttons, with race scenes that only record which track was
 * loaded. The fixture registers those scenes and the lobby, then fills in the season; a test loads
 * the menu, presses a button and runs frames until the race scene has been built.
 */
#include "content/race_scene/race_lobby.h"

#include <gtest/gtest.h>

#include "content/race_scene/race_scene.h"
#include "engine/game_object.h"
#include "engine/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/world.h"
#include "profile/data.h"

namespace dh {
namespace {

struct Lobby : testing::Test {
    World world{3};
    std::vector<int> built;  // race scenes loaded, in order
    Lobby() {
        // These fields are static and outlast a test, so they are cleared here and again in the
        // destructor.
        Data::resetClassFields();
        for (int t = 0; t < 3; ++t)
            world.scenes().registerScene(raceSceneName(t), [this, t](World& w) {
                built.push_back(t);
                w.createObject("track");
            });
        registerRaceLobby(world);
        Data::season = 26;
        Data::money = 1234;
        // Track 2 first stands at index 1, which is the level the race button must choose.
        Data::seasonTracks = {1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 7};  // 7 has no scene
    }
    ~Lobby() override { Data::resetClassFields(); }
    GameObject* panel() { return world.find("Canvas")->findChild("panelLobby"); }
};

TEST_F(Lobby, OffersEachBuiltTrackOfTheSeasonAndRacesItAtItsFirstLevel) {
    ASSERT_TRUE(world.scenes().loadScene("Menu"));
    ASSERT_NE(panel(), nullptr);
    EXPECT_EQ(panel()->findChild("moneyText")->getComponent<Text>()->text, "Coins 1234");
    EXPECT_EQ(panel()->findChild("race7"), nullptr) << "a season track without a scene gets no button";

    Button* race2 = panel()->findChild("race2")->getComponent<Button>();
    race2->onClick();
    race2->onClick();  // a second tap while loading changes nothing
    world.runFrames(3);
    EXPECT_EQ(built, std::vector<int>{2});
    EXPECT_EQ(Data::level, 1) << "the first level of the season that races track 2";
}

TEST_F(Lobby, AMenuSceneThatExistsIsKept) {
    // A fresh world, since the fixture's own already has the lobby registered.
    World other{4};
    bool menu = false;
    other.scenes().registerScene("Menu", [&menu](World&) { menu = true; });
    registerRaceLobby(other);
    ASSERT_TRUE(other.scenes().loadScene("Menu"));
    EXPECT_TRUE(menu);
}

}  // namespace
}  // namespace dh
