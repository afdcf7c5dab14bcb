// Internal to engine/physics: the broadphase leaves near one place, gathered once, so that many
// short rays there need not each walk the whole broadphase (Bullet's road, wall and ground
// leaves cover the whole track, so every walk visits most of its tree).
//
// A ray that stays inside the gathered box meets the leaves it crosses in the order of Bullet's
// own walk (btDbvt::rayTestInternal: the moving tree first, the second child's subtree before
// the first's), with the same tests, and so gets the very same answer as btCollisionWorld::rayTest.
// A static mesh with no node of its ray tree near the box is left out; the others are walked
// from below the nodes no ray inside the box can enter. The gathered leaves are good while the
// broadphase is unchanged: the owner passes a generation it bumps at every change.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/physics/nearest_ray.h"

namespace dh {

class NearLeaves {
public:
    // narrowTrees: a mesh's tree is walked from below the nodes the box cannot reach (worth it
    // for a small box; a wide one starts near the root anyway).
    explicit NearLeaves(std::size_t capacity = 24, bool narrowTrees = true) : narrowTrees_(narrowTrees) {
        near_.reserve(capacity);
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
                const TriangleRayTree* tree =
                    o->getUserIndex() == kOwnsCollider ? TriangleRayTree::of(*o->getCollisionShape()) : nullptr;
                Near n{node, o, tree, 0};
                if (n.tree && narrowTrees_ && (n.start = treeStart(*o, *n.tree, boxLo, boxHi)) < 0) continue;  // none near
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
        const SingleRay single(from, to);
        for (const Near& n : near_) {
            if (!single.enters(*n.leaf)) continue;
            if (ray.m_closestHitFraction == btScalar(0.0)) continue;
            if (n.tree) {
                // As needsCollision would, with the tree walked from below the nodes that
                // cannot be entered from here.
                const auto* c = static_cast<const Collider*>(n.object->getUserPointer());
                if (ray.takes(*n.object, *c)) ray.castTree(*n.object, *n.tree, n.start);
                continue;
            }
            single.test(*n.object, ray);
        }
    }

private:
    struct Near {
        const btDbvtNode* leaf;
        btCollisionObject* object;
        const TriangleRayTree* tree;  // a static mesh's, or nullptr
        int start;                    // where its walk starts for rays in the box
    };

    bool inside(const btVector3& p) const {
        for (int k = 0; k < 3; ++k)
            if (p[k] < holdMin_[k] || p[k] > holdMax_[k]) return false;
        return true;
    }

    // The node of a mesh's tree a walk starts from for rays in the box (world [lo, hi]), or -1.
    static int treeStart(const btCollisionObject& o, const TriangleRayTree& tree, const btVector3& lo,
                         const btVector3& hi) {
        const btTransform toLocal = o.getWorldTransform().inverse();
        btVector3 localLo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), localHi = -localLo;
        for (int c = 0; c < 8; ++c) {
            const btVector3 corner =
                toLocal * btVector3(c & 1 ? hi.x() : lo.x(), c & 2 ? hi.y() : lo.y(), c & 4 ? hi.z() : lo.z());
            localLo.setMin(corner);
            localHi.setMax(corner);
        }
        return tree.startInBox(localLo, localHi);
    }

    std::vector<Near> near_;
    std::vector<const btDbvtNode*> stack_;  // scratch of gather
    btVector3 holdMin_{0, 0, 0}, holdMax_{0, 0, 0};
    std::uint64_t generation_ = 0;
    bool gathered_ = false;
    bool narrowTrees_;
};

}  // namespace dh
