/*
 * Checks how the player's car turns drags and keys into a steering input, and that input into
 * wheel angle, pitch correction and tyre squeal. The first test calls steerInput on its own; the
 * others share a fixture with one car on a flat road. They write state such as oil, onFloor or
 * ramp straight into the car, call HandleSteering or GetInput by hand, and read back the wheels,
 * the transform or the audio source. Time passes only through runFor, which lets the squeal's hold
 * be tested on both sides of its limit.
 */
#include "vehicles/car_controller.h"

#include <gtest/gtest.h>

#include <vector>

#include "content/cars/car_assets.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/recording_audio_backend.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "vehicles/car_variables.h"

namespace dh {
namespace {

TEST(PlayerSteering, InputFromTheDragOfAFrame) {
    struct Case {
        Vec2 drag;
        float input;
    };
    // Twice the horizontal drag, clamped to -1..1: 0.2 gives 0.4, while -0.5 just reaches full
    // left. Vertical drag has no effect, as the 50 shows.
    const Case cases[] = {{{10.0f, 3.0f}, 1.0f}, {{0.2f, 0.0f}, 0.4f}, {{0.0f, 50.0f}, 0.0f},
                          {{-0.5f, 0.0f}, -1.0f}, {{-0.1f, 0.0f}, -0.2f}, {{-300.0f, 0.0f}, -1.0f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(CarController::steerInput(c.drag), c.input) << c.drag.x;
}

struct PlayerCar : testing::Test {
    // Declared before the world, so it is destroyed after it; the audio system is handed a pointer
    // to it.
    RecordingAudioBackend rec;
    World world{5};
    CarController* pc = nullptr;
    CarVariables* car = nullptr;
    void SetUp() override {
        world.addSystem<AudioSystem>(&rec);
        Physics::install(world);
        GameObject* ground = world.createObject("road");
        ground->setTag("road");
        // Both triangles are wound so that their right-hand normal points up, +y.
        ground->addComponent<MeshCollider>()->setMesh({{-50, 0, -50}, {50, 0, -50}, {50, 0, 50}, {-50, 0, 50}}, {0, 2, 1, 0, 3, 2});
        CarAssetHooks hooks;
        auto squeal = std::make_shared<AudioClip>();
        squeal->name = "squeal";
        squeal->samples.assign(4410, 0.1f);
        hooks.sounds.squeal = squeal;
        GameObject* o = world.instantiate(raceCarTemplate(3, true, hooks), Vec3(0.0f), Quat(1, 0, 0, 0));
        car = o->getComponent<CarVariables>();
        pc = o->getComponent<CarController>();
        pc->carVar = car;
        world.runFor(0.1);
    }
    bool squealing() const { return pc->audioSourceWheels->isPlaying(); }
};

TEST_F(PlayerCar, FullSteerFromTheDragAndNoneWithoutIt) {
    struct Case {
        float input, angle;
    };
    for (const Case& c : {Case{1.0f, car->AngVelocity}, Case{-1.0f, -car->AngVelocity}, Case{0.4f, 0.4f * car->AngVelocity},
                          Case{0.0f, 0.0f}}) {
        pc->horizontalInput = c.input;
        pc->HandleSteering();
        EXPECT_FLOAT_EQ(pc->currentSteerAngle, c.angle);
        EXPECT_FLOAT_EQ(pc->frontRightWheel->steerAngle, c.angle);
    }
    // Stunned: the wheels keep their last angle.
    pc->horizontalInput = 1.0f;
    // Leaves the wheels at full right, so the opposite input during the stun would show if it got
    // through.
    pc->HandleSteering();
    car->oil = true;
    pc->horizontalInput = -1.0f;
    pc->HandleSteering();
    EXPECT_FLOAT_EQ(pc->frontLeftWheel->steerAngle, car->AngVelocity);
}

TEST_F(PlayerCar, AirbornePitchIsLimitedEvenWhileStunned) {
    // All three pitches end at +10 degrees, even 340, which equals -10. Only the 200 case runs
    // stunned.
    for (float pitch : {340.0f, 30.0f, 200.0f}) {
        car->onFloor = false;
        car->oil = pitch == 200.0f;
        pc->transform().setEulerAngles(Vec3(pitch, 45.0f, 0.0f));
        pc->HandleSteering();
        EXPECT_NEAR(pc->transform().eulerAngles().x, 10.0f, 1e-3f) << pitch;
    }
    car->onFloor = true;
    car->oil = false;
    pc->transform().setEulerAngles(Vec3(340.0f, 45.0f, 0.0f));
    pc->HandleSteering();
    EXPECT_NEAR(pc->transform().eulerAngles().x, 340.0f, 1e-3f);  // on the ground nothing is limited
}

TEST_F(PlayerCar, SquealIsHeldHalfASecondAndNeverStartsOnARampOrRightAfterACrash) {
    car->onFloor = true;
    car->rigidBody->setAngularVelocity(Vec3(0.0f, pc->maxAngular + 0.5f, 0.0f));
    pc->HandleSteering();
    EXPECT_TRUE(squealing());
    EXPECT_EQ(pc->curving, 1);
    // The turn eases at once: the squeal still holds until 0.5 s.
    car->rigidBody->setAngularVelocity(Vec3(0.0f));
    world.runFor(0.4);
    pc->HandleSteering();
    EXPECT_TRUE(squealing());
    // 0.51 s in total, just past the hold. The state reaches 2 by time alone; the sound stops at
    // the next HandleSteering, which resets it to 0.
    world.runFor(0.11);
    EXPECT_EQ(pc->curving, 2);
    pc->HandleSteering();
    EXPECT_FALSE(squealing());
    EXPECT_EQ(pc->curving, 0);

    for (int blocker = 0; blocker < 2; ++blocker) {
        // One blocker at a time, with the spin above the threshold, so each must suppress the
        // squeal by itself.
        car->ramp = blocker == 0;
        car->crashO = blocker == 1;
        car->rigidBody->setAngularVelocity(Vec3(0.0f, -(pc->maxAngular + 0.5f), 0.0f));
        pc->HandleSteering();
        EXPECT_FALSE(squealing()) << blocker;
        pc->muteWheelsSound();
        // Longer than the 0.5 s hold, so no timing carries over into the second pass.
        world.runFor(0.6);
    }
}

TEST_F(PlayerCar, ArrowsAndADKeysSteerFullyWhileHeldOverTheDrag) {
    struct Case {
        std::vector<Key> held;
        float input;
    };
    // Opposite keys cancel out, even when one is an arrow and the other a letter.
    const Case cases[] = {{{Key::Left}, -1.0f}, {{Key::A}, -1.0f}, {{Key::Right}, 1.0f}, {{Key::D}, 1.0f},
                          {{Key::Left, Key::D}, 0.0f}, {{}, 0.0f}};
    for (const Case& c : cases) {
        for (Key k : c.held) world.input().keyDown(k);
        pc->GetInput();
        EXPECT_FLOAT_EQ(pc->horizontalInput, c.input) << c.held.size();
        for (Key k : c.held) world.input().keyUp(k);
    }
}

}  // namespace
}  // namespace dh
