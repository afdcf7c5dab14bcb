// The race screen's standing beside the points: the player's place in the field ("3/8"), the
// lap on a loop ("LAP 2/3"), the race time since the release, and a wrong-way warning while the
// player's car drives against the route. It only reads the race; the finish hides it.
#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace dh {

class Text;
class GameObject;
class CarVariables;

class RaceHud : public Component {
public:
    GameObject* panelHud = nullptr;  // scene: holds the texts below
    Text* textPosition = nullptr;    // scene
    Text* textLap = nullptr;         // scene: hidden on a point-to-point track
    Text* textTime = nullptr;        // scene
    GameObject* wrongWay = nullptr;  // scene
    int laps = 0;       // scene: laps of a loop; 0 = point to point
    int sections = 0;   // scene: route sections of one lap (the start section included)

    // Seconds the car must head against the route before the warning shows (and after it
    // turns round before it goes).
    static constexpr double kWrongWaySeconds = 0.6;

    void update() override;

    // Place of `car` in the field, 1-based: the finished cars first, then the running ones by
    // progress and, at equal progress, nearer the point they head for.
    static int placeOf(const CarVariables& car, const std::vector<CarVariables*>& finished,
                       const std::vector<CarVariables*>& running);
    // Lap of a car with this progress: a lap begins at the gate over the start line.
    static int lapOf(float progress, int laps, int sections);
    // "m:ss.t".
    static std::string raceClock(double seconds);
    // Moving away from the point the route leads to: over 2 m/s, more than about 107 degrees
    // off it on the ground plane.
    static bool headingAgainst(Vec3 velocity, Vec3 toTarget);

private:
    double releasedAt_ = -1.0;
    double against_ = 0.0;  // seconds the car has been heading against the route (or with it, while warned)
};

}  // namespace dh
