#include "content/race_scene/race_scene.h"

#include <filesystem>

#include "content/cars/car_assets.h"
#include "content/music_objects.h"
#include "content/race_scene/podium.h"
#include "content/race_scene/race_ui.h"
#include "content/themes/scenery_theme.h"
#include "content/sound_clips.h"
#include "content/track_objects/track_objects.h"
#include "content/tracks/track_builder.h"
#include "content/tracks/track_reader.h"
#include "content/ui_builder.h"
#include "engine/audio/audio_source.h"
#include "engine/game_object.h"
#include "engine/navigation/navigation_system.h"
#include "engine/physics/physics_system.h"
#include "engine/render_model/camera.h"
#include "engine/render_model/light.h"
#include "engine/render_model/render_settings.h"
#include "engine/scene_manager.h"
#include "engine/world.h"
#include "race/admin_race.h"
#include "services/log.h"
#include "store/ads.h"
#include "track/sky_box.h"
#include "vehicles/camera3th.h"

namespace dh {

namespace {

struct Spot {
    Vec3 at;
    float heading;
};

// Where the podium stands: beside the finish line, on the ground, clear of every stretch of
// road, facing the track so the podium view looks away from it. Tried right and left of the line
// at growing distances; the last resort is beside the track's bounding box.
Spot podiumSpot(const TrackLayout& t) {
    const Vec3 right = t.finish.rotation() * kRight;
    const float clear = 0.5f * t.roadWidth + t.wallThickness + 12.0f;
    auto free = [&](const Vec3& p) {
        for (float s = t.sBegin; s < t.sEnd; s += 3.0f) {
            const Vec3 c = poseAt(t, s).position;
            if ((c.x - p.x) * (c.x - p.x) + (c.z - p.z) * (c.z - p.z) < clear * clear) return false;
        }
        return true;
    };
    for (float away : {26.0f, 40.0f, 60.0f})
        for (float side : {1.0f, -1.0f}) {
            Vec3 p = t.finish.position + side * away * right;
            p.y = t.bottomY;
            if (free(p)) return {p, wrapDegrees(t.finish.heading + side * 90.0f)};
        }
    return {{t.boundsMax.x + 40.0f, t.bottomY, 0.5f * (t.boundsMin.z + t.boundsMax.z)}, 0.0f};
}

}  // namespace

std::string raceSceneName(int track) { return "race" + std::to_string(track); }

std::vector<std::string> registerRaceScenes(World& world, const RaceSceneContent& content, const std::string& folder,
                                            std::optional<int> only) {
    std::vector<std::string> errors;
    for (int n = 0; n < kTrackCount; ++n) {
        if (only && n != *only) continue;
        const std::string path = trackFilePath(n, folder);
        std::error_code missing;
        if (!std::filesystem::exists(path, missing)) continue;
        auto file = std::make_shared<TrackFile>();
        TrackLayout check;
        std::string error;
        if (!readTrackFile(path, *file, error) || !layoutTrack(*file, check, error)) {
            log::error(error);
            errors.push_back(error);
            continue;
        }
        // Checked here, so a refused file is reported at start, but kept laid out only once raced:
        // a layout is about half a megabyte, and thirty of them were most of a headless run's memory.
        auto layout = std::make_shared<std::shared_ptr<const TrackLayout>>();
        world.scenes().registerScene(raceSceneName(n), [n, file, layout, content](World& w) {
            if (!*layout) {
                auto laid = std::make_shared<TrackLayout>();
                std::string unexpected;
                layoutTrack(*file, *laid, unexpected);  // the same file laid out without error before
                *layout = std::move(laid);
            }
            buildRaceScene(w, n, **layout, content);
        });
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
    // The zombies' mesh, baked from the road once the scene is built. They shuffle a unit at a
    // time, so half-metre cells serve and bake in a fraction of the time of fine ones.
    NavigationSystem& nav = NavigationSystem::install(w);
    nav.settings.cellSize = 0.5f;
    nav.settings.cellHeight = 0.25f;
    const Spot podium = podiumSpot(layout);
    const BuiltTrack built = buildTrack(w, layout, static_cast<unsigned>(track) + 1u, {podium.at});
    buildTrackObjects(w, built.root, layout, content.sounds);

    GameObject* sun = w.createObject("Sun");
    Light* light = sun->addComponent<Light>();
    const SkyPreset sky = themeSky(layout.theme, layout.sky);
    if (auto* settings = w.system<RenderSettings>())
        applySky(sky, *settings, light);
    else
        sun->transform().setEulerAngles(sky.sunEuler);
    auto* skies = w.createObject("SkyBox")->addComponent<SkyBox>();
    const auto variants = themeSkyVariants(layout.theme, layout.sky);
    skies->skybox1 = variants[0];
    skies->skybox2 = variants[1];
    skies->skybox3 = variants[2];
    skies->skybox4 = variants[3];
    skies->skybox5 = variants[4];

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
    race->music = buildRaceMusic(w, content.music.get());
    buildPodium(w, *race, podium.at, podium.heading);
    RaceUiTrack ui;
    ui.laps = layout.loop ? layout.laps : 0;
    ui.sections = static_cast<int>(layout.sections.size());
    ui.sounds = content.sounds.get();
    buildRaceUi(w, *race, ui);

    // The rewarded ad, watched from the score page for the race reward once more. Its button
    // shows while an ad is ready.
    auto* ads = w.createObject("Ads")->addComponent<Ads>();
    if (race->panelScore) {
        ads->buttonAd = uiButton(w, race->panelScore, "buttonAd", {410, -370}, {330, 100}, "Watch ad: x2",
                                 [ads] { ads->showAd(); });
        ads->buttonAd->setActive(false);
    }
}

}  // namespace dh
