#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/audio/sdl_mixer_audio_backend.h"

namespace dh {
namespace {

AudioClipRef clip(const std::string& name, double seconds, int rate = 22050) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->sampleRate = rate;
    c->samples.assign(static_cast<size_t>(seconds * rate), 0.25f);
    return c;
}

// The mixer channel a voice plays on: the only one playing, in these tests.
int playingChannel() {
    int found = -1;
    for (int ch = 0; ch < Mix_AllocateChannels(-1); ++ch)
        if (Mix_Playing(ch)) found = ch;
    return found;
}

struct Mixer : testing::Test {
    std::unique_ptr<SdlMixerAudioBackend> mixer;
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);  // a device that plays to nowhere
        std::string error;
        mixer = SdlMixerAudioBackend::open(error, 4);
        if (!mixer) GTEST_SKIP() << error;
    }
};

TEST_F(Mixer, VolumesMapOntoTheChannelWithHeadroomForLoudSounds) {
    struct Case {
        float volume, master;
        int channelVolume;
    };
    const AudioClipRef c = clip("tone", 30.0);
    for (const Case k : {Case{1.0f, 1.0f, MIX_MAX_VOLUME / 2}, Case{2.0f, 1.0f, MIX_MAX_VOLUME},
                         Case{3.0f, 1.0f, MIX_MAX_VOLUME}, Case{1.0f, 0.5f, MIX_MAX_VOLUME / 4}, Case{2.0f, 0.0f, 0}}) {
        mixer->setMasterVolume(k.master);
        const auto v = mixer->play(c, k.volume, true);
        ASSERT_NE(v, 0u);
        const int ch = playingChannel();
        ASSERT_GE(ch, 0);
        EXPECT_EQ(Mix_Volume(ch, -1), k.channelVolume) << k.volume << " at master " << k.master;
        mixer->stop(v);
        EXPECT_EQ(playingChannel(), -1);
    }
    mixer->setMasterVolume(1.0f);
    const auto v = mixer->play(c, 1.0f, true);
    mixer->setVolume(v, 0.5f);
    EXPECT_EQ(Mix_Volume(playingChannel(), -1), MIX_MAX_VOLUME / 4);
    mixer->setMasterVolume(0.5f);  // reaches voices already playing
    EXPECT_EQ(Mix_Volume(playingChannel(), -1), MIX_MAX_VOLUME / 8);
}

TEST_F(Mixer, AStaleVoiceNeverStopsTheSoundThatTookItsChannel) {
    const auto first = mixer->play(clip("first", 30.0), 1.0f, false);
    const int ch = playingChannel();
    mixer->stop(first);
    const auto second = mixer->play(clip("second", 30.0), 1.0f, false);
    ASSERT_NE(second, first);
    EXPECT_EQ(playingChannel(), ch);  // the same channel, reused
    mixer->stop(first);
    EXPECT_EQ(playingChannel(), ch);
    mixer->stop(second);
    EXPECT_EQ(playingChannel(), -1);
    EXPECT_EQ(mixer->play(clip("empty", 0.0), 1.0f, false), 0u);
    EXPECT_EQ(mixer->play(nullptr, 1.0f, false), 0u);
}

// Music kept as 16-bit samples at the device's rate plays from the clip's own memory, which the
// mixer holds while the clip may play and lets go once nothing else holds it.
TEST_F(Mixer, SixteenBitClipsAtTheDeviceRatePlayWhereTheyLie) {
    auto music = std::make_shared<AudioClip>();
    music->name = "tune";
    music->sampleRate = 44100;
    music->pcm.assign(44100, 1000);
    ASSERT_NE(mixer->play(music, 1.0f, true), 0u);
    const int ch = playingChannel();
    ASSERT_GE(ch, 0);
    EXPECT_EQ(Mix_GetChunk(ch)->abuf, reinterpret_cast<const Uint8*>(music->pcm.data()));
    const std::weak_ptr<const AudioClip> held = music;
    music.reset();
    EXPECT_FALSE(held.expired()) << "it still plays";
    mixer->play(clip("next", 0.5), 1.0f, false);  // the mixer looks for clips it is done with
    EXPECT_TRUE(held.expired());
}

}  // namespace
}  // namespace dh
