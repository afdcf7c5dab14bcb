// Internal to engine/physics: the ray callback behind Physics::raycast and the wheels' suspension
// rays. Keeps the nearest hit, resolved to a collider; lives on the stack, allocates nothing.
#pragma once

#include <cstdint>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "engine/game_object.h"
#include "engine/physics/bullet_world.h"
#include "engine/physics/triangle_ray_tree.h"

namespace dh {

struct NearestRay : btCollisionWorld::RayResultCallback {
    // The ray's segment; set before casting.
    void segment(const btVector3& f, const btVector3& t) {
        from = f;
        to = t;
        direction = t - f;
    }

    // Closest entry of the ray into a box (half extents h, centred at the origin), as a
    // fraction of the ray; false when it misses or starts inside (like Bullet's casts).
    static bool enterBox(const btVector3& o, const btVector3& d, const btVector3& h, btScalar& t, btVector3& n) {
        btScalar tNear = -BT_LARGE_FLOAT, tFar = BT_LARGE_FLOAT;
        int axis = -1;
        for (int k = 0; k < 3; ++k) {
            if (btFabs(d[k]) < SIMD_EPSILON) {
                if (o[k] < -h[k] || o[k] > h[k]) return false;
                continue;
            }
            btScalar t0 = (-h[k] - o[k]) / d[k], t1 = (h[k] - o[k]) / d[k];
            if (t0 > t1) btSwap(t0, t1);
            if (t0 > tNear) {
                tNear = t0;
                axis = k;
            }
            tFar = btMin(tFar, t1);
            if (tNear > tFar) return false;
        }
        if (axis < 0 || tNear < 0 || tNear > 1) return false;
        t = tNear;
        n.setZero();
        n[axis] = d[axis] > 0 ? -1 : 1;
        return true;
    }

    static bool enterSphere(const btVector3& o, const btVector3& d, btScalar r, btScalar& t, btVector3& n) {
        const btScalar a = d.length2(), b = o.dot(d), c = o.length2() - r * r;
        if (c <= 0 || a <= 0) return false;  // starts inside
        const btScalar disc = b * b - a * c;
        if (disc < 0) return false;
        t = (-b - btSqrt(disc)) / a;
        if (t < 0 || t > 1) return false;
        n = (o + d * t).normalized();
        return true;
    }

    static bool exactShape(const btCollisionShape* shape) {
        const int type = shape->getShapeType();
        return type == BOX_SHAPE_PROXYTYPE || type == SPHERE_SHAPE_PROXYTYPE;
    }

    // Keeps the entry into one box or sphere at `pose` when it is the nearest so far.
    void testShape(const btCollisionObject& o, const btCollisionShape* shape, const btTransform& pose, Collider* c) {
        const btMatrix3x3& basis = pose.getBasis();
        const btVector3 lo = (from - pose.getOrigin()) * basis;
        const btVector3 ld = direction * basis;
        btScalar t = 0;
        btVector3 ln;
        const bool hit =
            shape->getShapeType() == BOX_SHAPE_PROXYTYPE
                ? enterBox(lo, ld, static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(), t, ln)
                : enterSphere(lo, ld, static_cast<const btSphereShape*>(shape)->getRadius(), t, ln);
        if (!hit || t >= m_closestHitFraction) return;
        m_closestHitFraction = t;
        m_collisionObject = &o;
        collider = c;
        normal = basis * ln;
    }

    // Tests every part of a body when all are boxes or spheres; false leaves them to Bullet.
    bool testParts(const btCollisionObject& o) {
        const btCollisionShape* top = o.getCollisionShape();
        const auto& parts = static_cast<const Rigidbody*>(o.getUserPointer())->colliders();
        const bool compound = top->getShapeType() == COMPOUND_SHAPE_PROXYTYPE;
        if (!compound && parts.size() != 1) return true;  // an empty shape: nothing to hit
        const auto* children = compound ? static_cast<const btCompoundShape*>(top) : nullptr;
        const int n = compound ? children->getNumChildShapes() : 1;
        auto shapeOf = [&](int i) { return compound ? children->getChildShape(i) : top; };
        for (int i = 0; i < n; ++i)
            if (!exactShape(shapeOf(i))) return false;
        for (int i = 0; i < n && static_cast<std::size_t>(i) < parts.size(); ++i) {
            Collider* c = parts[static_cast<std::size_t>(i)];
            if (!inMask(c)) continue;
            testShape(o, shapeOf(i),
                      compound ? o.getWorldTransform() * children->getChildTransform(i) : o.getWorldTransform(), c);
        }
        return true;
    }

    std::uint32_t layerMask = ~0u;
    const Rigidbody* ignore = nullptr;  // the shapes of this body and of its followers are skipped
    bool solidOnly = false;             // triggers are skipped
    btVector3 direction{0, 0, 0};       // from -> to, for facing the normal
    Collider* collider = nullptr;
    btVector3 normal{0, 0, 0};

    bool inMask(const Collider* c) const {
        return (layerMask >> static_cast<unsigned>(c->gameObject().layer())) & 1u;
    }

    btVector3 from{0, 0, 0}, to{0, 0, 0};  // see segment()

    // A triangle hit of a mesh ray, in the mesh's frame, passed on as Bullet's mesh ray cast does.
    struct MeshHits : btTriangleRaycastCallback {
        MeshHits(const btVector3& f, const btVector3& t, NearestRay& r, const btCollisionObject& o)
            : btTriangleRaycastCallback(f, t, r.m_flags), ray(r), object(o) {
            m_hitFraction = r.m_closestHitFraction;
        }
        btScalar reportHit(const btVector3& localNormal, btScalar fraction, int part, int triangle) override {
            btCollisionWorld::LocalShapeInfo info;
            info.m_shapePart = part;
            info.m_triangleIndex = triangle;
            btCollisionWorld::LocalRayResult result(&object, &info, object.getWorldTransform().getBasis() * localNormal,
                                                    fraction);
            return ray.addSingleResult(result, true);
        }
        NearestRay& ray;
        const btCollisionObject& object;
    };

    // A static mesh, through its ray tree (from node `start`), in its own frame as Bullet casts
    // into it.
    void castTree(const btCollisionObject& o, const TriangleRayTree& tree, int start = 0) {
        if (unmoved(o.getWorldTransform()) && nonZero(from) && nonZero(to)) {
            // A mesh at the world's origin, unturned (a track's): the ray in its frame is the
            // ray itself, as the inverse pose would give it (only a zero coordinate could come
            // out with another sign).
            MeshHits hits(from, to, *this, o);
            tree.cast(hits.m_from, hits.m_to, hits, start);
            return;
        }
        const btTransform toLocal = o.getWorldTransform().inverse();
        MeshHits hits(toLocal * from, toLocal * to, *this, o);
        tree.cast(hits.m_from, hits.m_to, hits, start);
    }
    static bool unmoved(const btTransform& pose) {
        const btMatrix3x3& b = pose.getBasis();
        const btVector3& p = pose.getOrigin();
        return b[0] == btVector3(1, 0, 0) && b[1] == btVector3(0, 1, 0) && b[2] == btVector3(0, 0, 1) &&
               p.x() == 0 && p.y() == 0 && p.z() == 0;
    }
    static bool nonZero(const btVector3& v) { return v.x() != 0 && v.y() != 0 && v.z() != 0; }

    // Whether this ray may meet the object at all (not the ignored body, not a trigger when
    // solid shapes only), and a collider's own object on top of that (its layer in the mask).
    bool passes(const btCollisionObject& o) const {
        return !(ignore && owningBody(&o) == ignore) && !(solidOnly && !o.hasContactResponse());
    }
    bool takes(const btCollisionObject& o, const Collider& c) const { return passes(o) && inMask(&c); }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!passes(*o)) return false;
        // Boxes and spheres are met here exactly, far cheaper than Bullet's general convex cast
        // (a ray that starts inside one does not see it, as with Bullet's), and static meshes
        // through their ray trees; other shapes go on to Bullet, which reports a body's by
        // child index.
        auto* self = const_cast<NearestRay*>(this);
        if (o->getUserIndex() == kOwnsCollider) {
            auto* c = static_cast<Collider*>(o->getUserPointer());
            if (!inMask(c)) return false;
            if (const TriangleRayTree* tree = TriangleRayTree::of(*o->getCollisionShape())) {
                self->castTree(*o, *tree);
                return false;
            }
            if (!exactShape(o->getCollisionShape())) return true;
            self->testShape(*o, o->getCollisionShape(), o->getWorldTransform(), c);
            return false;
        }
        if (o->getUserIndex() != kOwnsBody) return false;
        return !self->testParts(*o);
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

// A ray as btCollisionWorld::rayTest's single-ray callback sets it up, with what that callback
// does at a broadphase leaf the walk reaches; the walks of our own use it to give Bullet's answers.
struct SingleRay {
    SingleRay(const btVector3& f, const btVector3& t) : from(f), to(t) {
        btVector3 dir = t - f;
        dir.normalize();
        for (int k = 0; k < 3; ++k) {
            inverse[k] = dir[k] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir[k];
            signs[k] = inverse[k] < 0.0;
        }
        lambdaMax = dir.dot(t - f);
        fromPose.setIdentity();
        fromPose.setOrigin(f);
        toPose.setIdentity();
        toPose.setOrigin(t);
#if defined(__SSE__)
        from4_ = _mm_setr_ps(f.x(), f.y(), f.z(), 0.0f);
        inverse4_ = _mm_setr_ps(inverse.x(), inverse.y(), inverse.z(), 1.0f);
        backwards4_ = _mm_cmplt_ps(inverse4_, _mm_setzero_ps());
#endif
    }

    // The broadphase walk's test of a leaf's volume (btRayAabb2).
    bool enters(const btDbvtNode& leaf) const {
#if defined(__SSE__)
        // The same differences and products four lanes at once, then btRayAabb2's comparisons
        // in its order, without its branches on the larger and smaller: the same answer.
        const __m128 lo = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(leaf.volume.Mins().m_floats), from4_), inverse4_);
        const __m128 hi = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(leaf.volume.Maxs().m_floats), from4_), inverse4_);
        alignas(16) float n[4], f[4];  // the sides entered by and left by
        _mm_store_ps(n, _mm_or_ps(_mm_and_ps(backwards4_, hi), _mm_andnot_ps(backwards4_, lo)));
        _mm_store_ps(f, _mm_or_ps(_mm_and_ps(backwards4_, lo), _mm_andnot_ps(backwards4_, hi)));
        if ((n[0] > f[1]) | (n[1] > f[0])) return false;
        float tmin = n[1] > n[0] ? n[1] : n[0];
        float tmax = f[1] < f[0] ? f[1] : f[0];
        if ((tmin > f[2]) | (n[2] > tmax)) return false;
        tmin = n[2] > tmin ? n[2] : tmin;
        tmax = f[2] < tmax ? f[2] : tmax;
        return (tmin < lambdaMax) & (tmax > 0.0f);
#else
        const btVector3 bounds[2] = {leaf.volume.Mins(), leaf.volume.Maxs()};
        btScalar tmin = 1.0f;
        return btRayAabb2(from, inverse, signs, bounds, tmin, 0.0f, lambdaMax);
#endif
    }

    // The callback's own test of the leaf's object.
    void test(btCollisionObject& o, NearestRay& ray) const {
        if (!ray.needsCollision(o.getBroadphaseHandle())) return;
        btCollisionWorld::rayTestSingle(fromPose, toPose, &o, o.getCollisionShape(), o.getWorldTransform(), ray);
    }

    btVector3 from, to, inverse;
    unsigned int signs[3];
    btScalar lambdaMax;
    btTransform fromPose, toPose;
#if defined(__SSE__)
    __m128 from4_, inverse4_, backwards4_;  // for enters()
#endif
};

}  // namespace dh
