#include <cmath>

#include "engine/physics/broadphase_ray.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/near_leaves.h"
#include "engine/physics/physics_system.h"

namespace dh {
namespace {

// World units the box around a fan's start is grown by (NearLeaves holds rays within half of it).
constexpr float kFanPad = 0.2f;
// Longest ray of a fan gathered for: the leaves of a wider box, tested one by one, would cost
// more than the walks.
constexpr float kFanReach = 40.0f;

}  // namespace

bool PhysicsSystem::raycast(const Vec3& origin, const Vec3& direction, float length, RaycastHit& hit,
                            std::uint32_t layerMask, const Rigidbody* ignore) {
    const float len2 = glm::dot(direction, direction);
    if (!(len2 > 0.0f) || !(length > 0.0f) || !std::isfinite(len2) || !std::isfinite(length)) return false;
    sync();
    const Vec3 dir = direction / std::sqrt(len2);
    const btVector3 from = toBt(origin);
    const btVector3 to = toBt(origin + dir * length);
    NearestRay ray;
    ray.layerMask = layerMask;
    ray.ignore = ignore;
    ray.segment(from, to);
    // Any gathering that holds the ray gives the walk's answer; the fan's is tried first, as
    // most rays are of a fan.
    NearLeaves* near = fanLeaves_->holds(generation_, from, to) ? fanLeaves_.get() : nearLeaves(from, to);
    if (!near && length <= kFanReach && generation_ == lastWalkGeneration_ && origin == lastWalkOrigin_) {
        // A second ray from where the last walked one started: more of a fan are likely to
        // follow, and one gathering of the leaves within its reach is cheaper than a walk each.
        const btVector3 reach(length, length, length);
        fanLeaves_->gather(bullet_->broadphase, from - reach, from + reach, kFanPad, generation_);
        if (fanLeaves_->holds(generation_, from, to)) near = fanLeaves_.get();
    }
    if (near) {
        near->cast(from, to, ray);
    } else {
        broadphaseRay_->cast(bullet_->broadphase, from, to, ray);
        lastWalkOrigin_ = origin;
        lastWalkGeneration_ = generation_;
    }
    if (!ray.collider) return false;
    hit.collider = ray.collider;
    hit.gameObject = &ray.collider->gameObject();
    hit.rigidbody = ray.collider->attachedRigidbody();
    hit.distance = ray.m_closestHitFraction * length;
    hit.point = origin + dir * hit.distance;
    hit.normal = toVec3(ray.normal);
    return true;
}

}  // namespace dh
