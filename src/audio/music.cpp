/*
 * Points one audio source at a quiet loop or a louder ending; until start() has found that source,
 * both calls return without effect.
 */
#include "audio/music.h"

#include "engine/audio/audio_source.h"
#include "engine/game_object.h"

namespace dh {

void Music::start() { audioSource = gameObject().getComponent<AudioSource>(); }

void Music::playMusic() {
    if (!audioSource) return;
    audioSource->clip = music;
    audioSource->loop = true;
    audioSource->setVolume(0.1f);
}

void Music::playMusicEnd() {
    if (!audioSource) return;
    audioSource->stop();
    audioSource->clip = musicEnd;
    audioSource->loop = false;
    audioSource->setVolume(0.5f);
    audioSource->play();
}

}  // namespace dh
