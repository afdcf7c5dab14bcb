// The track objects a track file places (its "items" object, format in assets/tracks/README.md):
// rows of pickups, speed pads, ramps a car can jump, and groups of zombie spawners with the
// activation triggers that refresh them. Places are a distance `s` along the centre line from the
// start line and a `lateral` offset to the right of it. Pure data; layoutItems (track_layout.h)
// turns them into poses and checks that every object lies on the road.
#pragma once

#include <vector>

namespace dh {

struct PickupRow {
    float s = 0.0f;
    int count = 3;          // pickups across the road
    float spacing = 4.0f;   // between neighbours, metres
    float lateral = 0.0f;   // centre of the row
};

enum class PadKind { normal, turbo };

struct PadItem {
    float s = 0.0f;
    float lateral = 0.0f;
    PadKind kind = PadKind::normal;
    float width = 4.0f;   // across the road
    float length = 5.0f;  // along it
};

struct RampItem {
    float s = 0.0f;        // foot of the up-slope
    float lateral = 0.0f;
    float width = 6.0f;
    float length = 6.0f;   // up-slope
    float height = 1.0f;   // lip
};

struct SpawnerPlace {
    float s = 0.0f;
    float lateral = 0.0f;
};

// Spawners listed one by one, or spread: `count` spawners from `from` to `to`, alternating across
// the road. Both may be given.
struct SpawnerGroup {
    std::vector<SpawnerPlace> spawners;
    float from = 0.0f, to = 0.0f;
    int count = 0;
    std::vector<float> triggers;  // s of each activation trigger (across the whole road)
};

struct TrackItems {
    std::vector<PickupRow> pickups;
    std::vector<PadItem> pads;
    std::vector<RampItem> ramps;
    std::vector<SpawnerGroup> zombies;
};

}  // namespace dh
