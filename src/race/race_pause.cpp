/*
 * Lets one test, canPause, decide both whether the button shows and whether a pause starts.
 * Pausing stops the world and swaps the button for the panel; resuming restarts the world and
 * hides the panel, and the next update brings the button back.
 */
#include "race/race_pause.h"

#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/world.h"
#include "race/admin_race.h"
#include "vehicles/car_variables.h"

namespace dh {

bool RacePause::canPause() const {
    const adminRace* race = adminRace::admin;
    return race && race->player && race->player->enabled() && race->position == 0 && !race->leaving();
}

void RacePause::update() {
    const bool can = canPause();
    if (buttonPause && buttonPause->activeSelf() != can) buttonPause->setActive(can);
    if (can && world().input().keyPressed(Key::Escape)) pause();
}

void RacePause::pausedUpdate() {
    if (world().input().keyPressed(Key::Escape)) resume();
}

void RacePause::pause() {
    if (!canPause() || world().paused()) return;
    world().setPaused(true);
    if (panelPause) panelPause->setActive(true);
    if (buttonPause) buttonPause->setActive(false);
}

void RacePause::resume() {
    if (!world().paused()) return;
    world().setPaused(false);
    if (panelPause) panelPause->setActive(false);
}

void RacePause::quitToMenu() {
    // The pause ends first, so that the race is left with the world running.
    resume();
    if (adminRace* race = adminRace::admin) race->leaveRace();
}

}  // namespace dh
