// The finish: ranking the field when the player crosses the line, the finish sequence, the podium
// and the result canvas.
#include <algorithm>

#include "audio/music_game.h"
#include "engine/animation/animator.h"
#include "engine/game_object.h"
#include "engine/audio/audio_source.h"
#include "engine/tween_system.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/world.h"
#include "menu/scene_ops.h"
#include "profile/data.h"
#include "race/admin_race.h"
#include "race/inventory.h"
#include "services/log.h"
#include "vehicles/camera3th.h"
#include "vehicles/car_variables.h"

namespace dh {
namespace {

// The car of `running` with the greatest progress; between equal progress the one nearer the
// point it heads for; on a full tie the earlier in the list.
std::size_t leaderOf(const std::vector<CarVariables*>& running) {
    std::size_t best = 0;
    for (std::size_t i = 1; i < running.size(); ++i) {
        const CarVariables& a = *running[i];
        const CarVariables& b = *running[best];
        if (a.position > b.position || (a.position == b.position && a.getDistance() < b.getDistance())) best = i;
    }
    return best;
}

}  // namespace

void adminRace::playerFinished() {
    if (!autopilot) {
        win();
        return;
    }
    // The field races on to the line, each car counted as it crosses; the result is saved now,
    // with the place the player's car crossed in.
    position = static_cast<int>(winers.size());
    startRoutine(winE());
    startRoutine(awaitField());
}

Routine adminRace::awaitField() {
    const double until = world().now() + kFieldWait;
    // Each car that crosses gets its row in the winners list as it comes in.
    while (!carsRuning.empty() && world().now() < until) {
        const std::size_t counted = winers.size();
        co_await waitUntil(
            [this, until, counted] { return winers.size() != counted || carsRuning.empty() || world().now() >= until; });
        fillWinnersList();
    }
    rankRunning();
    fillWinnersList();
}

void adminRace::fillWinnersList() {
    for (std::size_t a = 0; a < namesWin.size(); ++a) {
        // A row whose car is still out (the autopilot's field races on) waits without portraits.
        const bool in = a < winers.size();
        if (bodyWin[a]) scene::setActive(&bodyWin[a]->gameObject(), in);
        if (headWin[a]) scene::setActive(&headWin[a]->gameObject(), in);
        if (!in) {
            scene::setText(namesWin[a], "");
            continue;
        }
        const auto number = static_cast<std::size_t>(std::clamp(winers[a]->number, 0, Data::kPlayerSlot));
        scene::setText(namesWin[a], Data::namesR[number]);
        scene::setSprite(bodyWin[a], bodyWinSp[number]);
        scene::setSprite(headWin[a], headWinSp[number]);
    }
}

void adminRace::rankRunning() {
    const std::size_t behind = carsRuning.size();
    for (std::size_t n = 0; n < behind; ++n) {
        const std::size_t at = leaderOf(carsRuning);
        CarVariables* car = carsRuning[at];
        car->win = true;
        carsRuning.erase(carsRuning.begin() + static_cast<std::ptrdiff_t>(at));
        winers.push_back(car);
        car->startRoutine(car->FinishRace());
    }
}

void adminRace::win() {
    position = static_cast<int>(winers.size());
    rankRunning();
    startRoutine(winE());
}

Routine adminRace::winE() {
    if (hasFirst())
        startRoutine(Save());
    else
        startRoutine(winTutorial());
    if (music) music->playMusicEnd();
    if (position < 4) startRoutine(dance());
    startRoutine(resetPower());
    ready = false;
    fillWinnersList();
    if (mainCamera) mainCamera->velocity = 1.0f;
    co_await wait(1.0);
    if (readyEnd)
        ActivePanelWin();
    else
        readyEnd = true;
    if (mainCamera) {
        mainCamera->point = PointWin;
        mainCamera->target = TargetWin;
    }
    GameObject* character = Data::gender == "m" ? pjMale : pjFemale;
    scene::setActive(character, true);
    animationPj = character ? character->getComponentInChildren<Animator>() : nullptr;
    if (inventory) inventory->active(Data::body, Data::head, Data::gender);
    getCarPlayerWin();
}

void adminRace::ActivePanelWin() {
    if (labelScore)
        world().tweens().moveLocalY(labelScore, labelScore->transform().localPosition().y + 200.0f, 0.5);
    scene::setActive(canvasWin, true);
    scene::scalePopUp(canvasWin, true);
    scene::setActive(panelWiners, true);
    scene::setActive(panelScore, false);
}

void adminRace::buttonNext1() {
    playClick();
    scene::setActive(panelWiners, false);
    scene::setActive(panelScore, true);
}

void adminRace::getCarPlayerWin() {
    if (Data::carPlayer < 0 || Data::carPlayer >= static_cast<int>(carsM.size()) || !positionCarWin || !assets) return;
    assets->instantiateAsync(carsM[static_cast<std::size_t>(Data::carPlayer)], positionCarWin->position(),
                             positionCarWin->rotation(), [](GameObject*) {});
}

Routine adminRace::dance() {
    co_await wait(15.0);
    if (animationPj) animationPj->setBool(dance2, true);
    co_await wait(36.8);
    if (animationPj) animationPj->setBool(dance2, false);
}

}  // namespace dh
