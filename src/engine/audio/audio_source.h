// Plays clips on its object: one main clip (play, stop, loop, volume) and any number of one-shots
// over it. Whether the main clip still plays follows the world clock, not the device, so headless
// runs and tests see the same isPlaying as a player would hear.
// Disabling the component or deactivating its object stops everything it plays.
#pragma once

#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/component.h"

namespace dh {

class AudioSource : public Component {
public:
    AudioClipRef clip;
    bool loop = false;
    bool playOnAwake = false;  // starts the main clip each time the source becomes enabled

    // 0..1 (clamped); changes the main clip while it plays and scales later one-shots.
    void setVolume(float volume);
    float volume() const { return volume_; }

    // Starts the main clip from the beginning (restarts it if it plays).
    void play();
    // Stops the main clip and every one-shot of this source.
    void stop();
    // Plays `oneShot` once at volume() * volumeScale over whatever plays; scale may exceed 1.
    void playOneShot(const AudioClipRef& oneShot, float volumeScale = 1.0f);
    // The main clip plays: looping, or not yet at its end.
    bool isPlaying() const;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    AudioBackend* backend() const;
    void stopVoice(AudioBackend::Voice& voice);
    void forgetEndedOneShots();

    struct OneShot {
        AudioBackend::Voice voice;
        double endTime;
    };
    float volume_ = 1.0f;
    AudioBackend::Voice main_ = 0;
    bool mainPlaying_ = false;
    bool mainLoops_ = false;
    double mainEnd_ = 0.0;
    std::vector<OneShot> oneShots_;
};

}  // namespace dh
