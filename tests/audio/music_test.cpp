/*
 * Drives the race soundtrack, the menu soundtrack and a single looping track against a recording
 * backend, so the tests can ask which clips were started, how loud and whether looped. The two
 * fixtures build a World with an AudioSystem over the recorder and a music component with two
 * child AudioSources. The tests then advance world time by clip lengths and read either the
 * recorder's log of starts or the state of the sources. Which clip is drawn is random, so the
 * checks go by name prefix and group letter instead of one exact clip.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "audio/music.h"
#include "audio/music_game.h"
#include "audio/music_menu.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/recording_audio_backend.h"
#include "engine/game_object.h"
#include "engine/world.h"

namespace dh {
namespace {

// A clip of `seconds` at a low rate: the recorder needs samples, the chain only the length.
AudioClipRef clip(const std::string& name, double seconds) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->sampleRate = 100;
    // The sample count carries the length: 3.0 s at 100 samples a second gives 300. The cast
    // truncates, which is exact for the whole seconds used here.
    c->samples.assign(static_cast<std::size_t>(seconds * 100), 0.1f);
    return c;
}

// Base and layer clips both last kBase, so a step of kBase leads from one change of the soundtrack
// to the next.
constexpr double kPre = 3.0, kBase = 4.0, kEnd = 2.0;

// The recorder is declared before the world and so is destroyed after it: the audio system was
// given its address.
struct RaceMusic : ::testing::Test {
    RecordingAudioBackend rec;
    World world{5};
    AudioSystem* audio = world.addSystem<AudioSystem>(&rec);
    musicGame* music = nullptr;

    void SetUp() override {
        GameObject* o = world.createObject("music");
        music = o->addComponent<musicGame>();
        music->music1 = world.createObject("music1", o)->addComponent<AudioSource>();
        music->music2 = world.createObject("music2", o)->addComponent<AudioSource>();
        music->songs0 = {clip("pre0", kPre), clip("pre1", kPre)};
        // Two clips of group A, then two of group B, in the same order as the layers below; the
        // letter before the last digit is what groupOf reads back.
        music->songs1 = {clip("baseA0", kBase), clip("baseA1", kBase), clip("baseB0", kBase), clip("baseB1", kBase)};
        music->songs2 = {clip("layerA0", kBase), clip("layerA1", kBase), clip("layerB0", kBase), clip("layerB1", kBase)};
        music->musicEnd = clip("end", kEnd);
        // Sources and clips must be set before this frame, because it already starts a pre-race
        // theme: the first test finds one play logged before it moves time.
        world.runFrames(1);
    }
    // The clip the recorder last started on `source`'s voice, or "" when it plays nothing.
    std::string playing(const AudioSource* source) const {
        if (!source->isPlaying()) return "";
        return source->clip ? source->clip->name : "";
    }
    // Counts the starts logged since the fixture was built. rfind(prefix, 0) matches at position 0
    // alone, so "base" counts baseA0 but would not count a name with "base" further in.
    int plays(const std::string& prefix) const {
        int n = 0;
        for (const auto& e : rec.plays())
            if (e.clip.rfind(prefix, 0) == 0) ++n;
        return n;
    }
};

TEST_F(RaceMusic, PreRaceThemesFollowEachOtherUntilTheStartAndNeverAfter) {
    ASSERT_EQ(rec.plays().size(), 1u);
    EXPECT_EQ(rec.plays()[0].clip.substr(0, 3), "pre");
    EXPECT_FLOAT_EQ(rec.plays()[0].volume, 0.8f);
    EXPECT_FALSE(rec.plays()[0].loop);
    world.runFor(kPre + 0.01);  // the first theme ended: a fresh draw starts
    EXPECT_EQ(plays("pre"), 2);
    EXPECT_TRUE(music->music1->isPlaying());

    world.runFor(1.0);
    music->PlayMusic();
    EXPECT_TRUE(music->plaing);
    EXPECT_EQ(playing(music->music1).substr(0, 4), "base");
    // Ten base lengths are 40 s, more than thirteen pre-race themes, so a pre-race chain left
    // running would add to the count of 2.
    world.runFor(10 * kBase);
    EXPECT_EQ(plays("pre"), 2);
}

TEST_F(RaceMusic, EachBaseTrackEndBringsANewOneWithALayerOfItsGroupOrNone) {
    music->PlayMusic();
    // Takes the last but one character: "baseB1" and "layerB0" both give "B".
    const auto groupOf = [](const std::string& name) { return name.substr(name.size() - 2, 1); };
    std::map<std::string, int> seen;  // which rule each change followed
    std::string base = playing(music->music1), layer = playing(music->music2);
    for (int change = 0; change < 120; ++change) {
        if (!layer.empty()) {
            EXPECT_EQ(groupOf(layer), groupOf(base)) << base << " with " << layer;
        }
        // kNoLayer in random2 and a silent second source have to agree at each step.
        EXPECT_EQ(music->random2 == musicGame::kNoLayer, layer.empty());
        world.runFor(kBase);  // exactly one base length on: the next clip has just started
        const std::string nextBase = playing(music->music1), nextLayer = playing(music->music2);
        ASSERT_EQ(nextBase.substr(0, 4), "base") << "the chain stopped at change " << change;
        // Sorts the change by what happened to the group. For example, baseA0 with no layer
        // followed by baseB1 must bring a layer, while baseA0 with layerA1 followed by baseB1 must
        // end it. A change within the group sets no rule here; the next pass still checks that a
        // layer playing matches its base.
        if (groupOf(nextBase) == groupOf(base)) {
            ++seen["same group"];
        } else if (layer.empty()) {
            EXPECT_FALSE(nextLayer.empty()) << "a new group without a layer brings one";
            ++seen["new group, layer started"];
        } else {
            EXPECT_TRUE(nextLayer.empty()) << "a new group stops the layer that played";
            ++seen["new group, layer stopped"];
        }
        base = nextBase;
        layer = nextLayer;
    }
    EXPECT_EQ(seen.size(), 3u) << "the draws did not reach every rule";
    // One start from PlayMusic and one for each of the 120 changes.
    EXPECT_EQ(plays("base"), 121);
}

TEST_F(RaceMusic, TheSoundtrackFadesInOverAboutEightSeconds) {
    music->PlayMusic();
    EXPECT_NEAR(music->music1->volume(), 0.21f, 1e-4f);
    world.runFor(4.0);
    // A straight fade from 0.21 to 0.61 over 8 s would stand at 0.41 here; the bounds leave room
    // around that.
    EXPECT_GT(music->volume, 0.35f);
    EXPECT_LT(music->volume, 0.5f);
    world.runFor(4.3);
    EXPECT_NEAR(music->volume, 0.61f, 0.006f);
    EXPECT_NEAR(music->music1->volume(), music->volume, 1e-6f);
    // The level reached is kept for comparison, since the fade may stop slightly off 0.61; what
    // matters is that it no longer moves.
    const float full = music->volume;
    world.runFor(5.0);
    EXPECT_FLOAT_EQ(music->volume, full);
}

TEST_F(RaceMusic, TheFinishThemeEndsTheSoundtrackAndItsChain) {
    music->PlayMusic();
    while (music->random2 == musicGame::kNoLayer) world.runFor(kBase);  // a layer plays
    // Puts the finish 1 s into a base clip, with the next change still 3 s away.
    world.runFor(1.0);
    music->playMusicEnd();
    EXPECT_FALSE(music->plaing);
    EXPECT_EQ(playing(music->music1), "end");
    EXPECT_EQ(playing(music->music2), "");
    EXPECT_FLOAT_EQ(rec.plays().back().volume, 0.4f);
    EXPECT_FALSE(rec.plays().back().loop);
    ASSERT_EQ(rec.voices().size(), 1u) << "base and layer voices stopped";
    const std::size_t before = rec.plays().size();
    world.runFor(3 * kBase);  // the pending nextSong and the fade find the soundtrack over
    EXPECT_EQ(rec.plays().size(), before);
    EXPECT_FLOAT_EQ(music->music1->volume(), 0.4f);
}

TEST_F(RaceMusic, AFinishBeforeTheFadeEndsKeepsTheThemeAtItsVolume) {
    music->PlayMusic();
    world.runFor(2.0);
    music->playMusicEnd();
    // The fade was 2 s into its 8 when the finish came, and the 2 s theme is still running now, so
    // a fade that went on would have overwritten 0.4.
    world.runFor(1.5);
    EXPECT_FLOAT_EQ(music->music1->volume(), 0.4f);
}

TEST_F(RaceMusic, MasterVolumeZeroSilencesTheMusic) {
    audio->setMasterVolume(0.0f);
    music->PlayMusic();
    // Master volume reaches the backend as a value of its own; the source keeps its playing state,
    // on which the chain depends.
    EXPECT_FLOAT_EQ(rec.masterVolume(), 0.0f);
    EXPECT_TRUE(music->music1->isPlaying()) << "the chain goes on, unheard";
}

// Unlike RaceMusic, SetUp runs no frame, so a test's clock starts at zero with nothing begun.
struct MenuMusic : ::testing::Test {
    RecordingAudioBackend rec;
    World world{9};
    AudioSystem* audio = world.addSystem<AudioSystem>(&rec);
    musicMenu* music = nullptr;
    void SetUp() override {
        GameObject* o = world.createObject("music");
        music = o->addComponent<musicMenu>();
        music->music1 = world.createObject("music1", o)->addComponent<AudioSource>();
        music->music2 = world.createObject("music2", o)->addComponent<AudioSource>();
        // One list holds both kinds: the tests expect entries 0 and 1 on music2 as layers, and
        // entries 2 and 3 on music1 as bases.
        music->songs = {clip("layer0", 5.0), clip("layer1", 5.0), clip("base2", 5.0), clip("base3", 5.0)};
    }
};

TEST_F(MenuMusic, StartsHalfASecondInAndRedrawsAtEachBaseEnd) {
    // Silence at 0.45 s and a start by 0.55 s bracket the half second.
    world.runFor(0.45);
    EXPECT_TRUE(rec.plays().empty());
    world.runFor(0.1);
    ASSERT_FALSE(rec.plays().empty());
    EXPECT_EQ(rec.plays()[0].clip.substr(0, 4), "base");
    EXPECT_FLOAT_EQ(rec.plays()[0].volume, 0.4f);
    EXPECT_FLOAT_EQ(music->music2->volume(), 0.6f);
    int layers = 0;
    for (int n = 0; n < 30; ++n) {
        const std::string base = music->music1->clip->name;
        EXPECT_TRUE(base == "base2" || base == "base3");
        EXPECT_TRUE(music->music1->isPlaying());
        if (music->music2->isPlaying()) {
            ++layers;
            EXPECT_EQ(music->music2->clip->name.substr(0, 5), "layer");
        }
        // Each step is one base length, so each pass looks shortly after a redraw.
        world.runFor(5.0);
    }
    // A layer is optional at each draw, hence a lower bound on the 30 passes and no exact count.
    EXPECT_GT(layers, 10);
}

TEST(MusicLoop, ReadiesTheLoopAndPlaysTheEndingOnce) {
    RecordingAudioBackend rec;
    World world;
    world.addSystem<AudioSystem>(&rec);
    GameObject* o = world.createObject("Music");
    auto* source = o->addComponent<AudioSource>();
    auto* music = o->addComponent<Music>();
    music->music = clip("loop", 4.0);
    music->musicEnd = clip("ending", 2.0);
    world.runFrames(1);
    // The component was never handed its source: by the end of the first frame it holds the one on
    // its own object.
    ASSERT_EQ(music->audioSource, source);
    music->playMusic();
    EXPECT_TRUE(rec.plays().empty()) << "readied, not started";
    EXPECT_TRUE(source->loop);
    EXPECT_FLOAT_EQ(source->volume(), 0.1f);
    // playMusic sets loop and volume but leaves the start to the caller.
    source->play();
    music->playMusicEnd();
    ASSERT_EQ(rec.plays().size(), 2u);
    EXPECT_EQ(rec.plays()[1].clip, "ending");
    EXPECT_FLOAT_EQ(rec.plays()[1].volume, 0.5f);
    EXPECT_FALSE(rec.plays()[1].loop);
    // Two starts but one voice: the ending took the place of the loop and does not sound over it.
    EXPECT_EQ(rec.voices().size(), 1u);
}

}  // namespace
}  // namespace dh
