/*
 * Plays clips on SDL_mixer channels, keeping one ready chunk per clip. play gets the chunk from
 * chunkFor, which reuses, wraps or converts the clip, then starts it on a free channel and records
 * a new voice serial there. Later calls find the channel through channelOf, and both volumes meet
 * in applyVolume. A chunk does not own its samples: they lie in the clips_ entry or in the clip
 * that entry holds, so a chunk must be freed before its entry goes.
 */
#include "engine/audio/sdl_mixer_audio_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace dh {

std::unique_ptr<SdlMixerAudioBackend> SdlMixerAudioBackend::open(std::string& error, int channels) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("audio start failed: ") + SDL_GetError();
        return nullptr;
    }
    // Mono, signed 16-bit: every clip is mono, and the music's samples are kept in this format, so
    // its chunks play them where they lie. SDL spreads mono over the speakers.
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 1, 1024) != 0) {
        error = std::string("no sound device: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // The object is made only once the mixer is open, so a failed open never runs the destructor's
    // closing calls.
    std::unique_ptr<SdlMixerAudioBackend> b(new SdlMixerAudioBackend());
    // The device may differ from the request, so chunkFor converts by the rate and channel count
    // read back here.
    Mix_QuerySpec(&b->rate_, &b->format_, &b->deviceChannels_);
    // Sized by the number of channels the mixer granted, so an index in channels_ is also the
    // mixer's channel number.
    b->channels_.resize(static_cast<size_t>(Mix_AllocateChannels(std::max(1, channels))));
    return b;
}

// Order matters: channels halt first so nothing reads the samples, chunks are freed while the
// mixer is still open, and the sample memory goes last with clips_.
SdlMixerAudioBackend::~SdlMixerAudioBackend() {
    Mix_HaltChannel(-1);
    for (auto& [key, c] : clips_) Mix_FreeChunk(c.chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlMixerAudioBackend::chunkFor(const AudioClipRef& clip) {
    auto it = clips_.find(clip.get());
    if (it != clips_.end()) {
        // The key is only an address, and a new clip can be allocated where a dead one lay. The
        // weak reference tells them apart: it locks to this clip or the entry is stale and is
        // rebuilt.
        if (it->second.source.lock() == clip) return it->second.chunk;
        Mix_FreeChunk(it->second.chunk);
        clips_.erase(it);
    }
    // Sweeping happens only when a clip has no usable entry, so replaying a known clip costs just
    // the lookup.
    sweepClips();
    Converted c;
    c.source = clip;
    if (!clip->pcm.empty() && clip->sampleRate == rate_ && deviceChannels_ == 1 && format_ == AUDIO_S16SYS) {
        // Already in the device's format: no copy. The mixer only reads a chunk's samples.
        c.playsInPlace = clip;
        c.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(const_cast<std::int16_t*>(clip->pcm.data())),
                                    static_cast<Uint32>(clip->pcm.size() * sizeof(std::int16_t)));
        if (!c.chunk) return nullptr;
        Mix_Chunk* chunk = c.chunk;
        clips_.emplace(clip.get(), std::move(c));
        return chunk;
    }
    // Linear resampling to the device rate, mono to every device channel, signed 16-bit.
    const double step = static_cast<double>(clip->sampleRate) / rate_;
    const std::size_t count = clip->frames();
    const auto frames = static_cast<size_t>(std::floor(static_cast<double>(count) / step));
    c.bytes.resize(frames * static_cast<size_t>(deviceChannels_) * sizeof(Sint16));
    auto* out = reinterpret_cast<Sint16*>(c.bytes.data());
    for (size_t f = 0; f < frames; ++f) {
        const double pos = static_cast<double>(f) * step;
        const auto i = static_cast<size_t>(pos);
        const double frac = pos - static_cast<double>(i);
        const float a = clip->at(i);
        const float b = i + 1 < count ? clip->at(i + 1) : a;
        const Sint16 s = pcm16(static_cast<float>(a + (b - a) * frac));
        for (int ch = 0; ch < deviceChannels_; ++ch)
            out[f * static_cast<size_t>(deviceChannels_) + static_cast<size_t>(ch)] = s;
    }
    c.chunk = Mix_QuickLoad_RAW(c.bytes.data(), static_cast<Uint32>(c.bytes.size()));
    if (!c.chunk) return nullptr;
    Mix_Chunk* chunk = c.chunk;
    // Moving the entry into the map keeps the vector's buffer where it is, so the chunk's pointer
    // into it stays valid.
    clips_.emplace(clip.get(), std::move(c));
    return chunk;
}

// Drops the entries of clips no longer in use. An entry played in place holds its clip, so its
// weak reference could never expire; a use count of 1 is the sign there instead.
void SdlMixerAudioBackend::sweepClips() {
    for (auto it = clips_.begin(); it != clips_.end();) {
        // A clip played in place is held here: it is done with once nothing else holds it.
        const Converted& c = it->second;
        if (c.playsInPlace ? c.playsInPlace.use_count() == 1 : c.source.expired()) {
            // Stop whatever still plays it before the samples go.
            for (int ch = 0; ch < static_cast<int>(channels_.size()); ++ch)
                if (Mix_GetChunk(ch) == it->second.chunk) Mix_HaltChannel(ch);
            Mix_FreeChunk(it->second.chunk);
            it = clips_.erase(it);
        } else {
            ++it;
        }
    }
}

AudioBackend::Voice SdlMixerAudioBackend::play(const AudioClipRef& clip, float volume, bool loop) {
    if (!clip || !clip->audible() || clip->sampleRate <= 0) return 0;
    Mix_Chunk* chunk = chunkFor(clip);
    if (!chunk) return 0;
    // The mixer picks the first free channel; -1 loops without end and 0 plays once.
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= static_cast<int>(channels_.size())) return 0;  // all channels busy
    // Overwriting the entry retires the voice that had this channel before: channelOf no longer
    // finds its serial.
    channels_[static_cast<size_t>(channel)] = Channel{next_++, volume};
    applyVolume(channel);
    return channels_[static_cast<size_t>(channel)].voice;
}

int SdlMixerAudioBackend::channelOf(Voice voice) const {
    for (size_t i = 0; i < channels_.size(); ++i)
        if (channels_[i].voice == voice && voice != 0) return static_cast<int>(i);
    return -1;
}

void SdlMixerAudioBackend::stop(Voice voice) {
    const int ch = channelOf(voice);
    if (ch < 0) return;
    // A sound that ended by itself keeps its voice here until the channel is reused, so there may
    // be nothing left to halt.
    if (Mix_Playing(ch)) Mix_HaltChannel(ch);
    channels_[static_cast<size_t>(ch)].voice = 0;
}

void SdlMixerAudioBackend::setVolume(Voice voice, float volume) {
    const int ch = channelOf(voice);
    if (ch < 0) return;
    channels_[static_cast<size_t>(ch)].volume = volume;
    applyVolume(ch);
}

void SdlMixerAudioBackend::setMasterVolume(float volume) {
    master_ = std::clamp(volume, 0.0f, 1.0f);
    // Only channels with a voice need the new level now; the others get it when play next uses
    // them.
    for (int ch = 0; ch < static_cast<int>(channels_.size()); ++ch)
        if (channels_[static_cast<size_t>(ch)].voice) applyVolume(ch);
}

void SdlMixerAudioBackend::applyVolume(int ch) {
    // With the master at 1, a voice volume of 1 gives 0.5, or 64 of the mixer's 128, and 2 gives
    // all 128. The clamp comes after the master is applied, so a volume of 4 at a master of 0.5 is
    // still full level.
    const float level = std::clamp(channels_[static_cast<size_t>(ch)].volume * master_ / kHeadroom, 0.0f, 1.0f);
    Mix_Volume(ch, static_cast<int>(std::lround(level * MIX_MAX_VOLUME)));
}

}  // namespace dh
