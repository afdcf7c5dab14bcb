// The game-facing entry points of the physical world: install it, cast rays.
//
// Units and conventions (the car and track code rely on these):
//   - lengths in world units (1 unit = 1 metre), time in seconds, mass in kilograms, forces in
//     newtons, torques in newton metres;
//   - axes X right, Y up, Z forward (the engine frame, engine/math.h); gravity -9.81 along Y;
//   - angular velocities in radians per second about world axes; a positive Y component turns
//     the heading up (toward +X from +Z);
//   - the world steps once per clock physics step (0.02 s), after every fixedUpdate; contact and
//     trigger calls of that step follow it, before any timer due at the same time;
//   - a ray reports the nearest collider whose object's layer is in the mask, triggers included;
//     it may skip one rigid body with every collider that moves with it (a car's own rays).
#pragma once

#include <cstdint>
#include <functional>

#include "engine/math.h"
#include "engine/physics/raycast_hit.h"

namespace dh {

class World;
class PhysicsSystem;
class Collider;
class Rigidbody;

class Physics {
public:
    // Every layer but 2 (the layer rays ignore by default).
    static constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << 2);
    static constexpr std::uint32_t kAllLayers = ~0u;
    static constexpr float kGravity = -9.81f;  // units / s^2 along Y

    // Adds the physics system to the world (once) and returns it. Colliders and bodies install
    // it themselves when they are first enabled, but the app should install it at start-up:
    // a system added while the world walks its systems (a collider first enabled inside another
    // system's hook) would disturb that walk.
    static PhysicsSystem& install(World& world);

    // Nearest collider along the ray (triggers included) whose object's layer is in the mask.
    // `direction` need not be unit length. False, and `hit` untouched, when nothing is hit, the
    // direction is zero, the length is <= 0 or no physics system is installed. Never allocates.
    // `ignore`: a body whose colliders (its parts and the triggers and meshes that follow it)
    // the ray passes through unseen and untested, e.g. the caster's own car; nullptr = none.
    static bool raycast(World& world, const Vec3& origin, const Vec3& direction, float length,
                        RaycastHit& hit, std::uint32_t layerMask = kDefaultRaycastLayers,
                        const Rigidbody* ignore = nullptr);
    static bool raycast(World& world, const Vec3& origin, const Vec3& direction, float length,
                        std::uint32_t layerMask = kDefaultRaycastLayers, const Rigidbody* ignore = nullptr);

    // Whether some collider that rays with this mask and `ignore` could see has bounds that
    // overlap the box from `lo` to `hi` (world axes) and passes `test`. Bounds hold their shape
    // (they may be a little larger), so when this is false no ray that stays inside the box can
    // hit a collider passing `test`: a cheap check before a fan of rays. False when no physics
    // system is installed. No heap allocation (a lambda without captures in `test`).
    static bool anyColliderInBox(World& world, const Vec3& lo, const Vec3& hi, std::uint32_t layerMask,
                                 const Rigidbody* ignore, const std::function<bool(const Collider&)>& test);
};

}  // namespace dh
