// A round track for driving tests: a flat road ground, a ring of section gates (triggers on the
// layer rays ignore) with lane waypoints and respawn points, and the grid of the race set-up.
// The road runs clockwise seen from above (right turns: headings grow), centre line radius R.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/cars/car_assets.h"
#include "engine/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics.h"
#include "engine/world.h"
#include "vehicles/car_ai.h"
#include "vehicles/car_controller.h"
#include "vehicles/car_variables.h"
#include "vehicles/change_point.h"
#include "vehicles/check_point.h"

namespace dh::test {

struct RingTrack {
    World world;
    float radius;
    int sections;
    std::vector<changePoint*> gates;
    std::vector<CarVariables*> cars;

    // Point of the centre line at angle phi (degrees, 0 at the start), offset `side` metres to
    // the right of the driving direction, and the heading there.
    Vec3 at(float phi, float side = 0.0f) const {
        const float a = glm::radians(phi);
        const float r = radius - side;  // the centre is to the right
        return Vec3(radius - r * std::cos(a) - radius, 0.0f, r * std::sin(a));
    }
    static float headingAt(float phi) { return std::fmod(std::fmod(phi, 360.0f) + 360.0f, 360.0f); }

    explicit RingTrack(float r = 40.0f, int n = 12, std::uint64_t seed = 1) : world(seed), radius(r), sections(n) {
        Physics::install(world);
        GameObject* ground = world.createObject("road");
        ground->setTag("road");
        const float h = radius * 3.0f;
        ground->addComponent<MeshCollider>()->setMesh({{-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}}, {0, 2, 1, 0, 3, 2});
        GameObject* below = world.createObject("below");
        below->setTag("bottom");
        below->transform().setPosition(Vec3(0.0f, -3.0f, 0.0f));
        below->addComponent<BoxCollider>()->setSize(Vec3(40.0f * h, 1.0f, 40.0f * h));
        // Walls along both road edges, 1 m high, in short straight pieces.
        const int pieces = 72;
        for (float side : {8.3f, -8.3f})
            for (int k = 0; k < pieces; ++k) {
                const float a = 360.0f * (static_cast<float>(k) + 0.5f) / pieces;
                const float wallRadius = radius - side;
                GameObject* wall = world.createObject("wall");
                wall->setTag("obstacle");
                wall->transform().setPosition(at(a, side) + Vec3(0.0f, 0.5f, 0.0f));
                wall->transform().setEulerAngles(Vec3(0.0f, headingAt(a), 0.0f));
                wall->addComponent<BoxCollider>()->setSize(Vec3(0.6f, 1.0f, 2.0f * 3.14159f * wallRadius / pieces + 0.3f));
            }
        const float step = 360.0f / static_cast<float>(n);
        for (int i = 0; i < n; ++i) {
            const float phi = step * static_cast<float>(i);
            GameObject* g = world.createObject("gate" + std::to_string(i));
            g->setLayer(2);
            g->transform().setPosition(at(phi) + Vec3(0.0f, 1.5f, 0.0f));
            g->transform().setEulerAngles(Vec3(0.0f, headingAt(phi), 0.0f));
            auto* box = g->addComponent<BoxCollider>();
            box->setSize(Vec3(16.0f, 3.0f, 0.5f));
            box->setTrigger(true);
            auto* gate = g->addComponent<changePoint>();
            auto* spawns = g->addComponent<checkPoint>();
            gate->curve = true;
            gate->typeCurve = 1.0f;
            gate->rayLength = 15.0f;
            gate->timeMax = 20;
            gate->bonusMax = 10.0f;
            gate->timerPower = 20.0f;
            // Corridor: the section's headings widened by 25 degrees, kept off the 0/360 seam.
            gate->angleMin = std::max(0.0f, phi - 25.0f);
            gate->angleMax = std::min(359.9f, phi + step + 25.0f);
            // Lanes 8 m past the section's exit, inner first.
            const float next = phi + step + glm::degrees(8.0f / radius);
            for (float side : {4.0f, 0.0f, -4.0f}) {
                GameObject* lane = world.createObject("lane", g);
                lane->transform().setPosition(at(next, side));
                gate->points.push_back(&lane->transform());
            }
            const float spawn = phi + glm::degrees(4.0f / radius);
            for (int k = 0; k < 3; ++k) {
                GameObject* p = world.createObject("respawn", g);
                p->transform().setPosition(at(spawn, -4.0f + 4.0f * static_cast<float>(k)) + Vec3(0.0f, 0.5f, 0.0f));
                p->transform().setEulerAngles(Vec3(0.0f, headingAt(spawn), 0.0f));
                spawns->checkPoints[static_cast<std::size_t>(k)] = &p->transform();
            }
            gates.push_back(gate);
        }
        // First waypoint of each grid column, 8 m past the start line.
        for (int column = 0; column < 4; ++column) {
            GameObject* p = world.createObject("first" + std::to_string(column));
            p->transform().setPosition(at(glm::degrees(8.0f / radius), -6.0f + 4.0f * static_cast<float>(column)));
            firstWaypoints.push_back(&p->transform());
        }
    }
    std::vector<Transform*> firstWaypoints;

    // A car of catalogue number `number` at grid slot `slot` (two rows of four behind the start
    // gate), with the race set-up's values; released with release().
    CarVariables* addCar(int number, int slot, bool player = false, float level = 1.0f) {
        const float side = -6.0f + 4.0f * static_cast<float>(slot % 4);
        const float back = slot < 4 ? 6.0f : 13.0f;
        const float phi = -glm::degrees(back / radius);
        GameObject* o = world.instantiate(raceCarTemplate(number, player), at(phi, side) + Vec3(0.0f, 0.5f, 0.0f),
                                          eulerToQuat(Vec3(0.0f, headingAt(phi), 0.0f)));
        auto* car = o->getComponent<CarVariables>();
        car->error *= 0.6f;
        car->checkPoint = gates.back()->gameObject().getComponent<checkPoint>();
        car->target = firstWaypoints[static_cast<std::size_t>(slot % 4)];
        car->number = static_cast<std::int32_t>(cars.size());
        car->level = level;
        cars.push_back(car);
        return car;
    }

    // The race set-up's release: the car state, StartCar, then the car's driver.
    void release(bool autopilot = true) {
        for (CarVariables* car : cars) {
            car->setEnabled(true);
            car->StartCar();
            if (car->player && !autopilot)
                car->gameObject().getComponent<CarController>()->setEnabled(true);
            else
                car->gameObject().getComponent<CarAI>()->setEnabled(true);
        }
    }
};

}  // namespace dh::test
