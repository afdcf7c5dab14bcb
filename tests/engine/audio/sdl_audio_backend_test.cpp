/*
 * Opens the SDL backend on SDL's dummy driver and follows one looping voice from play to stop,
 * checking that the backend's hold on the clip ends with it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/audio/sdl_audio_backend.h"

namespace dh {
namespace {

TEST(SdlAudioBackend, PlaysStopsAndLetsGoOfClipsOnADevice) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);  // a device that plays to nowhere
    std::string error;
    const auto device = SdlAudioBackend::open(error, 2);
    if (!device) GTEST_SKIP() << error;
    auto tone = std::make_shared<AudioClip>();
    tone->sampleRate = 22050;
    tone->samples.assign(22050 * 30, 0.25f);
    // Watches the clip without owning it, so it expires once the backend's reference is the last
    // to go.
    const std::weak_ptr<const AudioClip> held = tone;
    const auto voice = device->play(tone, 1.0f, true);
    tone.reset();
    ASSERT_NE(voice, 0u);
    EXPECT_EQ(device->playing(), 1);
    device->stop(voice);
    EXPECT_EQ(device->playing(), 0);
    EXPECT_TRUE(held.expired()) << "let go once stopped";
    EXPECT_EQ(device->play(nullptr, 1.0f, false), 0u);
}

}  // namespace
}  // namespace dh
