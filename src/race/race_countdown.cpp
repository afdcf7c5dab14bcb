/*
 * Waits in update for a ready race, then hands over to one routine that shows the three numbers
 * and GO in turn. Each step sets the text, enlarges it, starts a shrink and a beep, and waits.
 * `started_` keeps the routine from being started again.
 */
#include "race/race_countdown.h"

#include "engine/audio/audio_source.h"
#include "engine/game_object.h"
#include "engine/tween_system.h"
#include "engine/ui/text.h"
#include "engine/world.h"
#include "race/admin_race.h"

namespace dh {

void RaceCountdown::update() {
    const adminRace* race = adminRace::admin;
    if (started_ || !race || !race->ready || race->position > 0) return;
    started_ = true;
    startRoutine(run());
}

Routine RaceCountdown::run() {
    if (!text) co_return;
    GameObject& shown = text->gameObject();
    // Three equal steps fill the start delay: 2 s gives about 0.67 s a number, longer than the
    // 0.25 s shrink, so each settles before the next.
    const double step = adminRace::kStartDelay / 3.0;
    const char* counts[3] = {"3", "2", "1"};
    for (const char* count : counts) {
        text->text = count;
        shown.setActive(true);
        // Each number lands big and settles, so the change reads at a glance.
        shown.transform().setLocalScale(Vec3(1.6f, 1.6f, 1.0f));
        world().tweens().scaleTo(&shown, Vec3(1.0f, 1.0f, 1.0f), 0.25);
        if (audioSource && countBeep) audioSource->playOneShot(countBeep, 0.9f);
        co_await wait(step);
    }
    text->text = "GO!";
    shown.transform().setLocalScale(Vec3(1.8f, 1.8f, 1.0f));
    world().tweens().scaleTo(&shown, Vec3(1.0f, 1.0f, 1.0f), 0.2);
    if (audioSource && goBeep) audioSource->playOneShot(goBeep, 1.0f);
    co_await wait(kGoShown);
    shown.setActive(false);
}

}  // namespace dh
