/*
 * Forwards the game-facing calls to the world's PhysicsSystem, looked up afresh for each query;
 * without one, queries answer false.
 */
#include "engine/physics/physics.h"

#include "engine/physics/physics_system.h"

namespace dh {

PhysicsSystem& Physics::install(World& world) { return PhysicsSystem::install(world); }

bool Physics::raycast(World& world, const Vec3& origin, const Vec3& direction, float length, RaycastHit& hit,
                      std::uint32_t layerMask, const Rigidbody* ignore) {
    // The null check comes first, so without a system hit is left as the caller passed it.
    PhysicsSystem* s = PhysicsSystem::of(world);
    return s && s->raycast(origin, direction, length, hit, layerMask, ignore);
}

bool Physics::raycast(World& world, const Vec3& origin, const Vec3& direction, float length,
                      std::uint32_t layerMask, const Rigidbody* ignore) {
    // Passing a hit selects the overload above; its details are dropped and just the yes or no is
    // returned.
    RaycastHit hit;
    return raycast(world, origin, direction, length, hit, layerMask, ignore);
}

bool Physics::anyColliderInBox(World& world, const Vec3& lo, const Vec3& hi, std::uint32_t layerMask,
                               const Rigidbody* ignore, const std::function<bool(const Collider&)>& test) {
    PhysicsSystem* s = PhysicsSystem::of(world);
    return s && s->anyColliderInBox(lo, hi, layerMask, ignore, test);
}

}  // namespace dh
