/*
 * Reads the race each frame and writes place, lap and clock into the texts, with the arithmetic
 * kept in static functions that need no scene. The clock starts at the first frame that finds the
 * player's car enabled. Once race->position is above 0, the panel and the warning are hidden and
 * nothing more is updated.
 */
#include "race/race_hud.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/game_object.h"
#include "engine/physics/rigidbody.h"
#include "engine/transform.h"
#include "engine/ui/text.h"
#include "engine/world.h"
#include "race/admin_race.h"
#include "vehicles/car_variables.h"

namespace dh {

int RaceHud::placeOf(const CarVariables& car, const std::vector<CarVariables*>& finished,
                     const std::vector<CarVariables*>& running) {
    for (std::size_t i = 0; i < finished.size(); ++i)
        if (finished[i] == &car) return static_cast<int>(i) + 1;
    // All finished cars are ahead of a running one. With 2 finished and 1 running car further on,
    // `ahead` is 3 and the place 4.
    int ahead = static_cast<int>(finished.size());
    const float distance = car.getDistance();
    for (const CarVariables* other : running) {
        if (other == &car) continue;
        if (other->position > car.position || (other->position == car.position && other->getDistance() < distance))
            ++ahead;
    }
    return ahead + 1;
}

int RaceHud::lapOf(float progress, int laps, int sections) {
    if (laps <= 0 || sections <= 0) return 0;
    // Progress 1 is the start-line gate of lap 1; every lap adds one gate per section.
    const int lap = static_cast<int>(std::floor((progress - 1.0f) / static_cast<float>(sections))) + 1;
    // With 5 sections, progress 6 gives floor(5 / 5) + 1 = lap 2. Progress 0 gives lap 0, and the
    // gate after the last lap gives laps + 1; the clamp brings both into range.
    return std::clamp(lap, 1, laps);
}

std::string RaceHud::raceClock(double seconds) {
    // Tenths are cut, not rounded: 83.46 s is 834 tenths, shown as 1:23.4.
    const int tenths = static_cast<int>(std::floor(std::max(0.0, seconds) * 10.0));
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d.%d", tenths / 600, (tenths / 10) % 60, tenths % 10);
    return text;
}

bool RaceHud::headingAgainst(Vec3 velocity, Vec3 toTarget) {
    velocity.y = toTarget.y = 0.0f;
    const float speed = glm::length(velocity), away = glm::length(toTarget);
    // The dot product is speed * away * cos(angle), so this tests cos < -0.3 without dividing by a
    // length that may be zero.
    return speed > 2.0f && away > 0.5f && glm::dot(velocity, toTarget) < -0.3f * speed * away;
}

void RaceHud::update() {
    const adminRace* race = adminRace::admin;
    CarVariables* car = race ? race->player : nullptr;
    if (!car || !panelHud) return;
    // The player's car state still has its `player` flag until it crosses the line.
    if (race->position > 0) {
        panelHud->setActive(false);
        if (wrongWay) wrongWay->setActive(false);
        return;
    }
    if (releasedAt_ < 0.0 && car->enabled()) releasedAt_ = world().now();

    const int total = static_cast<int>(race->cars.size());
    if (textPosition) textPosition->text = std::to_string(placeOf(*car, race->winers, race->carsRuning)) + "/" +
                                           std::to_string(std::max(total, 1));
    if (textLap) {
        const bool loop = laps > 0;
        textLap->gameObject().setActive(loop);
        if (loop) textLap->text = "LAP " + std::to_string(lapOf(car->position, laps, sections)) + "/" + std::to_string(laps);
    }
    if (textTime) textTime->text = raceClock(releasedAt_ < 0.0 ? 0.0 : world().now() - releasedAt_);

    // Wrong way: moving away from the point the route leads to.
    if (!wrongWay) return;
    bool against = false;
    if (releasedAt_ >= 0.0 && car->target && car->rigidBody && !car->respawning)
        against = headingAgainst(car->rigidBody->velocity(), car->target->position() - car->transform().position());
    const bool shown = wrongWay->activeSelf();
    // Time adds up only while the state differs from what is shown; one frame of agreement resets
    // it, so a brief spin does not make the warning flicker.
    against_ = against != shown ? against_ + world().deltaTime() : 0.0;
    if (against_ >= kWrongWaySeconds) {
        wrongWay->setActive(!shown);
        against_ = 0.0;
    }
}

}  // namespace dh
