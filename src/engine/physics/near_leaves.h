// Internal to engine/physics: the broadphase leaves near one place, gathered once, so that many
// short rays there need not each walk the whole broadphase (Bullet's road, wall and ground
// leaves cover the whole track, so every walk visits most of its tree).
//
// A ray that stays inside the gathered box meets the leaves it crosses in the order of Bullet's
// own walk (btDbvt::rayTestInternal: the moving tree first, the second child's subtree before
// the first's), with the same tests, and so gets the very same answer as btCollisionWorld::rayTest.
// The same goes one level down for triangle meshes: the leaves of a mesh's tree near the box
// are gathered with their triangles, and a ray meets them in tree order with the tests of
// Bullet's own walk of that tree (a leaf the ray's bounds meet meets every node above it), so
// the same triangles reach Bullet's ray-triangle test; a mesh with none near is left out. The
// gathered leaves are good while the broadphase is unchanged: the owner passes a generation it
// bumps at every change.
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
        triangles_.reserve(64);
    }

    // The leaves whose volumes overlap the box [lo, hi] grown by `pad`. Rays that stay within
    // half the pad of [lo, hi] may use them while the broadphase is at `generation`.
    void gather(const btDbvtBroadphase& broadphase, const btVector3& lo, const btVector3& hi, btScalar pad,
                std::uint64_t generation) {
        near_.clear();
        triangles_.clear();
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
                if (!gatherTriangles(n, boxLo, boxHi)) continue;  // none near: no ray here hits the mesh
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
            if (!n.bvh) {
                btCollisionWorld::rayTestSingle(fromPose, toPose, n.object, n.object->getCollisionShape(),
                                                n.object->getWorldTransform(), ray);
                continue;
            }
            castMesh(n, from, to, ray);
        }
    }

private:
    struct Near {
        const btDbvtNode* leaf;
        btCollisionObject* object;
        const btQuantizedBvh* bvh;  // a mesh's quantized tree; nullptr: tested by Bullet as a whole
        int first, end;             // its gathered triangles: triangles_[first, end)
    };

    // A leaf of a mesh's tree near the box, with its triangle as Bullet's mesh ray cast fetches it.
    struct Triangle {
        unsigned short qlo[3], qhi[3];  // the leaf's quantized bounds
        btVector3 bounds[2];            // the same, unquantized
        btVector3 corners[3];           // mesh frame, scaled
        int part, index;
    };

    bool inside(const btVector3& p) const {
        for (int k = 0; k < 3; ++k)
            if (p[k] < holdMin_[k] || p[k] > holdMax_[k]) return false;
        return true;
    }

    // For a mesh: the leaves whose quantized bounds meet the box (world [lo, hi]), in tree order,
    // with their triangles; false when there are none. A ray inside the box has quantized bounds
    // inside the box's, so these are all the leaves it can reach.
    bool gatherTriangles(Near& n, const btVector3& lo, const btVector3& hi) {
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
        if (nodes.size() == 0) return false;
        // The tree's own stackless order: a node that misses skips its subtree.
        const int end = nodes[0].isLeafNode() ? 1 : nodes[0].getEscapeIndex();
        n.bvh = bvh;
        n.first = static_cast<int>(triangles_.size());
        TriangleFetch fetch(*mesh->getMeshInterface());
        for (int i = 0; i < end;) {
            const btQuantizedBvhNode& node = nodes[i];
            const bool meets =
                testQuantizedAabbAgainstQuantizedAabb(qlo, qhi, node.m_quantizedAabbMin, node.m_quantizedAabbMax) != 0;
            if (node.isLeafNode()) {
                if (meets) {
                    Triangle t;
                    for (int k = 0; k < 3; ++k) {
                        t.qlo[k] = node.m_quantizedAabbMin[k];
                        t.qhi[k] = node.m_quantizedAabbMax[k];
                    }
                    t.bounds[0] = bvh->unQuantize(node.m_quantizedAabbMin);
                    t.bounds[1] = bvh->unQuantize(node.m_quantizedAabbMax);
                    t.part = node.getPartId();
                    t.index = node.getTriangleIndex();
                    fetch.corners(t.part, t.index, t.corners);
                    triangles_.push_back(t);
                }
                ++i;
            } else {
                i += meets ? 1 : node.getEscapeIndex();
            }
        }
        n.end = static_cast<int>(triangles_.size());
        return n.end > n.first;
    }

    // Bullet's mesh ray cast over the gathered triangles: the ray in the mesh's frame, set up as
    // the tree walk sets it up, each leaf tested as the walk tests it, then Bullet's own
    // ray-triangle test.
    void castMesh(const Near& n, const btVector3& from, const btVector3& to, NearestRay& ray) const {
        const btTransform toLocal = n.object->getWorldTransform().inverse();
        const btVector3 localFrom = toLocal * from, localTo = toLocal * to;
        btVector3 inverse = localTo - localFrom;
        inverse.safeNormalize();
        const btScalar lambdaMax = inverse.dot(localTo - localFrom);
        unsigned int signs[3];
        for (int k = 0; k < 3; ++k) {
            inverse[k] = inverse[k] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / inverse[k];
            signs[k] = inverse[k] < 0.0;
        }
        btVector3 rayLo = localFrom, rayHi = localFrom;
        rayLo.setMin(localTo);
        rayHi.setMax(localTo);
        unsigned short qlo[3], qhi[3];
        n.bvh->quantizeWithClamp(qlo, rayLo, 0);
        n.bvh->quantizeWithClamp(qhi, rayHi, 1);
        MeshHits hits(localFrom, localTo, ray, *n.object);
        for (int i = n.first; i < n.end; ++i) {
            const Triangle& t = triangles_[static_cast<std::size_t>(i)];
            if (!testQuantizedAabbAgainstQuantizedAabb(qlo, qhi, t.qlo, t.qhi)) continue;
            btScalar param = 1.0f;
            if (!btRayAabb2(localFrom, inverse, signs, t.bounds, param, 0.0f, lambdaMax)) continue;
            btVector3 corners[3] = {t.corners[0], t.corners[1], t.corners[2]};
            hits.processTriangle(corners, t.part, t.index);
        }
    }

    // A mesh's triangles as Bullet's mesh ray cast fetches them, with a part's arrays looked up
    // once for all its triangles.
    struct TriangleFetch {
        explicit TriangleFetch(btStridingMeshInterface& m) : mesh(m) {}
        ~TriangleFetch() {
            if (locked >= 0) mesh.unLockReadOnlyVertexBase(locked);
        }
        TriangleFetch(const TriangleFetch&) = delete;
        TriangleFetch& operator=(const TriangleFetch&) = delete;

        void corners(int part, int triangle, btVector3* out) {
            if (part != locked) {
                if (locked >= 0) mesh.unLockReadOnlyVertexBase(locked);
                int vertexCount = 0, faceCount = 0;
                mesh.getLockedReadOnlyVertexIndexBase(&vertices, vertexCount, vertexType, stride, &indices,
                                                      indexStride, faceCount, indexType, part);
                locked = part;
            }
            const unsigned char* face = indices + triangle * indexStride;
            const btVector3& scale = mesh.getScaling();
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
                    out[j] = btVector3(v[0] * scale.getX(), v[1] * scale.getY(), v[2] * scale.getZ());
                } else {
                    const auto* v = reinterpret_cast<const double*>(at);
                    out[j] = btVector3(btScalar(v[0]) * scale.getX(), btScalar(v[1]) * scale.getY(),
                                       btScalar(v[2]) * scale.getZ());
                }
            }
        }

        btStridingMeshInterface& mesh;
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
    std::vector<Triangle> triangles_;       // of the gathered meshes, each mesh's in tree order
    std::vector<const btDbvtNode*> stack_;  // scratch of gather
    btVector3 holdMin_{0, 0, 0}, holdMax_{0, 0, 0};
    std::uint64_t generation_ = 0;
    bool gathered_ = false;
};

}  // namespace dh
