// Internal to engine/physics: btCollisionWorld::rayTest for the nearest-hit ray, with the
// broadphase walked here. The two trees are walked in Bullet's own order (the moving tree
// first; of a node's children the second before the first), and each leaf is tested as
// Bullet's walk tests it and then as its ray callback does, so the answer is the same to the
// bit. It is quicker: an inner node gets a plain slab test grown a little (so it never refuses
// a node Bullet's test would enter), and a node that begins beyond the nearest hit so far is
// skipped (nothing in it can be nearer).
#pragma once

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include "engine/physics/nearest_ray.h"

namespace dh {

class BroadphaseRay {
public:
    BroadphaseRay() { stack_.reserve(64); }

    void cast(const btDbvtBroadphase& broadphase, const btVector3& from, const btVector3& to, NearestRay& ray) {
        const SingleRay single(from, to);
        // The ray over its own length, for the inner nodes.
        float origin[3], inv[3];
        for (int k = 0; k < 3; ++k) {
            const float d = to[k] - from[k];
            origin[k] = from[k];
            inv[k] = std::fabs(d) > 1e-30f ? 1.0f / d : std::copysign(1e30f, d);
        }
        auto reaches = [&](const btDbvtVolume& v) {
            const btVector3 &lo = v.Mins(), &hi = v.Maxs();
            float t0 = 0.0f, t1 = 1.0f;
            for (int k = 0; k < 3; ++k) {
                float a = (lo[k] - kGrow - origin[k]) * inv[k], b = (hi[k] + kGrow - origin[k]) * inv[k];
                if (a > b) std::swap(a, b);
                t0 = std::max(t0, a);
                t1 = std::min(t1, b);
            }
            return t0 <= t1 && t0 <= ray.m_closestHitFraction + kFractionSlack;
        };
        for (const btDbvt& set : broadphase.m_sets) {
            if (!set.m_root) continue;
            stack_.clear();
            stack_.push_back(set.m_root);
            while (!stack_.empty()) {
                const btDbvtNode* node = stack_.back();
                stack_.pop_back();
                if (!reaches(node->volume)) continue;
                if (node->isinternal()) {
                    stack_.push_back(node->childs[0]);
                    stack_.push_back(node->childs[1]);
                    continue;
                }
                if (!single.enters(*node)) continue;
                if (ray.m_closestHitFraction == btScalar(0.0)) return;
                single.test(*static_cast<btCollisionObject*>(static_cast<btBroadphaseProxy*>(node->data)->m_clientObject), ray);
            }
        }
    }

private:
    static constexpr float kGrow = 1e-3f;           // world units a box is grown by for the quick test
    static constexpr float kFractionSlack = 1e-4f;  // of the ray, beyond the nearest hit

    std::vector<const btDbvtNode*> stack_;
};

}  // namespace dh
