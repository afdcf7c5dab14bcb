/*
 * Joins SDL's audio callback to the voice mixer, with the device's lock between them. SDL's audio
 * thread calls fill, which has the mixer write each buffer, while the game's calls reach the same
 * mixer through locked. A voice that ends during a callback keeps its clip in the mixer until the
 * next call through locked collects it.
 */
#include "engine/audio/sdl_audio_backend.h"

#include <SDL.h>

#include <type_traits>
#include <vector>

namespace dh {

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::open(std::string& error, int voices) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("audio start failed: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<SdlAudioBackend> b(new SdlAudioBackend(voices));
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = &SdlAudioBackend::fill;
    // The callback gets the backend's own address, so the object is made before the device and
    // stays on the heap, where moving the unique_ptr does not move it.
    want.userdata = b.get();
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts the mix to whatever the hardware takes.
    b->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (b->device_ == 0) {
        error = std::string("no sound device: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // SDL opens a device paused, so no callback runs before device_ is set.
    SDL_PauseAudioDevice(b->device_, 0);
    return b;
}

// The device closes before the members are destroyed, because fill uses mixer_ until then.
SdlAudioBackend::~SdlAudioBackend() {
    SDL_CloseAudioDevice(device_);  // the callback has returned for good once this does
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// SDL counts the buffer in bytes and the mixer in samples: 2048 bytes are 1024 samples.
void SdlAudioBackend::fill(void* self, Uint8* stream, int bytes) {
    static_cast<SdlAudioBackend*>(self)->mixer_.mix(reinterpret_cast<std::int16_t*>(stream),
                                                    static_cast<std::size_t>(bytes) / sizeof(std::int16_t));
}

template <typename Change>
auto SdlAudioBackend::locked(Change&& change) const {
    // Declared outside the lock and destroyed on return, after the unlock, so freeing a large clip
    // does not hold up the callback.
    std::vector<AudioClipRef> done;
    SDL_LockAudioDevice(device_);
    if constexpr (std::is_void_v<decltype(change())>) {
        change();
        done = mixer_.takeFinished();
        SDL_UnlockAudioDevice(device_);
    } else {
        auto result = change();
        done = mixer_.takeFinished();
        SDL_UnlockAudioDevice(device_);
        return result;
    }
}

AudioBackend::Voice SdlAudioBackend::play(const AudioClipRef& clip, float volume, bool loop) {
    return locked([&] { return mixer_.play(clip, volume, loop); });
}

void SdlAudioBackend::stop(Voice voice) {
    locked([&] { mixer_.stop(voice); });
}

void SdlAudioBackend::setVolume(Voice voice, float volume) {
    locked([&] { mixer_.setVolume(voice, volume); });
}

void SdlAudioBackend::setMasterVolume(float volume) {
    locked([&] { mixer_.setMasterVolume(volume); });
}

int SdlAudioBackend::playing() const {
    return locked([&] { return mixer_.playing(); });
}

}  // namespace dh
