// The race's calls into its music: the soundtrack at the release, the finish theme at the line,
// and the sound setting on the listener.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "audio/music_game.h"
#include "content/music_clips.h"
#include "content/music_objects.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/recording_audio_backend.h"
#include "support/race_world.h"

namespace dh {
namespace {

using testing::RaceWorld;

// The length follows from the sample count: at 100 samples a second, 6 s is 600 samples, which
// keeps the clips small.
AudioClipRef clip(const std::string& name, double seconds) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->sampleRate = 100;
    c->samples.assign(static_cast<std::size_t>(seconds * 100), 0.1f);
    return c;
}

struct RaceMusicCalls : ::testing::Test {
    RecordingAudioBackend rec;  // outlives the world's sources
    RaceWorld r;
    MusicClips clips;
    musicGame* music = nullptr;
    // The audio system is added before the race opens, and the music is attached after it, once
    // r.race exists. Clip names begin with their group, so a test can tell from the prefix what is
    // playing.
    void open() {
        r.world.addSystem<AudioSystem>(&rec);
        clips.preRace = {clip("pre0", 30), clip("pre1", 30)};
        clips.raceBase = {clip("baseA0", 6), clip("baseA1", 6), clip("baseB0", 6), clip("baseB1", 6)};
        clips.raceLayers = {clip("layerA0", 6), clip("layerA1", 6), clip("layerB0", 6), clip("layerB1", 6)};
        clips.finish = clip("end", 3);
        r.open();
        music = buildRaceMusic(r.world, &clips);
        r.race->music = music;
    }
};

TEST_F(RaceMusicCalls, TheReleaseStartsTheSoundtrackAndTheLineTheFinishTheme) {
    open();
    r.world.runFrames(1);
    EXPECT_EQ(music->music1->clip->name.substr(0, 3), "pre");
    r.startRace();
    EXPECT_TRUE(music->plaing);
    EXPECT_EQ(music->music1->clip->name.substr(0, 4), "base");
    // Seven seconds outlast a 6 s clip, so the finish theme has to cut in after the soundtrack has
    // moved past its first clip.
    r.world.runFor(7.0);
    r.race->player->position = static_cast<float>(r.race->positions);
    r.cross(r.race->player);
    r.world.runFrames(1);
    EXPECT_FALSE(music->plaing);
    EXPECT_EQ(rec.plays().back().clip, "end");
    EXPECT_FALSE(music->music2->isPlaying());
}

// The sources keep playing and only the listener's volume is 0, so the music's own state runs on
// as with sound. The setting is stored before open() for the race to pick up.
TEST_F(RaceMusicCalls, SoundOffMutesTheListenerForTheWholeRace) {
    r.settings.setInt("sound", 0);
    open();
    r.startRace();
    EXPECT_TRUE(music->music1->isPlaying());
    EXPECT_FLOAT_EQ(rec.masterVolume(), 0.0f);
}

}  // namespace
}  // namespace dh
