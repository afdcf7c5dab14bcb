/*
 * Plays clips through an AudioSource in a World and checks what reaches the RecordingAudioBackend
 * that the AudioSystem was given instead of a device. A test sets up the source, calls it, and
 * then reads plays(), the requests the backend received, or voices(), those still sounding. Time
 * moves when a test runs the world, so the end of a clip is reached without real waiting.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/recording_audio_backend.h"
#include "engine/game_object.h"
#include "engine/world.h"

namespace dh {
namespace {

AudioClipRef clip(const std::string& name, double seconds) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    // The sample count sets the length: seconds times the clip's default rate, cut to a whole
    // number.
    c->samples.assign(static_cast<size_t>(seconds * c->sampleRate), 0.1f);
    return c;
}

struct Sound : testing::Test {
    // Order matters here: rec is built before world and destroyed after it, because the audio
    // system is given its address, and the members below are made from those above.
    RecordingAudioBackend rec;
    World world;
    AudioSystem* audio = world.addSystem<AudioSystem>(&rec);
    GameObject* object = world.createObject("Speaker");
    AudioSource* source = object->addComponent<AudioSource>();
    AudioClipRef engine = clip("engine", 1.0);
    AudioClipRef click = clip("click", 0.1);
};

TEST_F(Sound, MainClipPlaysWithItsLoopAndVolumeAndFollowsTheClock) {
    source->clip = engine;
    source->setVolume(0.5f);
    source->play();
    ASSERT_EQ(rec.plays().size(), 1u);
    EXPECT_EQ(rec.plays()[0].clip, "engine");
    EXPECT_FLOAT_EQ(rec.plays()[0].volume, 0.5f);
    EXPECT_FALSE(rec.plays()[0].loop);
    world.runFor(0.5);
    EXPECT_TRUE(source->isPlaying());
    // 0.5 + 0.6 = 1.1 seconds, past the end of the 1.0 second clip.
    world.runFor(0.6);
    EXPECT_FALSE(source->isPlaying());

    source->loop = true;
    source->play();
    EXPECT_TRUE(rec.plays().back().loop);
    world.runFor(5);
    EXPECT_TRUE(source->isPlaying());
    source->setVolume(3.0f);  // clamped
    EXPECT_FLOAT_EQ(rec.voices().back().volume, 1.0f);
    source->stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(rec.voices().empty());
}

// A clip without samples (no sound device) reaches no backend but plays for its length.
TEST_F(Sound, AClipWithoutSamplesPlaysForItsLength) {
    auto silent = std::make_shared<AudioClip>();
    silent->name = "silent";
    silent->silentFrames = static_cast<size_t>(0.5 * silent->sampleRate);
    source->clip = silent;
    source->play();
    EXPECT_TRUE(rec.plays().empty());
    world.runFor(0.4);
    EXPECT_TRUE(source->isPlaying());
    world.runFor(0.2);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(Sound, OneShotsScaleBySourceVolumeAndStopWithTheObject) {
    struct Case {
        float sourceVolume, scale, heard;
    };
    // The volume heard is the source's times the scale. It may exceed 1, as 1.0 x 2.0 = 2.0 does,
    // but a negative product is heard as 0.
    for (Case c : {Case{1.0f, 2.0f, 2.0f}, Case{0.5f, 2.0f, 1.0f}, Case{0.8f, -1.0f, 0.0f}}) {
        rec.clear();
        source->setVolume(c.sourceVolume);
        source->playOneShot(click, c.scale);
        ASSERT_EQ(rec.plays().size(), 1u);
        EXPECT_EQ(rec.plays()[0].clip, "click");
        EXPECT_FLOAT_EQ(rec.plays()[0].volume, c.heard);
    }
    source->clip = engine;
    source->loop = true;
    source->play();
    object->setActive(false);
    EXPECT_TRUE(rec.voices().empty());
    EXPECT_FALSE(source->isPlaying());
    rec.clear();
    source->playOneShot(click);  // inactive objects make no sound
    EXPECT_TRUE(rec.plays().empty());
}

TEST_F(Sound, MasterVolumeIsClampedAndReachesTheBackend) {
    for (auto [given, kept] : {std::pair{0.3f, 0.3f}, std::pair{-1.0f, 0.0f}, std::pair{4.0f, 1.0f}}) {
        audio->setMasterVolume(given);
        EXPECT_FLOAT_EQ(audio->masterVolume(), kept);
        EXPECT_FLOAT_EQ(rec.masterVolume(), kept);
    }
}

TEST_F(Sound, PlayOnAwakeStartsEachTimeTheSourceIsEnabled) {
    GameObject* o = world.createObject("Loop");
    auto* s = o->addComponent<AudioSource>();
    s->clip = engine;
    s->loop = true;
    s->playOnAwake = true;
    // The component was added before its fields were set, so switching the object off and on
    // enables it again with playOnAwake in place.
    o->setActive(false);
    o->setActive(true);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(rec.voices().size(), 1u);
}

}  // namespace
}  // namespace dh
