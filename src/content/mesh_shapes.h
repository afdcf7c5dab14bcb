// Procedural primitives for scenery, cars, pickups and tracks, in metres, centred on the origin.
#pragma once

#include "engine/render_model/mesh.h"

namespace dh {

// Axis-aligned box of the given full size.
MeshRef makeBox(const Vec3& size);
// Upright (along Y) cylinder from -height/2 to +height/2, with caps.
MeshRef makeCylinder(float radius, float height, int segments = 16);
// Upright capsule whose total height (caps included) is `height`; height below 2 * radius
// gives a sphere.
MeshRef makeCapsule(float radius, float height, int segments = 16);
// Ramp: footprint size.x by size.z, rising along +Z from 0 at the back (z = -size.z/2) to size.y at
// the front, with the base at y = 0.
MeshRef makeWedge(const Vec3& size);
// Upright cone, base at y = 0, tip at `height`.
MeshRef makeCone(float radius, float height, int segments = 16);
// Flat ground facing +Y, size.x by size.y (along X and Z), its texture repeating `tiles` times.
MeshRef makePlane(const Vec2& size, const Vec2& tiles = Vec2(1.0f));

}  // namespace dh
