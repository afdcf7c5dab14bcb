/*
 * Builds a plain menu scene in code: sun, camera, and a canvas with a panel of profile texts and
 * track buttons. The profile is read while the scene is built, so the texts and the list of tracks
 * stay as they were until it is built again. A button writes its choice into the shared Data
 * before it asks for the race scene.
 */
#include "content/race_scene/race_lobby.h"

#include <algorithm>
#include <string>

#include "content/race_scene/race_run.h"
#include "content/skies.h"
#include "content/sound_clips.h"
#include "content/ui_builder.h"
#include "engine/audio/audio_source.h"
#include "engine/game_object.h"
#include "engine/render_model/camera.h"
#include "engine/render_model/light.h"
#include "engine/render_model/render_settings.h"
#include "engine/scene_manager.h"
#include "engine/ui/canvas.h"
#include "engine/world.h"
#include "profile/data.h"

namespace dh {
namespace {

constexpr const char* kMenuScene = "Menu";

void buildLobby(World& w, const RaceSceneContent& content) {
    GameObject* sun = w.createObject("Sun");
    Light* light = sun->addComponent<Light>();
    if (auto* settings = w.system<RenderSettings>()) applySky(skyPreset(SkyKind::ClearDay), *settings, light);
    w.createObject("Main Camera")->addComponent<Camera>();

    GameObject* canvas = w.createObject("Canvas");
    canvas->addComponent<Canvas>();
    AudioSource* click = canvas->addComponent<AudioSource>();
    GameObject* panel = uiPanel(w, canvas, "panelLobby", {960, 540}, {900, 760});
    uiText(w, panel, "title", {0, 300}, {800, 110}, "Dead Heat", 84, ui_style::kAccent);
    uiText(w, panel, "season", {0, 200}, {800, 60}, "Season " + std::to_string(Data::season), 44);
    uiText(w, panel, "moneyText", {0, 130}, {800, 60}, "Coins " + std::to_string(Data::money), 44);

    // One button per track of this season that has a scene, in track order.
    std::vector<int> tracks;
    // A track listed twice gets one button and one without a scene gets none: with scenes for 2
    // and 5, the list 5, 2, 5, 9 gives 2, 5.
    for (int t : Data::seasonTracks)
        if (w.scenes().hasScene(raceSceneName(t)) && std::find(tracks.begin(), tracks.end(), t) == tracks.end())
            tracks.push_back(t);
    std::sort(tracks.begin(), tracks.end());
    float y = 20.0f;
    for (int t : tracks) {
        // A raw pointer for the button's lambda: the clips stay alive through the copy of
        // `content` that registerRaceLobby() captures.
        const SoundClips* sounds = content.sounds.get();
        uiButton(w, panel, "race" + std::to_string(t), {0, y}, {520, 100}, "Race track " + std::to_string(t),
                 [&w, t, click, sounds] {
                     if (w.scenes().loading()) return;  // a second tap while the race loads
                     if (sounds) click->playOneShot(sounds->click, 1.0f);
                     Data::level = levelOfTrack(t);
                     Data::bonus = false;
                     w.scenes().loadSceneAsync(raceSceneName(t));
                 });
        // Buttons are 100 high, so 30 is left between them: they sit at 20, -110, -240.
        y -= 130.0f;
    }
    if (tracks.empty()) uiText(w, panel, "noTracks", {0, 0}, {800, 60}, "No track of this season is built", 40);
}

}  // namespace

void registerRaceLobby(World& world, const RaceSceneContent& content) {
    if (world.scenes().hasScene(kMenuScene)) return;
    world.scenes().registerScene(kMenuScene, [content](World& w) { buildLobby(w, content); });
}

}  // namespace dh
