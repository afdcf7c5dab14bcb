/*
 * Builds the race cars, in player and AI form, and the garage display models, then checks that
 * each instance carries the components and references the race or the garage reads. The race cars
 * and display models come from templates registered in an AssetCatalog; the sound test builds its
 * template directly, with clips passed in through hooks. Positions are compared in the car's or
 * the hit box's own space, so the results do not depend on where the car stands.
 */
#include "content/cars/car_assets.h"

#include <gtest/gtest.h>

#include "content/sound_clips.h"
#include "engine/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/render_model/mesh_renderer.h"
#include "race/stats.h"
#include "vehicles/car_ai.h"
#include "vehicles/car_controller.h"
#include "vehicles/car_variables.h"
#include "vehicles/objetive.h"
#include "vehicles/wheel.h"

namespace dh {
namespace {

TEST(CarAssets, EveryRaceCarCarriesWhatTheRaceReads) {
    World world;
    AssetCatalog catalog;
    registerCarAssets(catalog);
    for (int n = 0; n < kCarCount; ++n)
        for (bool player : {false, true}) {
            const Template* t = catalog.model(player ? carPlayerRef(n) : carAiRef(n));
            ASSERT_NE(t, nullptr);
            // Placed away from the origin and turned by 90 degrees, so a check that mixed up world
            // space and car space would show.
            GameObject* car = world.instantiate(*t, Vec3(10.0f, 0.0f, 0.0f), eulerToQuat(Vec3(0.0f, 90.0f, 0.0f)));
            SCOPED_TRACE(car->name());
            EXPECT_EQ(car->tag(), "Car");
            auto* state = car->getComponent<CarVariables>();
            ASSERT_NE(state, nullptr);
            // Disabled until the release; the race enables the right driver.
            EXPECT_FALSE(state->enabled());
            EXPECT_FALSE(car->getComponent<CarAI>()->enabled());
            EXPECT_FALSE(car->getComponent<CarController>()->enabled());
            EXPECT_EQ(state->player, player);
            // Player and AI versions of car n are held to the same figures.
            const CarDriving d = carDriving(n);
            EXPECT_EQ(state->maxVelocity, d.maxVelocity);
            EXPECT_EQ(state->AngVelocity, d.AngVelocity);
            EXPECT_EQ(car->getComponent<CarAI>()->motorForce, d.motorForce);
            // Every reference the car state and the race use is set.
            for (Transform* t2 : {state->cameraPoint, state->cameraTarget, state->rayOrigin1, state->rayOrigin2,
                                  state->missileSpawner, state->oilSpawner})
                ASSERT_NE(t2, nullptr);
            // The effects must exist yet start inactive, or a car would appear with its explosion
            // and turbo showing.
            for (GameObject* fx : {state->explosion, state->turbo1, state->turbo2, state->stuned}) {
                ASSERT_NE(fx, nullptr);
                EXPECT_FALSE(fx->activeSelf());
            }
            ASSERT_NE(state->wheels, nullptr);
            EXPECT_EQ(state->wheels->getComponentsInChildren<wheel>().size(), 4u);
            // Each wheel must point at the state of this very instance, not at that of the
            // template or another car.
            for (wheel* w : state->wheels->getComponentsInChildren<wheel>()) EXPECT_EQ(w->carVar, state);
            ASSERT_EQ(state->bodyRenderers.size(), 1u);
            EXPECT_TRUE(state->materialNormal && state->materialBlack && state->name);
            // The hit box names its car; missiles fly along the spawner's own x: the car's forward.
            GameObject* hit = car->findChild("hitbox");
            ASSERT_NE(hit, nullptr);
            EXPECT_EQ(hit->tag(), "shot");
            EXPECT_EQ(hit->getComponent<objetive>()->carVar, state);
            // Both are directions in world space, so a distance near 0 means they point the same
            // way, sign included; opposite directions would be 2 apart.
            EXPECT_NEAR(glm::distance(state->missileSpawner->right(), car->transform().forward()), 0.0f, 1e-5f);
            // The camera sits behind and above; the front ray origin ahead of the centre and inside
            // the hit box, so the car's own rays never see it; the floor probe within its 0.4 m of
            // the ground.
            const Vec3 cam = car->transform().inverseTransformPoint(state->cameraPoint->position());
            // In the car's own space z runs forward and y up, so a negative z is behind the car.
            EXPECT_LT(cam.z, 0.0f);
            EXPECT_GT(cam.y, 1.0f);
            const Vec3 ray = hit->transform().inverseTransformPoint(state->rayOrigin1->position());
            // Half the size on each axis: with the box centred on the hitbox object, a point is
            // inside when its x, y and z are each smaller in magnitude than these.
            const Vec3 half = hit->getComponent<BoxCollider>()->size() / 2.0f;
            EXPECT_TRUE(glm::all(glm::lessThan(glm::abs(ray), half)));
            EXPECT_GT(car->transform().inverseTransformPoint(state->rayOrigin1->position()).z, 0.0f);
            EXPECT_LT(car->transform().inverseTransformPoint(state->rayOrigin2->position()).y, CarVariables::kFloorRay);
            // The next car is placed at the same point, so this one is removed first.
            world.destroy(car);
            world.runFor(0.0);
        }
}

TEST(CarAssets, TheCarsSoundsComeFromTheGamesEffects) {
    World world;
    const SoundClips clips = synthesizeSoundClips(8000);
    CarAssetHooks hooks;
    // The hooks carry the clips into the template, so they must be filled before raceCarTemplate
    // is called.
    hooks.sounds = carSounds(clips);
    GameObject* car = world.instantiate(raceCarTemplate(5, true, hooks));
    auto* state = car->getComponent<CarVariables>();
    for (const AudioClipRef& clip : {state->motorSound, state->acelerateSound, state->fire1Sound, state->fire2Sound,
                                     state->fallSound, state->crashSound, state->explosionSound,
                                     car->getComponent<CarController>()->wheelsSound})
        EXPECT_TRUE(clip && clip->audible());
    // Clip references are shared pointers, so equality means the very clip that was synthesized,
    // not a copy with equal samples.
    EXPECT_EQ(state->motorSound, clips.engineLoop);
    EXPECT_EQ(state->explosionSound, clips.explosion);
}

TEST(CarAssets, DisplayModelsShowTheCarWithTheGarageCamera) {
    World world;
    AssetCatalog catalog;
    registerCarAssets(catalog);
    for (int n = 0; n < kCarCount; ++n) {
        GameObject* model = world.instantiate(*catalog.model(carModelRef(n)));
        auto* stats = model->getComponent<Stats>();
        ASSERT_NE(stats, nullptr);
        // The garage needs the camera's point and target as well as the name, so one missing
        // reference fails the model.
        EXPECT_TRUE(stats->point && stats->target && stats->name);
        EXPECT_EQ(model->getComponent<CarVariables>(), nullptr);  // only a picture of the car
        // A lower bound, so a design may have more parts without breaking the test.
        EXPECT_GE(model->getComponentsInChildren<MeshRenderer>().size(), 6u);
    }
}

}  // namespace
}  // namespace dh
