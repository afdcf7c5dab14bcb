// A bare race for the car tests: sections (gate + respawn points on one object), cars with their
// state and wheels/effects objects, all on the virtual clock. No physics: positions move only
// when a test moves them.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/recording_audio_backend.h"
#include "engine/world.h"
#include "vehicles/car_variables.h"
#include "vehicles/change_point.h"
#include "vehicles/check_point.h"

namespace dh::test {

struct Section {
    GameObject* object = nullptr;
    changePoint* gate = nullptr;
    checkPoint* spawns = nullptr;
};

inline AudioClipRef testClip(const std::string& name) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->samples.assign(4410, 0.1f);  // 0.1 s
    return c;
}

struct RaceTrack {
    RecordingAudioBackend sound;  // outlives the world's audio system
    World world{7};
    AudioSystem* audio = world.addSystem<AudioSystem>(&sound);

    // A section gate at z with `lanes` lane waypoints and three respawn points (x = -2, 0, 2).
    Section addSection(float z, int lanes = 3) {
        Section s;
        s.object = world.createObject("section" + std::to_string(sections.size()));
        s.object->transform().setPosition(Vec3(0.0f, 0.0f, z));
        s.gate = s.object->addComponent<changePoint>();
        s.spawns = s.object->addComponent<checkPoint>();
        for (int i = 0; i < lanes; ++i) {
            GameObject* lane = world.createObject("lane", s.object);
            lane->transform().setPosition(Vec3(-3.0f + 3.0f * static_cast<float>(i), 0.0f, z + 10.0f));
            s.gate->points.push_back(&lane->transform());
        }
        for (int i = 0; i < 3; ++i) {
            GameObject* p = world.createObject("spawn", s.object);
            p->transform().setPosition(Vec3(-2.0f + 2.0f * static_cast<float>(i), 0.0f, z + 1.0f));
            p->transform().setEulerAngles(Vec3(0.0f, 10.0f * static_cast<float>(i), 0.0f));
            s.spawns->checkPoints[static_cast<std::size_t>(i)] = &p->transform();
        }
        sections.push_back(s);
        return s;
    }

    // A car in `section` at (x, 0, z), heading +z, with the given asset values.
    CarVariables* addCar(const Section& section, float x, float z, float maxVelocity = 9.0f, float angVelocity = 6.0f) {
        GameObject* body = world.createObject("car");
        body->setTag("Car");
        body->transform().setPosition(Vec3(x, 0.0f, z));
        auto* car = body->addComponent<CarVariables>();
        car->maxVelocity = maxVelocity;
        car->AngVelocity = angVelocity;
        car->level = 1.0f;
        car->checkPoint = section.spawns;
        car->target = section.gate->points[0];
        car->wheels = world.createObject("wheels", body);
        car->explosion = world.createObject("explosion", body);
        car->explosion->setActive(false);
        car->turbo1 = world.createObject("turbo1", body);
        car->turbo2 = world.createObject("turbo2", body);
        car->stuned = world.createObject("stuned", body);
        car->stuned->setActive(false);
        car->audioSourceCar = body->addComponent<AudioSource>();
        car->audioSourceMotor = body->addComponent<AudioSource>();
        car->motorSound = testClip("motor");
        car->acelerateSound = testClip("boost");
        car->fire1Sound = testClip("turbo short");
        car->fire2Sound = testClip("turbo long");
        car->fallSound = testClip("landing");
        car->crashSound = testClip("crash");
        car->explosionSound = testClip("explosion");
        cars.push_back(car);
        return car;
    }

    // Clip names of the sounds started since the last call, with their volumes.
    std::vector<std::pair<std::string, float>> takeSounds() {
        std::vector<std::pair<std::string, float>> out;
        for (const auto& e : sound.plays()) out.emplace_back(e.clip, e.volume);
        sound.clear();
        return out;
    }

    // Lets awake/start run.
    void settle() { world.runFrames(1); }

    std::vector<Section> sections;
    std::vector<CarVariables*> cars;
};

}  // namespace dh::test
