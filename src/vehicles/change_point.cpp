#include "vehicles/change_point.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/physics/collider.h"
#include "engine/world.h"
#include "vehicles/car_variables.h"
#include "vehicles/check_point.h"

namespace dh {
namespace {

// The section's corridor; computer cars get it narrowed by their `help` on both sides.
void giveCorridor(const changePoint& gate, CarVariables& car) {
    const float narrow = car.player ? 0.0f : car.help;
    car.angleMax = gate.angleMax - narrow;
    car.angleMin = gate.angleMin - narrow;
}

}  // namespace

void changePoint::start() { checkPt = gameObject().getComponent<checkPoint>(); }

void changePoint::onTriggerEnter(Collider& other) { enter(other.gameObject()); }

Transform* changePoint::getPoint() {
    if (points.empty()) return nullptr;
    const int i = world().random().range(0, static_cast<int>(points.size()) - 1);
    return points[static_cast<std::size_t>(i)];
}

float changePoint::curveFactor(float gateTypeCurve, std::int32_t n, float av, bool coin) {
    const float lane = static_cast<float>(n);
    if (gateTypeCurve != 1.0f) return gateTypeCurve * 8.0f / (lane + 8.0f);
    if (av > 7.0f) return 6.0f / av;
    if (av > 6.0f && coin) return 6.0f / av;
    return 3.0f / (lane + 3.0f);
}

std::int32_t changePoint::gatesAhead(std::int32_t from) const {
    std::int32_t d = order - from;
    if (sections > 0) {
        d = ((d % sections) + sections) % sections;
        if (2 * d > sections) return 0;  // behind: driven backwards into it
    }
    return std::max(d, 0);
}

void changePoint::enter(GameObject& other) {
    if (!other.compareTag("Car")) return;
    Random& random = world().random();
    randomProb = random.range(0, 100);
    if (probability < randomProb) return;
    auto* car = other.getComponent<CarVariables>();
    if (!car || points.empty()) return;  // the track builder refuses a gate without lanes
    // A wreck still rolls on until it is moved back to its section: it passes no gate.
    if (car->awaitingRespawnMove()) return;
    carvariables = car;

    // A new section counts once and draws a lane; a gate of the current section changes neither.
    // On an ordered route only a gate ahead counts, and one the car skipped (over a ramp) with it.
    const bool newSection = !car->checkPoint || &car->checkPoint->gameObject() != &gameObject();
    const std::int32_t ahead = order < 0 ? 1 : gatesAhead(car->sectionOrder);
    if (newSection && ahead > 0) {
        if (!idem) car->numberPoint = random.range(0, static_cast<int>(points.size()) - 1);
        car->position += static_cast<float>(ahead);
        if (order >= 0) car->sectionOrder = order;
    }
    // A lane brought in from a wider section takes this section's outermost one.
    car->numberPoint = std::clamp(car->numberPoint, 0, static_cast<std::int32_t>(points.size()) - 1);
    const std::int32_t n = car->numberPoint;
    startRoutine(car->changeTarget(points[static_cast<std::size_t>(n)], checkPt, timeMin, timeMax));

    car->bonusAngVelocity = random.range(bonusMin, bonusMax) / 10.0f;
    car->typeCurve = typeCurve;
    car->rayLength = rayLength;

    auto powerDelay = [&] { return random.range(0.0f, timerPower / 10.0f); };
    if (curve) {
        car->curving = true;
        const float av = car->AngVelocity;
        const bool coin = typeCurve == 1.0f && av > 6.0f && av <= 7.0f && random.range(0, 1) == 1;
        car->typeCurve = curveFactor(typeCurve, n, av, coin);
        giveCorridor(*this, *car);
        if (!car->player && random.range(0, 1) == 1) startRoutine(car->throwOil(powerDelay()));
    }
    if (straight) {
        car->curving = false;
        car->typeCurve = typeCurve;
        giveCorridor(*this, *car);
        if (!car->player && random.range(0, 1) == 1) startRoutine(car->turbo(powerDelay()));
    }
}

}  // namespace dh
