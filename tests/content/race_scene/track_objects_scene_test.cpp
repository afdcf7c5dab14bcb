// The shipped tracks' race scenes carry every kind of track object, bound and ready.
#include <gtest/gtest.h>

#include "content/race_scene/race_scene.h"
#include "content/sound_clips.h"
#include "engine/assets/asset_catalog.h"
#include "engine/assets/catalog_asset_loader.h"
#include "engine/game_object.h"
#include "engine/navigation/navigation_system.h"
#include "engine/render_model/render_settings.h"
#include "engine/scene_manager.h"
#include "engine/world.h"
#include "race/admin_race.h"
#include "track/active_spawner.h"
#include "track/loot.h"
#include "track/ramp.h"
#include "track/sky_box.h"
#include "track/spawner.h"
#include "track/speed.h"
#include "track/zombie.h"

namespace dh {
namespace {

// Visits every object in the world and keeps the component that getComponent hands back, so an
// object adds at most one entry to the list. The pointers are borrowed from the loaded scene,
// which is why the test below gathers them afresh for each track.
template <class T>
std::vector<T*> all(World& w) {
    std::vector<T*> out;
    w.forEachObject([&](GameObject& o) {
        if (auto* c = o.getComponent<T>()) out.push_back(c);
    });
    return out;
}

TEST(TrackObjectsScene, EveryShippedTrackHasEveryKindAndZombiesWalkOnItsBakedRoad) {
    World world(5);
    world.addSystem<RenderSettings>();
    AssetCatalog catalog;
    world.addSystem<CatalogAssetLoader>(world, catalog);
    const auto sounds = std::make_shared<const SoundClips>(synthesizeSoundClips());
    ASSERT_TRUE(registerRaceScenes(world, RaceSceneContent{sounds}).empty());
    // All three tracks load in turn into the same world, so systems added above serve every pass.
    // The trace puts the track number into any failure message.
    for (int track = 0; track < 3; ++track) {
        SCOPED_TRACE(track);
        ASSERT_TRUE(world.scenes().loadScene(raceSceneName(track)));
        EXPECT_GE(all<Loot>(world).size(), 9u);
        for (Loot* l : all<Loot>(world)) {
            EXPECT_TRUE(l->visual && l->takeLoot && l->lootSound);
            EXPECT_EQ(l->gameObject().tag(), "hit");
        }
        // Both pad kinds must be present. Ramp markers are split by activate, and equal totals
        // mean no track has a begin marker without an end to balance it.
        int turbo = 0, normal = 0, begins = 0, ends = 0;
        for (Speed* s : all<Speed>(world)) (s->turbo ? turbo : normal)++;
        for (Ramp* r : all<Ramp>(world)) (r->activate ? begins : ends)++;
        EXPECT_GT(turbo, 0);
        EXPECT_GT(normal, 0);
        EXPECT_GT(begins, 0);
        EXPECT_EQ(begins, ends);
        const auto triggers = all<ActiveSpawner>(world);
        EXPECT_GE(triggers.size(), 2u);
        // The trigger holds a reference to another object, and the spawner components are looked
        // for among that object's children.
        for (ActiveSpawner* a : triggers) {
            ASSERT_TRUE(a->spawner);
            EXPECT_FALSE(a->spawner->getComponentsInChildren<spawner>().empty());
        }
        EXPECT_GE(all<spawner>(world).size(), 10u);
        EXPECT_TRUE(world.findComponent<SkyBox>());
        NavigationSystem* nav = NavigationSystem::of(world);
        ASSERT_TRUE(nav);
        EXPECT_FALSE(nav->mesh().empty()) << "the road is baked";

        // The spawners fill in the first seconds, and their zombies shuffle about on the road.
        world.runFor(3.0);
        // These same pointers are examined after the next 20 seconds, so zombies that spawn later
        // do not count towards the movement check.
        const auto zombies = all<zombie>(world);
        EXPECT_GE(zombies.size(), 4u);
        world.runFor(20.0);
        // A zombie counts as moved when it is alive and stands at any distance from its origin;
        // one such zombie is enough, as the shuffling need not carry all of them away.
        int moved = 0;
        for (zombie* z : zombies)
            if (z->alive && glm::length(z->transform().position() - z->origin->transform().position()) > 0.0f) ++moved;
        EXPECT_GT(moved, 0);
    }
}

}  // namespace
}  // namespace dh
