// The on-screen points counter: it climbs one point per 0.02 s behind the points earned.
#include "engine/ui/text.h"
#include "menu/scene_ops.h"
#include "race/admin_race.h"
#include "wire/number_text.h"

namespace dh {

void adminRace::updateScore(int addScore) {
    // Idle means no count is running. Comparing scoreAux with score is not enough: after its last
    // step the count still waits 0.02 s to show it, and a second count started then would run
    // beside it at twice the rate.
    const bool idle = !counter_.running();
    score += addScore;
    if (!idle) return;
    counter_ = startRoutine(countScore());
}

Routine adminRace::countScore() {
    while (scoreAux < score) {
        ++scoreAux;
        co_await wait(kCountStep);
        scene::setText(scoreText, wire::formatInt(scoreAux));
    }
}

}  // namespace dh
