// The scene a track's picture is taken in: the track as its race builds it (road, walls, ground,
// the theme's scenery, the track objects) under its sun and sky, without cars, podium, race UI or
// race controller, seen from a high three-quarter view that frames the whole road.
#pragma once

#include "engine/math.h"

namespace dh {

class World;
struct TrackLayout;

struct TrackPictureView {
    Vec3 position{0.0f};
    Vec3 euler{0.0f};         // the camera's pitch (down) and heading, degrees
    float fieldOfView = 0.0f;  // vertical, degrees
    float distance = 0.0f;     // from the camera to the middle of the road, world units
    float farthest = 0.0f;     // depth of the farthest road point, world units
};

inline constexpr float kTrackPicturePitch = 40.0f;  // degrees down from the horizon
inline constexpr float kTrackPictureFov = 34.0f;    // vertical, degrees

// Of 24 headings 15 degrees apart, the one that shows the road largest, at the distance where every
// stretch of road and wall fits inside the frame of `aspect` (width / height) with a margin.
TrackPictureView frameTrackPicture(const TrackLayout& layout, float aspect);

// Builds into an empty world that holds the RenderSettings system; `track` seeds the scenery
// as its race does.
void buildTrackPictureScene(World& world, int track, const TrackLayout& layout, float aspect);

}  // namespace dh
