/*
 * Starts, stops and times an object's sounds, taking voices from the world's backend and end times
 * from the world's clock. play and playOneShot work out an end time from the clip's length even
 * when no backend gives a voice, so the state is the same with or without sound. Disabling and
 * destroying both go through stop, which leaves no voice behind.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/audio/audio_system.h"
#include "engine/world.h"

namespace dh {

AudioBackend* AudioSource::backend() const {
    auto* system = world().system<AudioSystem>();
    return system ? system->backend() : nullptr;
}

void AudioSource::setVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    if (main_ && isPlaying())
        if (auto* b = backend()) b->setVolume(main_, volume_);
}

void AudioSource::play() {
    // The old voice goes before the checks, so a play refused for an empty clip or an inactive
    // source still ends what was playing.
    stopVoice(main_);
    mainPlaying_ = false;
    if (!clip || clip->frames() == 0 || !isActiveAndEnabled()) return;
    mainPlaying_ = true;
    mainLoops_ = loop;
    mainEnd_ = world().now() + clip->length();
    if (auto* b = backend()) main_ = b->play(clip, volume_, loop);
}

void AudioSource::stop() {
    stopVoice(main_);
    mainPlaying_ = false;
    for (auto& s : oneShots_) stopVoice(s.voice);
    oneShots_.clear();
}

void AudioSource::playOneShot(const AudioClipRef& oneShot, float volumeScale) {
    if (!oneShot || oneShot->frames() == 0 || !isActiveAndEnabled()) return;
    // Ended one-shots are dropped as each new one starts, which keeps the list from growing over a
    // long run.
    forgetEndedOneShots();
    AudioBackend::Voice v = 0;
    if (auto* b = backend()) v = b->play(oneShot, volume_ * std::max(0.0f, volumeScale), false);
    oneShots_.push_back(OneShot{v, world().now() + oneShot->length()});
}

bool AudioSource::isPlaying() const {
    if (!mainPlaying_) return false;
    return mainLoops_ || world().now() < mainEnd_;
}

void AudioSource::onEnable() {
    if (playOnAwake && isActiveAndEnabled()) play();
}

void AudioSource::onDisable() { stop(); }

void AudioSource::onDestroy() { stop(); }

void AudioSource::stopVoice(AudioBackend::Voice& voice) {
    if (voice)
        if (auto* b = backend()) b->stop(voice);
    voice = 0;
}

void AudioSource::forgetEndedOneShots() {
    const double now = world().now();
    oneShots_.erase(
        std::remove_if(oneShots_.begin(), oneShots_.end(), [&](const OneShot& s) { return s.endTime <= now; }),
        oneShots_.end());
}

}  // namespace dh
