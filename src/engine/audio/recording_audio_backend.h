// Test backend: remembers every request in order and which voices it still considers playing
// (until stopped; it keeps no time, so a finished one-shot stays listed).
#pragma once

#include <string>
#include <vector>

#include "engine/audio/audio_backend.h"

namespace dh {

class RecordingAudioBackend : public AudioBackend {
public:
    enum class Kind { Play, Stop, Volume, Master };
    struct Event {
        Kind kind;
        Voice voice = 0;
        std::string clip;  // Play only
        float volume = 0.0f;  // Play, Volume, Master
        bool loop = false;    // Play only
    };
    struct VoiceState {
        Voice voice;
        AudioClipRef clip;
        float volume;
        bool loop;
    };

    Voice play(const AudioClipRef& clip, float volume, bool loop) override;
    void stop(Voice voice) override;
    void setVolume(Voice voice, float volume) override;
    void setMasterVolume(float volume) override;

    const std::vector<Event>& events() const { return events_; }
    std::vector<Event> plays() const;  // the Play events only
    const std::vector<VoiceState>& voices() const { return voices_; }
    const VoiceState* voice(Voice v) const;
    float masterVolume() const { return master_; }
    void clear() { events_.clear(); }

private:
    std::vector<Event> events_;
    std::vector<VoiceState> voices_;
    Voice next_ = 1;
    float master_ = 1.0f;
};

}  // namespace dh
