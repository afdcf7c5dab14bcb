// Internal to engine/physics: the Bullet objects of one scene and how a Bullet collision object
// leads back to its collider or body.
#pragma once

#include <btBulletDynamicsCommon.h>

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace dh {

// btCollisionObject user index: what the user pointer points at.
inline constexpr int kOwnsCollider = 1;
inline constexpr int kOwnsBody = 2;

inline Rigidbody* owningBody(const btCollisionObject* o);
inline Collider* colliderOf(const btCollisionObject* o, int childIndex);

// Keeps the shapes of one body apart; static-static pairs are already kept apart by their
// broadphase group.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        const Rigidbody* r0 = owningBody(static_cast<const btCollisionObject*>(p0->m_clientObject));
        const Rigidbody* r1 = owningBody(static_cast<const btCollisionObject*>(p1->m_clientObject));
        return !(r0 && r0 == r1);
    }
};

// Bullet's pools hold 4,096 contact manifolds and pair algorithms, every one touched at start
// (8.8 MB). A race of eight cars peaks near 75 manifolds and 125 algorithms; past the pool Bullet
// takes more from the heap, with the same results.
inline btDefaultCollisionConstructionInfo collisionPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    return info;
}

// Bullet's narrow phase, less the trigger pairs whose trigger call no component on either side
// overrides (a car's hit box against the road): they push nothing and would tell nobody.
void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);

struct BulletWorld {
    btDefaultCollisionConfiguration config{collisionPools()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;

    BulletWorld();
};

// Broadphase groups: static colliders never meet each other.
inline constexpr int kGroupMoving = btBroadphaseProxy::DefaultFilter;
inline constexpr int kGroupKinematic = btBroadphaseProxy::KinematicFilter;
inline constexpr int kGroupStatic = btBroadphaseProxy::StaticFilter;
inline constexpr int kMaskAll = btBroadphaseProxy::AllFilter;
inline constexpr int kMaskNotStatic = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;

inline Rigidbody* owningBody(const btCollisionObject* o) {
    if (!o) return nullptr;
    if (o->getUserIndex() == kOwnsBody) return static_cast<Rigidbody*>(o->getUserPointer());
    if (o->getUserIndex() == kOwnsCollider) return static_cast<Collider*>(o->getUserPointer())->attachedRigidbody();
    return nullptr;
}

// The collider behind a collision object; for a body, its compound child `childIndex`.
inline Collider* colliderOf(const btCollisionObject* o, int childIndex) {
    if (!o) return nullptr;
    if (o->getUserIndex() == kOwnsCollider) return static_cast<Collider*>(o->getUserPointer());
    if (o->getUserIndex() == kOwnsBody) {
        const auto& parts = static_cast<Rigidbody*>(o->getUserPointer())->colliders();
        if (childIndex >= 0 && static_cast<size_t>(childIndex) < parts.size()) return parts[static_cast<size_t>(childIndex)];
        return parts.size() == 1 ? parts[0] : nullptr;
    }
    return nullptr;
}

}  // namespace dh
