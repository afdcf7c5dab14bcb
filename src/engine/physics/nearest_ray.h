// Internal to engine/physics: the ray callback behind Physics::raycast and the wheels' suspension
// rays. Keeps the nearest hit, resolved to a collider; lives on the stack, allocates nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/game_object.h"
#include "engine/physics/bullet_world.h"

#include <BulletCollision/CollisionShapes/btOptimizedBvh.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletDynamics/Vehicle/btVehicleRaycaster.h>

namespace dh {

struct NearestRay : btCollisionWorld::RayResultCallback {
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

    btVector3 from{0, 0, 0};  // set with direction: the shapes tested here need both

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (ignore && owningBody(o) == ignore) return false;
        if (solidOnly && !o->hasContactResponse()) return false;
        // Boxes and spheres are met here exactly, far cheaper than Bullet's general convex cast
        // (a ray that starts inside one does not see it, as with Bullet's); other shapes go on
        // to Bullet, which reports a body's by child index.
        auto* self = const_cast<NearestRay*>(this);
        if (o->getUserIndex() == kOwnsCollider) {
            auto* c = static_cast<Collider*>(o->getUserPointer());
            if (!inMask(c)) return false;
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

// Suspension rays of one car: solid shapes only, never the car's own. Records what each wheel's
// ray hit; the vehicle casts its wheels in index order once per step.
//
// A car's wheel rays lie close together, so the broadphase is walked once for all of them
// (gather, before the vehicle update): each ray then meets the gathered leaves it crosses in
// the order Bullet's own walk of the broadphase would, with the same tests, and so gets the
// very same answer. The same goes one level down for triangle meshes: of a mesh's tree only
// the smallest subtree holding every triangle near the box is walked, by Bullet's own walk
// (a mesh with none near is left out). A ray outside the gathered box walks the world as usual.
struct WheelRaycaster : btVehicleRaycaster {
    WheelRaycaster(btCollisionWorld& w, const Rigidbody& body, std::size_t wheels)
        : world(w), self(body), hits(wheels, nullptr) {
        near.reserve(16);
        stack.reserve(64);
    }

    // The leaves of both broadphase trees whose volumes overlap the box [lo, hi] grown by `pad`,
    // in the order of btDbvt::rayTestInternal (moving tree first; the second child's subtree
    // before the first's). Leaves no wheel ray may test (the car's own, triggers) are left out.
    // Rays that stay within half the pad of [lo, hi] use them.
    void gather(const btDbvtBroadphase& broadphase, const btVector3& lo, const btVector3& hi, btScalar pad) {
        near.clear();
        const btVector3 grow(pad, pad, pad);
        boxMin = lo - grow * 0.5f;
        boxMax = hi + grow * 0.5f;
        const btDbvtVolume box = btDbvtVolume::FromMM(lo - grow, hi + grow);
        for (const btDbvt& set : broadphase.m_sets) {
            if (!set.m_root) continue;
            stack.clear();
            stack.push_back(set.m_root);
            while (!stack.empty()) {
                const btDbvtNode* node = stack.back();
                stack.pop_back();
                if (!Intersect(node->volume, box)) continue;
                if (node->isinternal()) {
                    stack.push_back(node->childs[0]);
                    stack.push_back(node->childs[1]);
                    continue;
                }
                auto* o = static_cast<btCollisionObject*>(static_cast<btBroadphaseProxy*>(node->data)->m_clientObject);
                if (!o->hasContactResponse() || owningBody(o) == &self) continue;
                Near n{node, o, nullptr, 0, 0};
                if (!narrowMesh(n, lo - grow, hi + grow)) continue;  // no triangle near: no ray hits it
                near.push_back(n);
            }
        }
        gathered = true;
    }
    void forget() { gathered = false; }

    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        NearestRay ray;
        ray.ignore = &self;
        ray.solidOnly = true;
        ray.from = from;
        ray.direction = to - from;
        if (gathered && inBox(from) && inBox(to))
            castNear(from, to, ray);
        else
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

private:
    struct Near {
        const btDbvtNode* leaf;
        btCollisionObject* object;
        btBvhTriangleMeshShape* mesh;  // with a quantized tree; nullptr: tested by Bullet as a whole
        int first, end;                // the mesh tree's nodes to walk: [first, end)
    };

    // Reaches the protected walk of a mesh tree over a range of its nodes (the one Bullet's ray
    // cast runs over all of them).
    struct BvhAccess : btQuantizedBvh {
        static constexpr auto walkAgainstRay = &BvhAccess::walkStacklessQuantizedTreeAgainstRay;
    };

    // For a mesh: the deepest node whose subtree holds every leaf whose quantized bounds meet the
    // box (world [lo, hi]); false when none does. A ray inside the box has quantized bounds inside
    // the box's, so the leaves it can reach are all in that subtree, met in the same order; the
    // nodes above and beside it could only turn the ray away.
    static bool narrowMesh(Near& n, const btVector3& lo, const btVector3& hi) {
        if (n.object->getCollisionShape()->getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE) return true;
        auto* mesh = static_cast<btBvhTriangleMeshShape*>(n.object->getCollisionShape());
        btOptimizedBvh* bvh = mesh->getOptimizedBvh();
        if (!bvh || !bvh->isQuantized()) return true;
        // The box in the mesh's own frame.
        const btTransform toLocal = n.object->getWorldTransform().inverse();
        btVector3 localLo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), localHi = -localLo;
        for (int c = 0; c < 8; ++c) {
            const btVector3 corner = toLocal * btVector3(c & 1 ? hi.x() : lo.x(), c & 2 ? hi.y() : lo.y(), c & 4 ? hi.z() : lo.z());
            localLo.setMin(corner);
            localHi.setMax(corner);
        }
        unsigned short qlo[3], qhi[3];
        bvh->quantizeWithClamp(qlo, localLo, 0);
        bvh->quantizeWithClamp(qhi, localHi, 1);
        const auto& nodes = bvh->getQuantizedNodeArray();
        auto meets = [&](int i) {
            return testQuantizedAabbAgainstQuantizedAabb(qlo, qhi, nodes[i].m_quantizedAabbMin, nodes[i].m_quantizedAabbMax) != 0;
        };
        auto size = [&](int i) { return nodes[i].isLeafNode() ? 1 : nodes[i].getEscapeIndex(); };
        if (nodes.size() == 0 || !meets(0)) return false;
        int at = 0;
        while (!nodes[at].isLeafNode()) {
            const int left = at + 1, right = left + size(left);
            const bool inLeft = meets(left), inRight = meets(right);
            if (inLeft && inRight) break;
            if (!inLeft && !inRight) return false;
            at = inLeft ? left : right;
        }
        n.mesh = mesh;
        n.first = at;
        n.end = at + size(at);
        return true;
    }

    // A mesh's triangles handed to a ray callback the way Bullet's mesh ray cast fetches them.
    struct TriangleFetch : btNodeOverlapCallback {
        TriangleFetch(btStridingMeshInterface& m, btTriangleCallback& c) : mesh(m), callback(c) {}
        void processNode(int part, int triangle) override {
            const unsigned char* vertices = nullptr;
            const unsigned char* indices = nullptr;
            int vertexCount = 0, stride = 0, indexStride = 0, faceCount = 0;
            PHY_ScalarType vertexType = PHY_FLOAT, indexType = PHY_INTEGER;
            mesh.getLockedReadOnlyVertexIndexBase(&vertices, vertexCount, vertexType, stride, &indices, indexStride,
                                                  faceCount, indexType, part);
            const unsigned char* face = indices + triangle * indexStride;
            const btVector3& scale = mesh.getScaling();
            btVector3 corners[3];
            for (int j = 0; j < 3; ++j) {
                int index = 0;
                if (indexType == PHY_SHORT)
                    index = reinterpret_cast<const unsigned short*>(face)[j];
                else if (indexType == PHY_UCHAR)
                    index = face[j];
                else
                    index = static_cast<int>(reinterpret_cast<const unsigned int*>(face)[j]);
                const unsigned char* at = vertices + index * stride;
                if (vertexType == PHY_FLOAT) {
                    const auto* v = reinterpret_cast<const float*>(at);
                    corners[j] = btVector3(v[0] * scale.getX(), v[1] * scale.getY(), v[2] * scale.getZ());
                } else {
                    const auto* v = reinterpret_cast<const double*>(at);
                    corners[j] = btVector3(btScalar(v[0]) * scale.getX(), btScalar(v[1]) * scale.getY(),
                                           btScalar(v[2]) * scale.getZ());
                }
            }
            callback.processTriangle(corners, part, triangle);
            mesh.unLockReadOnlyVertexBase(part);
        }
        btStridingMeshInterface& mesh;
        btTriangleCallback& callback;
    };

    // A triangle hit of a mesh ray, in the mesh's frame, passed on as Bullet's mesh ray cast does.
    struct MeshHits : btTriangleRaycastCallback {
        MeshHits(const btVector3& from, const btVector3& to, NearestRay& r, const btCollisionObject& o)
            : btTriangleRaycastCallback(from, to, r.m_flags), ray(r), object(o) {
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

    bool inBox(const btVector3& p) const {
        for (int k = 0; k < 3; ++k)
            if (p[k] < boxMin[k] || p[k] > boxMax[k]) return false;
        return true;
    }

    // btCollisionWorld::rayTest over the gathered leaves: the ray set up as Bullet's single-ray
    // callback does, each leaf's volume tested as the broadphase walk tests it (a ray that
    // crosses a leaf crosses every node above it), then that callback's own steps.
    void castNear(const btVector3& from, const btVector3& to, NearestRay& ray) const {
        btVector3 dir = to - from;
        dir.normalize();
        btVector3 inverse;
        unsigned int signs[3];
        for (int k = 0; k < 3; ++k) {
            inverse[k] = dir[k] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir[k];
            signs[k] = inverse[k] < 0.0;
        }
        const btScalar lambdaMax = dir.dot(to - from);
        btTransform fromPose, toPose;
        fromPose.setIdentity();
        fromPose.setOrigin(from);
        toPose.setIdentity();
        toPose.setOrigin(to);
        for (const Near& n : near) {
            const btVector3 bounds[2] = {n.leaf->volume.Mins(), n.leaf->volume.Maxs()};
            btScalar tmin = 1.0f;
            if (!btRayAabb2(from, inverse, signs, bounds, tmin, 0.0f, lambdaMax)) continue;
            if (ray.m_closestHitFraction == btScalar(0.0)) continue;
            if (!ray.needsCollision(n.object->getBroadphaseHandle())) continue;
            if (!n.mesh) {
                btCollisionWorld::rayTestSingle(fromPose, toPose, n.object, n.object->getCollisionShape(),
                                                n.object->getWorldTransform(), ray);
                continue;
            }
            const btTransform toLocal = n.object->getWorldTransform().inverse();
            const btVector3 localFrom = toLocal * from, localTo = toLocal * to;
            MeshHits hits(localFrom, localTo, ray, *n.object);
            TriangleFetch fetch(*n.mesh->getMeshInterface(), hits);
            const btVector3 zero(0, 0, 0);
            (n.mesh->getOptimizedBvh()->*BvhAccess::walkAgainstRay)(&fetch, localFrom, localTo, zero, zero, n.first,
                                                                     n.end);
        }
    }

    std::vector<Near> near;                 // leaves by the wheels, while gathered
    std::vector<const btDbvtNode*> stack;   // scratch of gather
    btVector3 boxMin{0, 0, 0}, boxMax{0, 0, 0};
    bool gathered = false;
};

}  // namespace dh
