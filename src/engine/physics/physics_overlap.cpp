#include "engine/game_object.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/bullet_world.h"
#include "engine/physics/physics_system.h"

namespace dh {
namespace {

// Visits the colliders behind the broadphase leaves a box overlaps until one passes the test.
struct AnyInBox : btDbvt::ICollide {
    std::uint32_t layerMask = ~0u;
    const Rigidbody* ignore = nullptr;
    const std::function<bool(const Collider&)>* test = nullptr;
    bool found = false;

    bool accepts(const Collider& c) const {
        return ((layerMask >> static_cast<unsigned>(c.gameObject().layer())) & 1u) && (*test)(c);
    }

    void Process(const btDbvtNode* leaf) override {
        if (found) return;
        const auto* proxy = static_cast<const btBroadphaseProxy*>(leaf->data);
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (ignore && owningBody(o) == ignore) return;
        if (o->getUserIndex() == kOwnsCollider) {
            found = accepts(*static_cast<const Collider*>(o->getUserPointer()));
        } else if (o->getUserIndex() == kOwnsBody) {
            for (const Collider* c : static_cast<const Rigidbody*>(o->getUserPointer())->colliders())
                if (accepts(*c)) {
                    found = true;
                    break;
                }
        }
    }
};

}  // namespace

bool PhysicsSystem::anyColliderInBox(const Vec3& lo, const Vec3& hi, std::uint32_t layerMask, const Rigidbody* ignore,
                                     const std::function<bool(const Collider&)>& test) {
    if (!test) return false;
    sync();
    AnyInBox query;
    query.layerMask = layerMask;
    query.ignore = ignore;
    query.test = &test;
    const btDbvtVolume box = btDbvtVolume::FromMM(toBt(glm::min(lo, hi)), toBt(glm::max(lo, hi)));
    // The broadphase's two trees: moving proxies and fixed ones. Bullet's own walk keeps its
    // stack in a local buffer (no allocation for trees this shallow).
    for (const btDbvt& set : bullet_->broadphase.m_sets) {
        set.collideTV(set.m_root, box, query);
        if (query.found) return true;
    }
    return false;
}

}  // namespace dh
