// Turns a track layout into the track objects of a race scene: road ("road"), walls
// ("obstacle"), ramps ("road"), the ground below ("bottom"), one object per route section with
// its gate trigger (changePoint), lane waypoints and respawn points (checkPoint), the grid start
// points, the first waypoints and the finish line (Goal). The race controller is bound to them by
// the race scene builder (content/race_scene).
//
// Gates and the finish line are triggers on layer kTriggerLayer, which neither the computer cars'
// rays nor the floor probe see (the default ray mask leaves that layer out), so a gate never hides
// a pickup from a ray.
#pragma once

#include <array>
#include <vector>

#include "content/tracks/track_layout.h"

namespace dh {

class World;
class GameObject;
class Transform;
class changePoint;
class checkPoint;
class Goal;

struct BuiltTrack {
    GameObject* root = nullptr;          // "Track": everything below hangs from it
    std::vector<changePoint*> gates;     // by section index
    std::vector<checkPoint*> respawns;   // by section index
    checkPoint* startSection = nullptr;  // respawns of the grid section (section 0)
    std::array<Transform*, 8> starts{};  // grid slots
    std::vector<Transform*> firstWaypoints;  // one per grid column
    Goal* goal = nullptr;
    int positions = 0;
};

inline constexpr int kTriggerLayer = 2;

// Builds under a new root object. Scenery is placed from `seed` (the same seed, the same trees)
// and keeps 20 m away from every point of `clearings` (where the podium stands).
BuiltTrack buildTrack(World& world, const TrackLayout& layout, unsigned seed = 1,
                      const std::vector<Vec3>& clearings = {});

}  // namespace dh
