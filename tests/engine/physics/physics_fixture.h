// Small scene pieces for the physics tests: ground, boxes, a four-wheel test car, a call recorder.
#pragma once

#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/physics/wheel_collider.h"
#include "engine/world.h"

namespace dh::testing {

// Records every contact call as "enter NAME", "exit NAME" or "trigger NAME" (the other side).
struct ContactLog : Component {
    std::vector<std::string> calls;
    std::vector<Collision> collisions;
    void onCollisionEnter(const Collision& c) override {
        calls.push_back("enter " + c.gameObject->name());
        collisions.push_back(c);
    }
    void onCollisionExit(const Collision& c) override { calls.push_back("exit " + c.gameObject->name()); }
    void onTriggerEnter(Collider& c) override { calls.push_back("trigger " + c.gameObject().name()); }
};

inline GameObject* box(World& w, const std::string& name, const Vec3& position, const Vec3& size,
                       bool trigger = false, GameObject* parent = nullptr) {
    GameObject* o = w.createObject(name, parent);
    o->transform().setPosition(position);
    auto* c = o->addComponent<BoxCollider>();
    c->setSize(size);
    c->setTrigger(trigger);
    return o;
}

// A flat square of two triangles at height 0, `half` units each way.
inline GameObject* meshGround(World& w, float half) {
    GameObject* o = w.createObject("ground");
    o->setTag("road");
    o->addComponent<MeshCollider>()->setMesh({{-half, 0, -half}, {half, 0, -half}, {half, 0, half}, {-half, 0, half}},
                                             {0, 2, 1, 0, 3, 2});
    return o;
}

struct TestCar {
    GameObject* root = nullptr;
    Rigidbody* body = nullptr;
    WheelCollider* wheels[4] = {};  // front left, front right, rear left, rear right
    void drive(float torque, float steer) {
        for (int i = 0; i < 2; ++i) {
            wheels[i]->motorTorque = torque;
            wheels[i]->steerAngle = steer;
        }
    }
};

// 800 kg, 1.6 x 0.6 x 3.6 hull whose bottom is at the object's origin + 0.3.
inline TestCar testCar(World& w, const Vec3& position, float heading = 0.0f) {
    TestCar car;
    car.root = w.createObject("car");
    car.root->setTag("Car");
    car.root->transform().setPosition(position);
    car.root->transform().setEulerAngles({0, heading, 0});
    car.body = car.root->addComponent<Rigidbody>();
    car.body->setMass(800.0f);
    auto* hull = car.root->addComponent<BoxCollider>();
    hull->setSize({1.6f, 0.6f, 3.6f});
    hull->setCenter({0, 0.6f, 0});
    const Vec3 mounts[4] = {{-0.8f, 0.5f, 1.3f}, {0.8f, 0.5f, 1.3f}, {-0.8f, 0.5f, -1.3f}, {0.8f, 0.5f, -1.3f}};
    for (int i = 0; i < 4; ++i) {
        GameObject* wo = w.createObject("wheel" + std::to_string(i), car.root);
        wo->transform().setLocalPosition(mounts[i]);
        car.wheels[i] = wo->addComponent<WheelCollider>();
        car.wheels[i]->radius = 0.35f;
        car.wheels[i]->suspensionRestLength = 0.3f;
    }
    return car;
}

}  // namespace dh::testing
