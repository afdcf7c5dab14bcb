// The race screen beside the controller: the start countdown, the standing and the pause.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/recording_audio_backend.h"
#include "engine/input.h"
#include "engine/ui/text.h"
#include "race/race_countdown.h"
#include "race/race_hud.h"
#include "race/race_pause.h"
#include "race/roulette_window.h"
#include "support/race_world.h"

namespace dh {
namespace {

// Only the name matters to the tests, which find the beeps by it among the recorded plays.
AudioClipRef beepClip(const std::string& name) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->samples.assign(2205, 0.1f);
    return c;
}

// The expected laps fit 1 + (progress - 1) / 5 in whole numbers: gate 5 is still lap 1 and gate 6
// is lap 2. Progress 16 would give 4 and is held at the last lap, progress 0 counts as lap 1, and
// a track without laps gives 0.
TEST(RaceHud, LapOfTheProgressOnALoop) {
    struct Case {
        float progress;
        int laps, sections, lap;
    };
    // Three laps of five sections: gate 1 (the start line) opens each lap, gate 0 closes it.
    const Case cases[] = {{0, 3, 5, 1},  {1, 3, 5, 1},  {5, 3, 5, 1}, {6, 3, 5, 2},
                          {11, 3, 5, 3}, {16, 3, 5, 3}, {4, 0, 5, 0}};
    for (const Case& c : cases) EXPECT_EQ(RaceHud::lapOf(c.progress, c.laps, c.sections), c.lap) << c.progress;
}

// Besides the direction, two limits keep the warning quiet: a slow roll back at 1 does not count,
// nor does a target only 0.2 away, where the direction means little. The falling car moves at
// about 9 in all but only 1 along the ground.
TEST(RaceHud, WrongWayIsMovingAwayFromWhereTheRouteLeads) {
    struct Case {
        Vec3 velocity, toTarget;
        bool against;
    };
    const Case cases[] = {
        {{0, 0, 10}, {0, 0, 30}, false},   // on the way
        {{0, 0, -10}, {0, 0, 30}, true},   // turned round
        {{10, 0, 0}, {0, 0, 30}, false},   // across the road (a spin, a slide)
        {{-6, 0, -8}, {0, 0, 30}, true},   // back at an angle
        {{0, 0, -1}, {0, 0, 30}, false},   // rolling back slowly
        {{0, 9, -1}, {0, 0, 30}, false},   // falling: only the ground plane counts
        {{0, 0, -10}, {0, 0, 0.2f}, false},  // at the point itself
    };
    for (const Case& c : cases)
        EXPECT_EQ(RaceHud::headingAgainst(c.velocity, c.toTarget), c.against) << c.velocity.x << "," << c.velocity.z;
}

// Tenths are cut off, not rounded: 7.96 shows 07.9, so the clock never runs ahead of the time. A
// negative time shows as zero.
TEST(RaceHud, RaceClockShowsMinutesSecondsAndTenths) {
    EXPECT_EQ(RaceHud::raceClock(0.0), "0:00.0");
    EXPECT_EQ(RaceHud::raceClock(7.96), "0:07.9");
    EXPECT_EQ(RaceHud::raceClock(125.25), "2:05.2");
    EXPECT_EQ(RaceHud::raceClock(-1.0), "0:00.0");
}

// The recorder is declared before the world and so destroyed after it, as the audio system holds a
// pointer to it. The system is added before the race opens.
struct Screen : ::testing::Test {
    RecordingAudioBackend sound;
    testing::RaceWorld r;
    void SetUp() override {
        r.world.addSystem<AudioSystem>(&sound);
        r.open();
    }
};

TEST_F(Screen, TheCountdownRunsThreeTwoOneGoWithABeepEachAndGoLandsOnTheRelease) {
    GameObject* o = r.world.createObject("countdown");
    auto* c = o->addComponent<RaceCountdown>();
    c->audioSource = o->addComponent<AudioSource>();
    c->countBeep = beepClip("count");
    c->goBeep = beepClip("go");
    c->text = r.world.createObject("textCountdown", o)->addComponent<Text>();
    // Hidden at first, so the countdown has to show the text itself.
    c->text->gameObject().setActive(false);
    r.answer("getTime", "1737000000000");
    r.completeCars();  // the grid is complete: `ready`, and the 2 s to the release begin
    std::vector<std::string> shown;
    std::vector<std::string> beeps;
    double goAt = -1.0, releasedAt = -1.0;
    // Sampled once a frame, well past the release, so that the hiding of GO! is seen too. A text
    // is noted only when it differs from the last one, which leaves one entry per step however
    // many frames it stays.
    for (int i = 0; i < 200; ++i) {
        r.world.runFrames(1);
        const bool visible = c->text->gameObject().activeSelf();
        if (visible && (shown.empty() || shown.back() != c->text->text)) shown.push_back(c->text->text);
        if (visible && c->text->text == "GO!" && goAt < 0.0) goAt = r.world.now();
        if (releasedAt < 0.0 && r.race->player->enabled()) releasedAt = r.world.now();
    }
    // The recorder holds the plays of the whole world, so other sounds are left out.
    for (const auto& e : sound.plays())
        if (e.clip == "count" || e.clip == "go") beeps.push_back(e.clip);
    EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1", "GO!"}));
    EXPECT_EQ(beeps, (std::vector<std::string>{"count", "count", "count", "go"}));
    // Both times are read at frame ends, hence a small tolerance instead of equality.
    EXPECT_NEAR(goAt, releasedAt, 0.04);
    EXPECT_FALSE(c->text->gameObject().activeSelf()) << "GO goes after a moment";
}

TEST_F(Screen, TheStandingShowsPlaceLapAndTimeFromTheRelease) {
    GameObject* o = r.world.createObject("panelHud");
    auto* hud = o->addComponent<RaceHud>();
    hud->panelHud = o;
    hud->laps = 3;
    hud->sections = 5;
    hud->textPosition = r.world.createObject("textPosition", o)->addComponent<Text>();
    hud->textLap = r.world.createObject("textLap", o)->addComponent<Text>();
    hud->textTime = r.world.createObject("textTime", o)->addComponent<Text>();
    r.startRace();
    r.world.runFor(3.0);
    EXPECT_EQ(hud->textLap->text, "LAP 1/3");
    // Only the whole seconds are compared; the tenths depend on where the frames fall.
    EXPECT_EQ(hud->textTime->text.substr(0, 5), "0:03.");
    CarVariables* me = r.race->player;
    // The player has entered 6 sections, car 2 has entered 7 and the rest 2, so the player is
    // second of eight. With five sections a lap, 6 is the first gate of lap 2.
    for (CarVariables* c : r.race->cars) c->position = c == me ? 6.0f : 2.0f;
    r.byNumber(2)->position = 7.0f;
    r.world.runFrames(1);
    EXPECT_EQ(hud->textPosition->text, "2/8");
    EXPECT_EQ(hud->textLap->text, "LAP 2/3");
    me->position = static_cast<float>(r.race->positions);
    r.cross(me);
    r.world.runFrames(1);
    EXPECT_FALSE(o->activeSelf()) << "the result takes over at the line";
}

// Adds the pause and its panel to the opened race; the base SetUp must run first, since it opens
// that race.
struct Paused : Screen {
    RacePause* pause = nullptr;
    void SetUp() override {
        Screen::SetUp();
        GameObject* o = r.world.createObject("racePause");
        pause = o->addComponent<RacePause>();
        pause->panelPause = r.world.createObject("panelPause");
        pause->panelPause->setActive(false);
        pause->buttonPause = r.world.createObject("buttonPause");
    }
    // The key is held for exactly one frame, so a call stands for a single press and the next call
    // counts as a new one.
    void press(Key key) {
        r.world.input().keyDown(key);
        r.world.runFrames(1);
        r.world.input().keyUp(key);
    }
};

// Tries the pause in the three phases of a race: refused before the release, working while racing,
// refused again once the player has crossed the line.
TEST_F(Paused, EscapeStopsTheClockAndResumesItOnlyDuringTheRace) {
    r.world.runFrames(1);
    pause->pause();
    EXPECT_FALSE(r.world.paused()) << "no pause before the release";
    EXPECT_FALSE(pause->buttonPause->activeSelf());
    r.startRace();
    EXPECT_TRUE(pause->buttonPause->activeSelf());
    press(Key::Escape);
    ASSERT_TRUE(r.world.paused());
    EXPECT_TRUE(pause->panelPause->activeSelf());
    const double at = r.world.now();
    const Vec3 where = r.race->player->transform().position();
    // runFor still returns while paused, but the virtual clock stands still, so time and position
    // are compared for exact equality.
    r.world.runFor(3.0);
    EXPECT_EQ(r.world.now(), at);
    EXPECT_EQ(r.race->player->transform().position(), where);
    press(Key::Escape);
    EXPECT_FALSE(r.world.paused());
    EXPECT_FALSE(pause->panelPause->activeSelf());
    CarVariables* me = r.race->player;
    me->position = static_cast<float>(r.race->positions);
    r.cross(me);
    r.world.runFrames(1);
    press(Key::Escape);
    EXPECT_FALSE(r.world.paused()) << "the result page is no pause";
}

// Quitting has to lift the pause as well, or the clock would stand still and the menu would not
// load within the second allowed here.
TEST_F(Paused, QuitToMenuLeavesTheRaceWithoutSavingAResult) {
    r.startRace();
    pause->pause();
    ASSERT_TRUE(r.world.paused());
    pause->quitToMenu();
    EXPECT_FALSE(r.world.paused());
    r.world.runFor(1.0);
    EXPECT_TRUE(r.menuLoaded);
    EXPECT_EQ(r.count("/saveRace"), 0);
}

// The server measures a race as its clock's now minus the start the result carries; in a window
// its clock is wall time, which runs on through a pause (here: runFor while paused).
TEST_F(Paused, TimeStoodPausedIsTakenOffTheStartTheResultIsSavedWith) {
    r.world.setPaused(true);
    r.world.runFor(30.0);  // held before the server time came: not the race's
    r.world.setPaused(false);
    r.startRace();
    r.world.runFor(5.0);
    pause->pause();
    // Of the spans in this test only the 40 s here and the 2.5 s below are pauses during the race.
    r.world.runFor(40.0);
    pause->resume();
    r.world.runFor(3.0);
    press(Key::Escape);
    r.world.runFor(2.5);
    press(Key::Escape);
    ASSERT_FALSE(r.world.paused());
    CarVariables* me = r.race->player;
    me->position = static_cast<float>(r.race->positions);
    r.cross(me);
    r.world.runFrames(1);
    const std::string url = r.lastUrl("saveRace");
    // The start is in milliseconds: 40 s and 2.5 s of pause move 1737000000000 on by 42500. The 30
    // s held before the server time came are not in it, nor are the 5 s and 3 s driven.
    EXPECT_NE(url.find(",1737000042500,"), std::string::npos) << url;
    // Every retry of the save carries the same start, so the server knows it for the same race.
    r.world.runFor(adminRace::kSaveWait + 0.1);
    // The first save gets no answer in this test, so after the wait it is sent once more;
    // comparing the whole URL shows that nothing in it changed.
    ASSERT_EQ(r.count("/saveRace"), 2);
    EXPECT_EQ(r.lastUrl("saveRace"), url);
}

// The values fit 1 - |offset| / 70, the same on both sides: 35 gives 0.5 and 70 gives 0. At -90
// the formula would go below zero, so the result is held at 0.
TEST(RouletteWindow, AnIconShowsInFullAtTheCentreAndFadesToNothingAtAPlace) {
    EXPECT_FLOAT_EQ(RouletteWindow::shown(0.0f, 70.0f), 1.0f);
    EXPECT_FLOAT_EQ(RouletteWindow::shown(35.0f, 70.0f), 0.5f);
    EXPECT_FLOAT_EQ(RouletteWindow::shown(-35.0f, 70.0f), 0.5f);
    EXPECT_FLOAT_EQ(RouletteWindow::shown(70.0f, 70.0f), 0.0f);
    EXPECT_FLOAT_EQ(RouletteWindow::shown(-90.0f, 70.0f), 0.0f);
}

}  // namespace
}  // namespace dh
