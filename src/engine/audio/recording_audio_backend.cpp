/*
 * Logs requests in order and keeps a list of live voices, so what was asked of the sound can be
 * read back. play adds to both, stop takes the voice off the list and setVolume edits it there. A
 * request for a voice not on the list leaves no event, while a master volume is logged each time.
 */
#include "engine/audio/recording_audio_backend.h"

#include <algorithm>

namespace dh {

AudioBackend::Voice RecordingAudioBackend::play(const AudioClipRef& clip, float volume, bool loop) {
    if (!clip || !clip->audible()) return 0;
    const Voice v = next_++;
    events_.push_back(Event{Kind::Play, v, clip->name, volume, loop});
    voices_.push_back(VoiceState{v, clip, volume, loop});
    return v;
}

void RecordingAudioBackend::stop(Voice voice) {
    auto it = std::find_if(voices_.begin(), voices_.end(), [&](const VoiceState& s) { return s.voice == voice; });
    if (it == voices_.end()) return;
    voices_.erase(it);
    events_.push_back(Event{Kind::Stop, voice});
}

void RecordingAudioBackend::setVolume(Voice voice, float volume) {
    for (auto& s : voices_)
        if (s.voice == voice) {
            s.volume = volume;
            events_.push_back(Event{Kind::Volume, voice, s.clip->name, volume});
        }
}

void RecordingAudioBackend::setMasterVolume(float volume) {
    master_ = volume;
    events_.push_back(Event{Kind::Master, 0, {}, volume});
}

std::vector<RecordingAudioBackend::Event> RecordingAudioBackend::plays() const {
    std::vector<Event> out;
    for (const auto& e : events_)
        if (e.kind == Kind::Play) out.push_back(e);
    return out;
}

// The pointer goes into voices_, so a later play or stop can leave it dangling: read it before the
// next request.
const RecordingAudioBackend::VoiceState* RecordingAudioBackend::voice(Voice v) const {
    for (const auto& s : voices_)
        if (s.voice == v) return &s;
    return nullptr;
}

}  // namespace dh
