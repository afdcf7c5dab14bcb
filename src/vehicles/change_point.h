// A route section gate: a trigger at the entry of a section. A car that drives in has its
// progress counted, gets a lane waypoint and the section's driving parameters (curve or straight,
// steering factor, heading corridor, ray length, extra steering), and a computer car may be told
// to use a held oil or speed power. The section's respawn points (checkPoint) sit on the same object.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/component.h"

namespace dh {

class Transform;
class CarVariables;
class checkPoint;

class changePoint : public Component {
public:
    // ---- Fields, in declaration order (all but checkPt, randomProb, carvariables: track data) ----
    float angleMax = 0.0f;        // heading corridor, degrees [0, 360), angleMin <= angleMax, no wrap
    float angleMin = 0.0f;
    float rayLength = 0.0f;       // computer cars' search-ray length in this section, units
    float typeCurve = 0.0f;       // steering factor; 1 in a curve asks for a per-car factor
    std::int32_t timeMin = 0;     // delay bounds before the new waypoint applies, hundredths of a second
    std::int32_t timeMax = 0;
    float bonusMin = 0.0f;        // extra steering bounds, tenths
    float bonusMax = 0.0f;
    std::int32_t probability = 100;  // acts when a 0..100 draw is at most this: (p + 1) / 101
    bool curve = false;
    bool straight = false;
    bool idem = false;            // a car entering keeps its lane index
    float timerPower = 0.0f;      // upper bound of the AI's power delay, tenths of a second
    dh::checkPoint* checkPt = nullptr;   // the respawn points on this object, taken at start
    std::vector<Transform*> points;      // scene: lane waypoints; higher index = smaller curve factor
    std::int32_t randomProb = 0;         // the last probability draw
    CarVariables* carvariables = nullptr;  // the car that last entered

    // ---- Additions of this implementation ----
    // Place of the section in driving order (0 = the start section); -1 = unordered, every new
    // section counts. With an order a car's progress counts each gate once per lap, forward only:
    // a car that spins and re-enters a section backwards, or meets a gate again after being moved
    // back, is not counted twice.
    std::int32_t order = -1;
    std::int32_t sections = 0;  // gates of a loop route (the order wraps); 0 = point to point

    // A lane waypoint drawn uniformly from points (nullptr when the list is empty).
    Transform* getPoint();
    // The gate rule for one object entering; the trigger hook calls it.
    void enter(GameObject& other);

    void start() override;
    void onTriggerEnter(Collider& other) override;

    // Steering factor a curve gate gives a car in lane n with steering strength av.
    // `coin` picks between the two formulas where the rule draws (6 < av <= 7).
    static float curveFactor(float gateTypeCurve, std::int32_t n, float av, bool coin);
    // Sections this gate lies ahead of a car whose progress last counted section `from`:
    // 0 for the same section or one behind (half a loop or more back), else how many gates on.
    std::int32_t gatesAhead(std::int32_t from) const;
};

}  // namespace dh
