#include "audio/music_game.h"

#include "engine/audio/audio_source.h"
#include "engine/world.h"

namespace dh {

namespace {

void put(AudioSource* source, const AudioClipRef& clip, bool loop = false) {
    if (!source) return;
    source->clip = clip;
    source->loop = loop;
    source->play();
}

double lengthOf(const AudioClipRef& clip) { return clip ? clip->length() : 0.0; }

}  // namespace

void musicGame::awake() {
    bindCall("PlayMusicInit", [this] { PlayMusicInit(); });
    bindCall("nextSong", [this] { nextSong(); });
}

void musicGame::start() {
    plaing = false;
    volume = 0.2f;
    PlayMusicInit();
}

void musicGame::PlayMusicInit() {
    if (plaing) return;
    random1 = world().random().range(0, 1);
    const AudioClipRef& theme = songs0[static_cast<std::size_t>(random1)];
    if (music1) music1->setVolume(0.8f);
    put(music1, theme);
    // A clip without length would call back at once, forever.
    if (lengthOf(theme) > 0.0) invoke("PlayMusicInit", lengthOf(theme));
}

void musicGame::PlayMusic() {
    if (music1) music1->stop();
    // The pre-race chain may still have a call pending; with the soundtrack on it would only
    // return, but after the finish it would start a pre-race theme again.
    cancelInvoke("PlayMusicInit");
    plaing = true;
    if (music1) music1->setVolume(0.2f);
    if (music2) music2->setVolume(0.2f);
    stopRoutine(fade_);
    fade_ = startRoutine(volumeE());

    Random& random = world().random();
    random1 = random.range(0, 3);
    put(music1, songs1[static_cast<std::size_t>(random1)]);
    if (random.range(0, 1) == 0)
        playLayer(2 * group(random1) + random.range(0, 1));
    else
        playLayer(kNoLayer);
    previous = random1;
    if (baseLength() > 0.0) invoke("nextSong", baseLength());
}

Routine musicGame::volumeE() {
    while (volume <= 0.6f) {
        volume += 0.01f;
        if (music1) music1->setVolume(volume);
        if (music2) music2->setVolume(volume);
        co_await wait(0.2);
    }
}

void musicGame::nextSong() {
    if (!plaing) return;
    Random& random = world().random();
    random1 = random.range(0, 3);
    put(music1, songs1[static_cast<std::size_t>(random1)]);
    const int now = group(random1);
    if (now == group(previous)) {
        // Same group: either of its layers, or none, with equal chance.
        const int draw = random.range(0, 2);
        playLayer(draw < 2 ? 2 * now + draw : kNoLayer);
    } else if (random2 == kNoLayer) {
        playLayer(2 * now + random.range(0, 1));
    } else {
        playLayer(kNoLayer);
    }
    previous = random1;
    if (baseLength() > 0.0) invoke("nextSong", baseLength());
}

void musicGame::playMusicEnd() {
    plaing = false;
    stopRoutine(fade_);  // a fade still under way would turn the finish theme up
    if (music1) music1->stop();
    if (music2) music2->stop();
    if (!music1) return;
    music1->setVolume(0.4f);
    put(music1, musicEnd);
}

void musicGame::playLayer(int layer) {
    random2 = layer;
    if (layer == kNoLayer) {
        if (music2) music2->stop();
        return;
    }
    put(music2, songs2[static_cast<std::size_t>(layer)]);
}

double musicGame::baseLength() const { return music1 ? lengthOf(music1->clip) : 0.0; }

}  // namespace dh
