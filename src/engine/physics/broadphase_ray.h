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
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "engine/physics/nearest_ray.h"

namespace dh {

class BroadphaseRay {
public:
    BroadphaseRay() { stack_.reserve(64); }

    void cast(const btDbvtBroadphase& broadphase, const btVector3& from, const btVector3& to, NearestRay& ray) {
        const SingleRay single(from, to);
        // The ray over its own length, for the inner nodes.
        float origin[4] = {0.0f, 0.0f, 0.0f, 0.0f}, inv[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        for (int k = 0; k < 3; ++k) {
            const float d = to[k] - from[k];
            origin[k] = from[k];
            inv[k] = std::fabs(d) > 1e-30f ? 1.0f / d : std::copysign(1e30f, d);
        }
#if defined(__SSE__)
        // The same slab test four lanes at a time, without branches: the same sums in the same
        // order and exact minima and maxima, so it enters exactly the nodes the plain one does.
        const __m128 o4 = _mm_loadu_ps(origin), inv4 = _mm_loadu_ps(inv), grow4 = _mm_set1_ps(kGrow);
        auto reaches = [&](const btDbvtVolume& v) {
            const __m128 a = _mm_mul_ps(_mm_sub_ps(_mm_sub_ps(_mm_loadu_ps(v.Mins().m_floats), grow4), o4), inv4);
            const __m128 b = _mm_mul_ps(_mm_sub_ps(_mm_add_ps(_mm_loadu_ps(v.Maxs().m_floats), grow4), o4), inv4);
            const __m128 near = _mm_min_ps(a, b), far = _mm_max_ps(a, b);
            // Lanes x, y, z; the fourth is left out.
            __m128 t0 = _mm_max_ss(_mm_max_ss(_mm_max_ss(_mm_setzero_ps(), near),
                                              _mm_shuffle_ps(near, near, _MM_SHUFFLE(1, 1, 1, 1))),
                                   _mm_shuffle_ps(near, near, _MM_SHUFFLE(2, 2, 2, 2)));
            __m128 t1 = _mm_min_ss(_mm_min_ss(_mm_min_ss(_mm_set_ss(1.0f), far),
                                              _mm_shuffle_ps(far, far, _MM_SHUFFLE(1, 1, 1, 1))),
                                   _mm_shuffle_ps(far, far, _MM_SHUFFLE(2, 2, 2, 2)));
            const float f0 = _mm_cvtss_f32(t0), f1 = _mm_cvtss_f32(t1);
            return f0 <= f1 && f0 <= ray.m_closestHitFraction + kFractionSlack;
        };
#else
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
#endif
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
