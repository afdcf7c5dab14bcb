// Internal to engine/physics: the suspension rays of one car, on btRaycastVehicle.
#pragma once

#include <cstdint>
#include <vector>

#include <BulletDynamics/Vehicle/btVehicleRaycaster.h>

#include "engine/physics/broadphase_ray.h"
#include "engine/physics/near_leaves.h"

namespace dh {

// Solid shapes only, never the car's own. Records what each wheel's ray hit; the vehicle casts
// its wheels in index order once per step. The rays use the car's gathered leaves (`near`,
// kept by the physics system) while they hold them, else walk the world.
struct WheelRaycaster : btVehicleRaycaster {
    WheelRaycaster(btCollisionWorld& w, const Rigidbody& body, std::size_t wheels, const std::uint64_t& generation)
        : world(w), self(body), hits(wheels, nullptr), generation_(generation) {}

    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        NearestRay ray;
        ray.ignore = &self;
        ray.solidOnly = true;
        ray.segment(from, to);
        if (near.holds(generation_, from, to))
            near.cast(from, to, ray);
        else
            walk.cast(static_cast<const btDbvtBroadphase&>(*world.getBroadphase()), from, to, ray);
        if (next < hits.size()) hits[next] = ray.collider;
        ++next;
        if (!ray.collider) return nullptr;
        result.m_hitPointInWorld = from.lerp(to, ray.m_closestHitFraction);
        result.m_hitNormalInWorld = ray.normal;
        result.m_distFraction = ray.m_closestHitFraction;
        return const_cast<btCollisionObject*>(ray.m_collisionObject);
    }

    btCollisionWorld& world;
    const Rigidbody& self;
    std::vector<Collider*> hits;  // by wheel index, this step
    std::size_t next = 0;
    NearLeaves near;  // around the car's wheels and underside
    BroadphaseRay walk;  // for rays away from them

private:
    const std::uint64_t& generation_;  // the physics system's broadphase generation
};

}  // namespace dh
