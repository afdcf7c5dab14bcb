#include "content/race_scene/race_scene.h"

#include <filesystem>

#include "content/cars/car_assets.h"
#include "content/race_scene/podium.h"
#include "content/race_scene/race_ui.h"
#include "content/skies.h"
#include "content/sound_clips.h"
#include "content/tracks/track_builder.h"
#include "content/tracks/track_reader.h"
#include "engine/audio/audio_source.h"
#include "engine/game_object.h"
#include "engine/physics/physics_system.h"
#include "engine/render_model/camera.h"
#include "engine/render_model/light.h"
#include "engine/render_model/render_settings.h"
#include "engine/scene_manager.h"
#include "engine/world.h"
#include "race/admin_race.h"
#include "services/log.h"
#include "vehicles/camera3th.h"

namespace dh {

std::string raceSceneName(int track) { return "race" + std::to_string(track); }

std::vector<std::string> registerRaceScenes(World& world, const RaceSceneContent& content) {
    std::vector<std::string> errors;
    for (int n = 0; n < kTrackCount; ++n) {
        const std::string path = trackFilePath(n);
        if (!std::filesystem::exists(path)) continue;
        TrackFile file;
        auto layout = std::make_shared<TrackLayout>();
        std::string error;
        if (!readTrackFile(path, file, error) || !layoutTrack(file, *layout, error)) {
            log::error(error);
            errors.push_back(error);
            continue;
        }
        registerRaceScene(world, n, std::move(layout), content);
    }
    return errors;
}

void registerRaceScene(World& world, int track, std::shared_ptr<const TrackLayout> layout,
                       const RaceSceneContent& content) {
    world.scenes().registerScene(raceSceneName(track), [track, layout, content](World& w) {
        buildRaceScene(w, track, *layout, content);
    });
}

void buildRaceScene(World& w, int track, const TrackLayout& layout, const RaceSceneContent& content) {
    PhysicsSystem::install(w);
    const BuiltTrack built = buildTrack(w, layout, static_cast<unsigned>(track) + 1u);

    // The podium stands clear of the track, beside its bounding box.
    const Vec3 podiumAt{layout.boundsMax.x + 40.0f, layout.bottomY, 0.5f * (layout.boundsMin.z + layout.boundsMax.z)};

    GameObject* sun = w.createObject("Sun");
    Light* light = sun->addComponent<Light>();
    const SkyPreset sky = skyPreset(static_cast<SkyKind>(layout.sky % kSkyCount));
    if (auto* settings = w.system<RenderSettings>())
        applySky(sky, *settings, light);
    else
        sun->transform().setEulerAngles(sky.sunEuler);

    // The race camera starts behind the grid, looking down the road.
    GameObject* cameraObject = w.createObject("Main Camera");
    cameraObject->addComponent<Camera>()->fieldOfView = 60.0f;
    const TrackPoint start = layout.sections.at(1).gate;
    const Vec3 forward = start.rotation() * kForward;
    cameraObject->transform().setPosition(start.position - forward * 30.0f + Vec3(0.0f, 7.0f, 0.0f));
    cameraObject->transform().lookAt(start.position + forward * 10.0f);
    auto* follow = cameraObject->addComponent<Camera3th>();

    GameObject* controller = w.createObject("adminRace");
    controller->addComponent<AudioSource>();
    auto* race = controller->addComponent<adminRace>();
    race->positions = built.positions;
    race->timer = layout.timer;
    race->mainCamera = follow;
    race->checkPoint = built.startSection;
    race->points = built.firstWaypoints;
    race->starts = built.starts;
    for (int c = 0; c < kCarCount; ++c) {
        race->carsAI.push_back(carAiRef(c));
        race->carsPlayer.push_back(carPlayerRef(c));
        race->carsM.push_back(carModelRef(c));
    }
    for (int i = 0; i < kPodiumHeads; ++i) {
        race->headsM.push_back("head/m/" + std::to_string(i));
        race->headsF.push_back("head/f/" + std::to_string(i));
    }
    for (int i = 0; i < kPodiumBodies; ++i) {
        race->bodiesM.push_back("body/m/" + std::to_string(i));
        race->bodiesF.push_back("body/f/" + std::to_string(i));
    }
    if (content.sounds) {
        race->clicSound = content.sounds->click;
        race->tapSound = content.sounds->click;
    }
    buildPodium(w, *race, podiumAt, 0.0f);
    buildRaceUi(w, *race);
}

}  // namespace dh
