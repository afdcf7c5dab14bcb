/*
 * Assembles the music object of a scene: a parent with the controlling component and two children
 * with an audio source each, wired into the component's fields. The race and menu builders differ
 * in the component they add and the clips they copy into it.
 */
#include "content/music_objects.h"

#include "audio/music_game.h"
#include "audio/music_menu.h"
#include "content/music_clips.h"
#include "engine/audio/audio_source.h"
#include "engine/game_object.h"
#include "engine/world.h"

namespace dh {

namespace {

AudioSource* source(World& w, GameObject* parent, const char* name) {
    return w.createObject(name, parent)->addComponent<AudioSource>();
}

}  // namespace

musicGame* buildRaceMusic(World& w, const MusicClips* clips) {
    GameObject* o = w.createObject("music");
    auto* music = o->addComponent<musicGame>();
    music->music1 = source(w, o, "music1");
    music->music2 = source(w, o, "music2");
    // With null clips the song slots keep the component's own defaults; the sources are bound
    // either way.
    if (clips) {
        music->songs0 = clips->preRace;
        music->songs1 = clips->raceBase;
        music->songs2 = clips->raceLayers;
        music->musicEnd = clips->finish;
    }
    return music;
}

musicMenu* buildMenuMusic(World& w, const MusicClips* clips) {
    GameObject* o = w.createObject("music");
    auto* music = o->addComponent<musicMenu>();
    music->music1 = source(w, o, "music1");
    music->music2 = source(w, o, "music2");
    if (clips) music->songs = clips->menu;
    return music;
}

}  // namespace dh
