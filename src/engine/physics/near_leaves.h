// Internal to engine/physics: the broadphase leaves near one place, gathered once, so that many
// short rays there need not each walk the whole broadphase (Bullet's road, wall and ground
// leaves cover the whole track, so every walk visits most of its tree).
//
// A ray that stays inside the gathered box meets the leaves it crosses in the order of Bullet's
// own walk (btDbvt::rayTestInternal: the moving tree first, the second child's subtree before
// the first's), with the same tests, and so gets the very same answer as btCollisionWorld::rayTest.
// The same goes one level down for triangle meshes: only the smallest subtree of a mesh's tree
// that holds every triangle near the box is walked, by Bullet's own walk, and a mesh with none
// near is left out. The gathered leaves are good while the broadphase is unchanged: the owner
// passes a generation it bumps at every change.
#pragma once

#include <cstdint>
#include <vector>

#include <BulletCollision/CollisionShapes/btOptimizedBvh.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "engine/physics/nearest_ray.h"

namespace dh {

class NearLeaves {
public:
    NearLeaves() {
        near_.reserve(24);
        stack_.reserve(64);
    }

    // The leaves whose volumes overlap the box [lo, hi] grown by `pad`. Rays that stay within
    // half the pad of [lo, hi] may use them while the broadphase is at `generation`.
    void gather(const btDbvtBroadphase& broadphase, const btVector3& lo, const btVector3& hi, btScalar pad,
                std::uint64_t generation) {
        near_.clear();
        const btVector3 grow(pad, pad, pad);
        holdMin_ = lo - grow * 0.5f;
        holdMax_ = hi + grow * 0.5f;
        const btVector3 boxLo = lo - grow, boxHi = hi + grow;
        const btDbvtVolume box = btDbvtVolume::FromMM(boxLo, boxHi);
        for (const btDbvt& set : broadphase.m_sets) {
            if (!set.m_root) continue;
            stack_.clear();
            stack_.push_back(set.m_root);
            while (!stack_.empty()) {
                const btDbvtNode* node = stack_.back();
                stack_.pop_back();
                if (!Intersect(node->volume, box)) continue;
                if (node->isinternal()) {
                    stack_.push_back(node->childs[0]);
                    stack_.push_back(node->childs[1]);
                    continue;
                }
                auto* o = static_cast<btCollisionObject*>(static_cast<btBroadphaseProxy*>(node->data)->m_clientObject);
                Near n{node, o, nullptr, 0, 0};
                if (!narrowMesh(n, boxLo, boxHi)) continue;  // no triangle near: no ray here hits it
                near_.push_back(n);
            }
        }
        generation_ = generation;
        gathered_ = true;
    }

    // Whether the leaves were gathered at this generation of the broadphase.
    bool current(std::uint64_t generation) const { return gathered_ && generation == generation_; }
    // Whether the ray from..to may be cast here.
    bool holds(std::uint64_t generation, const btVector3& from, const btVector3& to) const {
        return current(generation) && inside(from) && inside(to);
    }

    // btCollisionWorld::rayTest over the gathered leaves: the ray set up as Bullet's single-ray
    // callback does, each leaf's volume tested as the broadphase walk tests it (a ray that
    // crosses a leaf crosses every node above it), then that callback's own steps.
    void cast(const btVector3& from, const btVector3& to, NearestRay& ray) const {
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
        for (const Near& n : near_) {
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

    bool inside(const btVector3& p) const {
        for (int k = 0; k < 3; ++k)
            if (p[k] < holdMin_[k] || p[k] > holdMax_[k]) return false;
        return true;
    }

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
            const btVector3 corner =
                toLocal * btVector3(c & 1 ? hi.x() : lo.x(), c & 2 ? hi.y() : lo.y(), c & 4 ? hi.z() : lo.z());
            localLo.setMin(corner);
            localHi.setMax(corner);
        }
        unsigned short qlo[3], qhi[3];
        bvh->quantizeWithClamp(qlo, localLo, 0);
        bvh->quantizeWithClamp(qhi, localHi, 1);
        const auto& nodes = bvh->getQuantizedNodeArray();
        auto meets = [&](int i) {
            return testQuantizedAabbAgainstQuantizedAabb(qlo, qhi, nodes[i].m_quantizedAabbMin,
                                                         nodes[i].m_quantizedAabbMax) != 0;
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

    // A mesh's triangles handed to a ray callback as Bullet's mesh ray cast fetches them, with
    // the mesh part's arrays looked up once per ray rather than once per triangle.
    struct TriangleFetch : btNodeOverlapCallback {
        TriangleFetch(btStridingMeshInterface& m, btTriangleCallback& c) : mesh(m), callback(c) {}
        ~TriangleFetch() override {
            if (locked >= 0) mesh.unLockReadOnlyVertexBase(locked);
        }
        TriangleFetch(const TriangleFetch&) = delete;
        TriangleFetch& operator=(const TriangleFetch&) = delete;

        void processNode(int part, int triangle) override {
            if (part != locked) {
                if (locked >= 0) mesh.unLockReadOnlyVertexBase(locked);
                int vertexCount = 0, faceCount = 0;
                mesh.getLockedReadOnlyVertexIndexBase(&vertices, vertexCount, vertexType, stride, &indices,
                                                      indexStride, faceCount, indexType, part);
                locked = part;
            }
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
        }
        btStridingMeshInterface& mesh;
        btTriangleCallback& callback;
        int locked = -1;  // the part whose arrays are held
        const unsigned char* vertices = nullptr;
        const unsigned char* indices = nullptr;
        int stride = 0, indexStride = 0;
        PHY_ScalarType vertexType = PHY_FLOAT, indexType = PHY_INTEGER;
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

    std::vector<Near> near_;
    std::vector<const btDbvtNode*> stack_;  // scratch of gather
    btVector3 holdMin_{0, 0, 0}, holdMax_{0, 0, 0};
    std::uint64_t generation_ = 0;
    bool gathered_ = false;
};

}  // namespace dh
