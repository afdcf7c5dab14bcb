// Internal to engine/physics: the ray callback behind Physics::raycast and the wheels' suspension
// rays. Keeps the nearest hit, resolved to a collider; lives on the stack, allocates nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/game_object.h"
#include "engine/physics/bullet_world.h"

#include <BulletDynamics/Vehicle/btVehicleRaycaster.h>

namespace dh {

struct NearestRay : btCollisionWorld::RayResultCallback {
    std::uint32_t layerMask = ~0u;
    const Rigidbody* ignore = nullptr;  // the shapes of this body are skipped
    bool solidOnly = false;             // triggers are skipped
    btVector3 direction{0, 0, 0};       // from -> to, for facing the normal
    Collider* collider = nullptr;
    btVector3 normal{0, 0, 0};

    bool inMask(const Collider* c) const {
        return (layerMask >> static_cast<unsigned>(c->gameObject().layer())) & 1u;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (ignore && owningBody(o) == ignore) return false;
        if (solidOnly && !o->hasContactResponse()) return false;
        if (o->getUserIndex() == kOwnsCollider) return inMask(static_cast<const Collider*>(o->getUserPointer()));
        return o->getUserIndex() == kOwnsBody;  // its parts are tested one by one below
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // For a body's compound the shape info carries the child index.
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = colliderOf(r.m_collisionObject, child);
        if (!c || !inMask(c) || r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        collider = c;
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (normal.fuzzyZero()) normal = -direction;
        normal.normalize();
        if (normal.dot(direction) > 0) normal = -normal;  // triangle back faces
        return r.m_hitFraction;
    }
};

// Suspension rays of one car: solid shapes only, never the car's own. Records what each wheel's
// ray hit; the vehicle casts its wheels in index order once per step.
struct WheelRaycaster : btVehicleRaycaster {
    WheelRaycaster(btCollisionWorld& w, const Rigidbody& body, std::size_t wheels)
        : world(w), self(body), hits(wheels, nullptr) {}

    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        NearestRay ray;
        ray.ignore = &self;
        ray.solidOnly = true;
        ray.direction = to - from;
        world.rayTest(from, to, ray);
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
};

}  // namespace dh
