// Membership: which colliders, bodies and wheels are in the Bullet world, and how they join and
// leave. The step itself is in physics_step.cpp, rays in physics_raycast.cpp.
#include "engine/physics/physics_system.h"

#include <algorithm>
#include <cassert>

#include "engine/game_object.h"
#include "engine/physics/broadphase_ray.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/bullet_world.h"
#include "engine/physics/wheel_raycaster.h"
#include "engine/physics/physics.h"
#include "engine/physics/wheel_collider.h"
#include "engine/world.h"

namespace dh {
namespace {

// (object id, component index): creation order, the same in every run of the same scene.
std::uint64_t orderOf(const Component& c) {
    // The loop finds the component's slot on its object. The id sits above the low 16 bits, so
    // objects compare first and slots break ties: object 3, slot 2 gives 3 * 65536 + 2 = 196610.
    // That holds while slots stay below 65536.
    const GameObject& o = c.gameObject();
    const auto& comps = o.components();
    std::uint64_t index = 0;
    for (std::size_t i = 0; i < comps.size(); ++i)
        if (comps[i].get() == &c) index = i;
    return (o.id() << 16) | index;
}

// The vector must already be sorted by the same order. The binary search lands on x itself if it
// is there, provided no two entries share an order, so a second insert changes nothing.
template <class T, class Less>
void insertByOrder(std::vector<T*>& v, T* x, Less less) {
    auto it = std::lower_bound(v.begin(), v.end(), x, less);
    if (it == v.end() || *it != x) v.insert(it, x);
}

// Closes the gap without reordering the rest, which keeps live_ and standalone_ sorted. A value
// that is not in the list is no error.
template <class T>
void eraseValue(std::vector<T*>& v, const T* x) {
    v.erase(std::remove(v.begin(), v.end(), x), v.end());
}

// A mirrored object has a negative scale, and shapes get its size alone: (-2, 1, 1) becomes (2, 1,
// 1).
Vec3 absScale(const Transform& t) { return glm::abs(t.lossyScale()); }

// The world pose of a collider's shape: its object's pose moved by the (scaled) centre.
btTransform shapePose(const Collider& c) {
    const Transform& t = c.gameObject().transform();
    // A Bullet transform carries no scale. The scale moves the centre here, while the shape's size
    // has it built in by makeShape().
    return toBt(t.transformPoint(c.center()), t.rotation());
}

}  // namespace

BulletWorld::BulletWorld() {
    world.setGravity(btVector3(0, Physics::kGravity, 0));
    // Static shapes only move when the game moves them; their bounds are refreshed then.
    world.setForceUpdateAllAabbs(false);
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    // Replaces Bullet's own per-pair test with one that drops trigger pairs nobody listens to
    // before any contact points are worked out.
    dispatcher.setNearCallback(&nearCallback);
}

namespace {

bool hears(const GameObject& o) { return o.componentHooks() & Component::kTriggerHook; }

// Whether a trigger call about this side reaches a component that overrides onTriggerEnter: on
// the collider's object or the object of the body holding it (deliver() calls both).
bool triggerHeard(const btCollisionObject* o) {
    // The user index tells what the user pointer points at, so it must be read before the cast.
    // placeStandalone() and rebuildBody() set both before an object joins the world.
    if (o->getUserIndex() == kOwnsCollider) {
        const auto* c = static_cast<const Collider*>(o->getUserPointer());
        return hears(c->gameObject()) || (c->attachedRigidbody() && hears(c->attachedRigidbody()->gameObject()));
    }
    if (o->getUserIndex() == kOwnsBody) {
        const auto* r = static_cast<const Rigidbody*>(o->getUserPointer());
        if (hears(r->gameObject())) return true;
        // The pair does not say which part of the body is touched, so one listening part is enough
        // to keep it.
        for (const Collider* c : r->colliders())
            if (hears(c->gameObject())) return true;
        return false;
    }
    // An object with neither mark counts as heard, which leaves its pair to Bullet's usual
    // handling.
    return true;
}

// A body's own object is not a trigger: gather() puts trigger colliders among the followers, each
// with a collision object of its own.
bool isTrigger(const btCollisionObject* o) {
    return o->getUserIndex() == kOwnsCollider && static_cast<const Collider*>(o->getUserPointer())->isTrigger();
}

}  // namespace

// A pair is skipped when one side is a trigger and neither side has a listener. Both sides are
// asked because deliver() calls both, and the listener may be on the solid one.
void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    const auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if ((isTrigger(o0) || isTrigger(o1)) && !triggerHeard(o0) && !triggerHeard(o1)) {
        // Points found while someone listened would otherwise stay and read as a touch.
        if (pair.m_algorithm) {
            // The algorithm is there once the pair has been tested before. Its manifolds are
            // emptied rather than released, so the pair can be picked up again when a listener
            // appears.
            btManifoldArray manifolds;
            pair.m_algorithm->getAllContactManifolds(manifolds);
            for (int i = 0; i < manifolds.size(); ++i) manifolds[i]->clearManifold();
        }
        return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

namespace {

// The last world looked up and its system: every ray of a step asks for the same one, and the
// world's own lookup walks its systems with dynamic_cast. The game runs its worlds on one thread;
// a system leaving clears the entry.
struct LastLookup {
    const World* world = nullptr;
    PhysicsSystem* system = nullptr;
};
LastLookup gLast;

}  // namespace

PhysicsSystem::PhysicsSystem(World& world)
    : world_(world), bullet_(std::make_unique<BulletWorld>()), broadphaseRay_(std::make_unique<BroadphaseRay>()),
      fanLeaves_(std::make_unique<NearLeaves>(64, false)) {}

PhysicsSystem::~PhysicsSystem() {
    // Cleared first, or of() would go on handing out this system for the same world.
    if (gLast.system == this) gLast = {};
    // Components that outlive the system (they should not) must not call back into it.
    auto live = live_;
    // Works on a copy, since dropBody() erases each body from live_ as the loop runs.
    for (Rigidbody* r : live) takeOutBody(*r, OnLeave::Forget);
    auto standalone = standalone_;
    for (Collider* c : standalone) takeOut(*c, OnLeave::Forget);
    // Comes after the bodies are taken apart, because that queues their colliders and wheels that
    // are still wanted. A flag left set would make a later queue() return without adding anything.
    for (Collider* c : pendingColliders_) c->pending_ = false;
    for (Rigidbody* r : pendingBodies_) r->pending_ = false;
    for (WheelCollider* w : pendingWheels_) w->pending_ = false;
}

// Calling it again for the same world returns the system already there.
PhysicsSystem& PhysicsSystem::install(World& world) {
    if (PhysicsSystem* s = of(world)) return *s;
    return *world.addSystem<PhysicsSystem>(world);
}

PhysicsSystem* PhysicsSystem::of(World& world) {
    if (gLast.world == &world) return gLast.system;
    PhysicsSystem* s = world.system<PhysicsSystem>();
    // A failed lookup is not remembered, so asking before install() does not hide the system added
    // later.
    if (s) gLast = {&world, s};
    return s;
}

btDiscreteDynamicsWorld& PhysicsSystem::bulletWorld() { return bullet_->world; }

void PhysicsSystem::sceneLoaded() { resetWorld(); }

// Survivors of a scene load rejoin a fresh world, so a scene always starts from the same state.
void PhysicsSystem::resetWorld() {
    auto live = live_;
    // Taking a body out also queues its parts, followers and wheels that are still wanted. Forget
    // drops their touches without Exit calls.
    for (Rigidbody* r : live) {
        takeOutBody(*r, OnLeave::Forget);
        if (r->wanted_) queue(*r);
    }
    auto standalone = standalone_;
    for (Collider* c : standalone) {
        takeOut(*c, OnLeave::Forget);
        if (c->wanted_) queue(*c);
    }
    // With no earlier pairs to compare against, a touch that lasts across the reset is reported as
    // a new one by the next step.
    pairs_.clear();
    events_.clear();
    leftExits_.clear();
    // The old world goes after the bodies and colliders have been removed from it, as their
    // removal still works on that world.
    bullet_ = std::make_unique<BulletWorld>();
    changed();
}

// ---------------------------------------------------------------------------------------------
// Registration.

void PhysicsSystem::queue(Collider& c) {
    // The flag stands for an entry in the list, so a component queued several times before a sync
    // joins once. Disabling it meanwhile leaves the entry in place; sync() checks wanted_ again
    // and passes over it.
    if (c.pending_) return;
    c.pending_ = true;
    pendingColliders_.push_back(&c);
}

void PhysicsSystem::queue(Rigidbody& r) {
    if (r.pending_) return;
    r.pending_ = true;
    pendingBodies_.push_back(&r);
}

void PhysicsSystem::queue(WheelCollider& w) {
    if (w.pending_) return;
    w.pending_ = true;
    pendingWheels_.push_back(&w);
}

// Several changes before a sync cost one rebuild: the flag stays set until sync() reaches the
// body.
void PhysicsSystem::markDirty(Rigidbody& r) {
    if (r.dirty_) return;
    r.dirty_ = true;
    dirtyBodies_.push_back(&r);
}

// Joining waits for the next sync(), whereas leaving happens at once and its Exit calls wait for
// the next step. The order is worked out before queueing because sync() sorts by it.
void PhysicsSystem::colliderWanted(Collider& c, bool wanted) {
    c.wanted_ = wanted;
    if (wanted) {
        c.order_ = orderOf(c);
        queue(c);
    } else {
        takeOut(c, OnLeave::Exit);
    }
}

void PhysicsSystem::bodyWanted(Rigidbody& r, bool wanted) {
    r.wanted_ = wanted;
    if (wanted) {
        r.order_ = orderOf(r);
        queue(r);
    } else {
        // The body's colliders that are still wanted are queued by this, and at the next sync they
        // join an enclosing body or stand alone.
        takeOutBody(r, OnLeave::Exit);
    }
}

void PhysicsSystem::wheelWanted(WheelCollider& w, bool wanted) {
    w.wanted_ = wanted;
    if (wanted) {
        w.order_ = orderOf(w);
        queue(w);
    } else {
        detachWheel(w);
    }
}

// A part is built into its body's shape, so the body is rebuilt. A collider with an object of its
// own leaves and is queued to rejoin; Keep holds on to its touches, so one that lasts through the
// change causes no Exit followed by a second Enter.
void PhysicsSystem::colliderChanged(Collider& c) {
    switch (c.placement_) {
        case Collider::Placement::None: return;  // joins with the new values anyway
        case Collider::Placement::Part: markDirty(*c.attached_); return;
        case Collider::Placement::Standalone:
        case Collider::Placement::Follower:
            takeOut(c, OnLeave::Keep);
            queue(c);
            return;
    }
}

void PhysicsSystem::bodyChanged(Rigidbody& r) {
    if (r.wanted_) markDirty(r);
}

namespace {
// Entries are blanked rather than erased because deliverEvents() walks these lists by index and
// deliver() holds a reference into them. Losing a collider voids the event, while losing a body
// leaves the collider's own object to be called.
template <class T>
void markGone(std::vector<T>& events, const void* who, bool collider) {
    for (auto& e : events) {
        if (collider && (e.a == who || e.b == who)) e.a = e.b = nullptr;
        if (!collider) {
            if (e.aBody == who) e.aBody = nullptr;
            if (e.bBody == who) e.bBody = nullptr;
        }
    }
}
}  // namespace

void PhysicsSystem::colliderGone(Collider& c) {
    takeOut(c, OnLeave::Forget);
    // takeOut() returns early for a collider that is already out, such as one changed and waiting
    // to rejoin, yet its pairs were kept. They have to go before its memory does.
    endPairs(c, OnLeave::Forget);
    eraseValue(pendingColliders_, &c);
    markGone(events_, &c, true);
    markGone(leftExits_, &c, true);
    markGone(delivering_, &c, true);
    c.system_ = nullptr;
}

void PhysicsSystem::bodyGone(Rigidbody& r) {
    takeOutBody(r, OnLeave::Forget);
    eraseValue(pendingBodies_, &r);
    eraseValue(dirtyBodies_, &r);
    eraseValue(rebuilding_, &r);
    markGone(events_, &r, false);
    markGone(leftExits_, &r, false);
    markGone(delivering_, &r, false);
    r.system_ = nullptr;
}

void PhysicsSystem::wheelGone(WheelCollider& w) {
    // Marks the body dirty as well, so its vehicle is built again without this wheel.
    detachWheel(w);
    eraseValue(pendingWheels_, &w);
    w.system_ = nullptr;
}

// Climbs from the object itself towards the root, and the nearest wanted body wins. Being wanted
// is enough: the body need not have joined yet, which lets sync() ask before anything is rebuilt.
Rigidbody* PhysicsSystem::bodyFor(GameObject& object) const {
    for (Transform* t = &object.transform(); t; t = t->parent())
        for (const auto& comp : t->gameObject().components())
            if (auto* r = dynamic_cast<Rigidbody*>(comp.get()); r && r->wanted_) return r;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Leaving.

void PhysicsSystem::endPairs(Collider& c, OnLeave how) {
    if (how == OnLeave::Keep) return;
    // Packs the surviving pairs towards the front in their old order. collectContacts() merges
    // this list with the new one and needs it sorted.
    auto keep = pairs_.begin();
    for (auto it = pairs_.begin(); it != pairs_.end(); ++it) {
        if (it->a != &c && it->b != &c) {
            *keep++ = *it;
            continue;
        }
        // Triggers report no exit. The attached bodies are read here, so callers must end pairs
        // before clearing attached_. The relative velocity is zero, as takeOutBody() has already
        // destroyed the Bullet body by this point.
        if (how == OnLeave::Exit && !it->a->isTrigger_ && !it->b->isTrigger_)
            leftExits_.push_back(Event{it->a, it->b, it->a->attached_, it->b->attached_, EventKind::Exit,
                                       it->point, it->normal, Vec3(0.0f)});
    }
    pairs_.erase(keep, pairs_.end());
}

void PhysicsSystem::takeOut(Collider& c, OnLeave how) {
    if (c.placement_ == Collider::Placement::None) return;
    changed();
    endPairs(c, how);
    switch (c.placement_) {
        case Collider::Placement::Standalone:
            bullet_->world.removeCollisionObject(c.object_.get());
            eraseValue(standalone_, &c);
            break;
        case Collider::Placement::Follower:
            bullet_->world.removeCollisionObject(c.object_.get());
            // Changes the body's follower list, so a loop over that list has to run on a copy, as
            // takeOutBody() does.
            eraseValue(c.attached_->followers_, &c);
            break;
        case Collider::Placement::Part: {
            Rigidbody& r = *c.attached_;
            // A body wearing its single part's shape directly has a null shape_, which is how the
            // two cases are told apart.
            if (r.shape_ && r.shape_->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
                // Out of the compound at once (its shape goes with it).
                auto* compound = static_cast<btCompoundShape*>(r.shape_.get());
                // parts_ repeats Bullet's swap so that slot and partIndex_ still agree: removing A
                // from A, B, C leaves C, B with C's index now 0. If the part was itself the last,
                // the index written to it is reset below.
                const int index = c.partIndex_;
                compound->removeChildShapeByIndex(index);  // moves the last child into `index`
                Collider* last = r.parts_.back();
                r.parts_[static_cast<std::size_t>(index)] = last;
                last->partIndex_ = index;
                r.parts_.pop_back();
                compound->recalculateLocalAabb();
            } else {
                // The body wears this collider's shape itself: it leaves with it.
                dropBody(r);
                // The one part was this collider, so nothing else is lost from the list.
                r.parts_.clear();
            }
            markDirty(r);  // rebuilt at the next sync
            break;
        }
        case Collider::Placement::None: break;
    }
    c.placement_ = Collider::Placement::None;
    c.attached_ = nullptr;
    c.partIndex_ = -1;
    // The collision object points to the shape, so it is destroyed first.
    c.object_.reset();
    c.shape_.reset();
}

void PhysicsSystem::detachWheel(WheelCollider& w) {
    if (!w.attached_) return;
    // The other wheels keep their indices, because the vehicle keeps this wheel's slot until the
    // body is rebuilt.
    eraseValue(w.attached_->wheels_, &w);
    markDirty(*w.attached_);
    w.attached_ = nullptr;
    w.index_ = -1;
    w.grounded_ = false;
    w.ground_ = nullptr;
}

// Takes the Bullet body (and its vehicle) out of the world, keeping its motion for a rebuild.
void PhysicsSystem::dropBody(Rigidbody& r) {
    changed();
    // The vehicle holds plain pointers to the raycaster and the body, so it goes before both.
    r.vehicle_.reset();
    r.raycaster_.reset();
    if (r.body_) {
        // Read while the body still exists. A second call before the rebuild finds no body and
        // leaves the saved motion alone.
        r.velocity_ = toVec3(r.body_->getLinearVelocity());
        r.angularVelocity_ = toVec3(r.body_->getAngularVelocity());
        bullet_->world.removeRigidBody(r.body_.get());
        r.body_.reset();
    }
    eraseValue(live_, &r);
}

void PhysicsSystem::takeOutBody(Rigidbody& r, OnLeave how) {
    // The body goes before the shapes it points to; the parts' shapes and the compound are
    // released further down.
    dropBody(r);
    for (WheelCollider* w : r.wheels_) {
        w->attached_ = nullptr;
        w->index_ = -1;
        w->grounded_ = false;
        w->ground_ = nullptr;
        // A wheel that is still enabled may find another body further up the hierarchy.
        if (w->wanted_) queue(*w);
    }
    r.wheels_.clear();
    for (Collider* c : r.parts_) {
        endPairs(*c, how);
        c->placement_ = Collider::Placement::None;
        c->attached_ = nullptr;
        c->partIndex_ = -1;
        c->shape_.reset();
        if (c->wanted_) queue(*c);
    }
    r.parts_.clear();
    auto followers = r.followers_;
    for (Collider* f : followers) {
        takeOut(*f, how);
        if (f->wanted_) queue(*f);
    }
    r.shape_.reset();
}

// ---------------------------------------------------------------------------------------------
// Joining.

void PhysicsSystem::sync() {
    // Every raycast comes through here, so the usual case of nothing waiting costs four checks.
    if (pendingColliders_.empty() && pendingBodies_.empty() && pendingWheels_.empty() && dirtyBodies_.empty())
        return;
    changed();
    // Sorting makes the order of joining independent of the order in which the game enabled
    // things, so the same scene builds the same world.
    std::sort(pendingBodies_.begin(), pendingBodies_.end(), byOrder<Rigidbody>);
    for (Rigidbody* r : pendingBodies_) {
        r->pending_ = false;
        if (r->wanted_) markDirty(*r);
    }
    pendingBodies_.clear();
    std::sort(pendingColliders_.begin(), pendingColliders_.end(), byOrder<Collider>);
    for (Collider* c : pendingColliders_) {
        c->pending_ = false;
        if (!c->wanted_ || c->placement_ != Collider::Placement::None) continue;
        // A collider under a body is not placed here; rebuilding the body gathers it.
        if (Rigidbody* r = bodyFor(c->gameObject()))
            markDirty(*r);
        else
            placeStandalone(*c);
    }
    pendingColliders_.clear();
    std::sort(pendingWheels_.begin(), pendingWheels_.end(), byOrder<WheelCollider>);
    for (WheelCollider* w : pendingWheels_) {
        w->pending_ = false;
        if (!w->wanted_ || w->attached_) continue;
        // A wheel with no body above it leaves the queue. gather() finds it when such a body joins
        // later.
        if (Rigidbody* r = bodyFor(w->gameObject())) markDirty(*r);
    }
    pendingWheels_.clear();
    // A body that takes colliders over from an enclosing body makes that one dirty too.
    while (!dirtyBodies_.empty()) {
        // The swap empties the dirty list for marks made during this round. If a newly enabled
        // body takes a part from the car around it, the car is marked and rebuilt without that
        // part in the next round.
        rebuilding_.swap(dirtyBodies_);
        std::sort(rebuilding_.begin(), rebuilding_.end(), byOrder<Rigidbody>);
        for (std::size_t i = 0; i < rebuilding_.size(); ++i) {
            Rigidbody* r = rebuilding_[i];
            if (!r) continue;  // destroyed meanwhile
            // Cleared before the rebuild. A body still ahead in this round keeps its flag, so
            // marking it again adds nothing, while one already rebuilt is listed for the next
            // round.
            r->dirty_ = false;
            rebuildBody(*r);
        }
        rebuilding_.clear();
    }
}

void PhysicsSystem::placeStandalone(Collider& c) {
    changed();
    c.shape_ = c.makeShape(absScale(c.transform()));
    // Without a shape the collider stays out of the world, with its placement still None.
    if (!c.shape_) return;
    c.object_ = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *c.object_;
    o.setCollisionShape(c.shape_.get());
    o.setWorldTransform(shapePose(c));
    o.setUserPointer(&c);
    o.setUserIndex(kOwnsCollider);
    o.setFriction(c.friction_);
    o.setRestitution(c.restitution_);
    // A trigger's contacts are found but push nothing.
    o.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                        (c.isTrigger_ ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    c.placement_ = Collider::Placement::Standalone;
    c.attached_ = nullptr;
    // pullPoses() compares against this pose and leaves the collider alone until its object moves.
    c.placedPosition_ = c.transform().position();
    c.placedRotation_ = c.transform().rotation();
    bullet_->world.addCollisionObject(&o, kGroupStatic, kMaskNotStatic);
    // Asleep like Bullet's own static bodies: bounds are refreshed only when the game moves it.
    o.setActivationState(ISLAND_SLEEPING);
    insertByOrder(standalone_, &c, byOrder<Collider>);
}

void PhysicsSystem::gather(GameObject& object, Rigidbody& r) {
    // An inactive object hides its whole subtree, so the walk stops here.
    if (!object.activeInHierarchy()) return;
    for (const auto& comp : object.components()) {
        // The walk also passes through objects held by a nested body; asking bodyFor() leaves
        // those colliders to that body.
        if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->wanted_ && bodyFor(object) == &r) {
            if (c->placement_ == Collider::Placement::Standalone ||
                (c->attached_ && c->attached_ != &r))
                takeOut(*c, OnLeave::Keep);
            // Solid convex colliders become parts of the body's own shape. Triggers and the rest
            // get separate objects that follow it.
            if (c->isTrigger_ || !c->convex())
                r.followers_.push_back(c);
            else
                r.parts_.push_back(c);
        } else if (auto* w = dynamic_cast<WheelCollider*>(comp.get()); w && w->wanted_ && bodyFor(object) == &r) {
            if (w->attached_ && w->attached_ != &r) detachWheel(*w);
            r.wheels_.push_back(w);
        }
    }
    for (Transform* child : object.transform().children()) gather(child->gameObject(), r);
}

void PhysicsSystem::rebuildBody(Rigidbody& r) {
    changed();
    // A body disabled after it was marked has already been taken apart by bodyWanted().
    if (!r.wanted_) return;
    // Take the old body apart, keeping its motion and its colliders' contacts.
    dropBody(r);
    // Undone by hand rather than through takeOut(), which would mark this body dirty again. The
    // pairs stay untouched, so lasting contacts carry on.
    for (Collider* c : r.parts_) {
        c->placement_ = Collider::Placement::None;
        c->attached_ = nullptr;
        c->partIndex_ = -1;
        c->shape_.reset();
    }
    r.parts_.clear();
    for (Collider* f : r.followers_) {
        bullet_->world.removeCollisionObject(f->object_.get());
        f->object_.reset();
        f->shape_.reset();
        f->placement_ = Collider::Placement::None;
        f->attached_ = nullptr;
    }
    r.followers_.clear();
    for (WheelCollider* w : r.wheels_) {
        w->attached_ = nullptr;
        w->index_ = -1;
    }
    r.wheels_.clear();
    r.shape_.reset();

    gather(r.gameObject(), r);
    // gather() lists things in hierarchy order. Creation order fixes the child indices and decides
    // which part is first, and the first one supplies the body's friction and restitution.
    std::sort(r.parts_.begin(), r.parts_.end(), byOrder<Collider>);
    std::sort(r.followers_.begin(), r.followers_.end(), byOrder<Collider>);
    std::sort(r.wheels_.begin(), r.wheels_.end(), byOrder<WheelCollider>);

    const Transform& bt = r.transform();
    const Vec3 p = bt.position();
    const Quat q = bt.rotation();
    const Quat qInv = glm::inverse(q);

    // The solid parts' shapes, placed relative to the body.
    std::vector<btTransform>& locals = partPoses_;
    locals.clear();
    for (std::size_t i = 0; i < r.parts_.size(); ++i) {
        Collider* c = r.parts_[i];
        const Transform& ct = c->transform();
        c->shape_ = c->makeShape(absScale(ct));
        // Undoes the body's position, then its rotation. With the body at (10, 0, 0) turned 90
        // degrees about Y, a part at (12, 0, 0) is offset by (2, 0, 0) and lands at (0, 0, 2), two
        // units ahead.
        locals.push_back(toBt(qInv * (ct.transformPoint(c->center_) - p), qInv * ct.rotation()));
        c->placement_ = Collider::Placement::Part;
        c->attached_ = &r;
        c->partIndex_ = static_cast<int>(i);
    }
    // One collider centred on the body is used as it is (cheaper, and Bullet's compound pairs
    // allocate near meshes); several make a compound; none an empty shape that meets nothing.
    btCollisionShape* shape = nullptr;
    // W is the cosine of half the angle, and both 1 and -1 mean no turn. The tolerance lets
    // through about 0.16 degrees.
    const bool single = r.parts_.size() == 1 && locals[0].getOrigin().fuzzyZero() &&
                        btFabs(btFabs(locals[0].getRotation().getW()) - 1) < 1e-6f;
    if (single) {
        shape = r.parts_[0]->shape_.get();
    } else if (r.parts_.empty()) {
        r.shape_ = std::make_unique<btEmptyShape>();
        shape = r.shape_.get();
    } else {
        // No child tree: a car has a few parts, and a plain list keeps rays free of allocation.
        auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(r.parts_.size()));
        // Children are added in the order of parts_, so child i is the part whose partIndex_ is i.
        for (std::size_t i = 0; i < r.parts_.size(); ++i) compound->addChildShape(locals[i], r.parts_[i]->shape_.get());
        r.shape_ = std::move(compound);
        shape = r.shape_.get();
    }

    // Bullet takes a body of zero mass as one that forces do not move, which a kinematic body has
    // to be.
    const float mass = r.kinematic_ ? 0.0f : r.mass_;
    btVector3 inertia(0, 0, 0);
    if (!r.kinematic_) {
        if (r.parts_.empty())
            inertia = btVector3(1, 1, 1) * (0.1f * mass);
        else
            shape->calculateLocalInertia(mass, inertia);
    }
    // No motion state is given; pullPoses() and pushPoses() exchange poses with the body directly.
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_startWorldTransform = toBt(p, q);
    info.m_friction = r.parts_.empty() ? 0.5f : r.parts_[0]->friction_;
    info.m_restitution = r.parts_.empty() ? 0.0f : r.parts_[0]->restitution_;
    info.m_linearDamping = r.drag_;
    info.m_angularDamping = r.angularDrag_;
    r.body_ = std::make_unique<btRigidBody>(info);
    btRigidBody& body = *r.body_;
    body.setUserPointer(&r);
    body.setUserIndex(kOwnsBody);
    if (r.kinematic_) body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    // Set before the body joins, because joining would otherwise give it the world's gravity.
    if (!r.useGravity_) body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    bullet_->world.addRigidBody(&body, r.kinematic_ ? kGroupKinematic : kGroupMoving, kMaskAll);
    // A body put to sleep while at rest would not respond to forces until something woke it.
    body.forceActivationState(DISABLE_DEACTIVATION);
    if (!r.useGravity_) body.setGravity(btVector3(0, 0, 0));
    if (!r.kinematic_) {
        // Gives back the motion dropBody() saved, so a rebuild does not stop a moving body.
        body.setLinearVelocity(toBt(r.velocity_));
        body.setAngularVelocity(toBt(r.angularVelocity_));
        if (r.force_ != Vec3(0.0f)) body.applyCentralForce(toBt(r.force_));
    }
    // Cleared after one use, or the next rebuild would apply the same force again.
    r.force_ = Vec3(0.0f);
    // Matches the body's starting pose, so pullPoses() does not take it for a move made by the
    // game.
    r.writtenPosition_ = p;
    r.writtenRotation_ = q;
    insertByOrder(live_, &r, byOrder<Rigidbody>);

    // Triggers and meshes under the body: separate shapes that follow their objects.
    auto followers = r.followers_;
    // Followers are put back once they have an object. pullPoses() and pushPoses() use that object
    // without a check, so one without a shape must stay off the list.
    r.followers_.clear();
    for (Collider* f : followers) {
        f->shape_ = f->makeShape(absScale(f->transform()));
        if (!f->shape_) continue;
        f->object_ = std::make_unique<btCollisionObject>();
        btCollisionObject& o = *f->object_;
        o.setCollisionShape(f->shape_.get());
        o.setWorldTransform(shapePose(*f));
        o.setUserPointer(f);
        o.setUserIndex(kOwnsCollider);
        o.setFriction(f->friction_);
        o.setRestitution(f->restitution_);
        o.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                            (f->isTrigger_ ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
        f->placement_ = Collider::Placement::Follower;
        f->attached_ = &r;  // before joining: the pair filter reads it
        f->placedPosition_ = f->transform().position();
        f->placedRotation_ = f->transform().rotation();
        r.followers_.push_back(f);
        bullet_->world.addCollisionObject(&o, kGroupKinematic, kMaskAll);
        o.forceActivationState(DISABLE_DEACTIVATION);
    }

    // Comes last because the vehicle needs the finished body. Under a kinematic body the wheels
    // stay unattached, and driveWheels() passes over a body with no vehicle.
    if (!r.wheels_.empty() && !r.kinematic_) buildVehicle(r);
}

void PhysicsSystem::buildVehicle(Rigidbody& r) {
    // Created before the vehicle, which keeps a plain pointer to it.
    r.raycaster_ = std::make_unique<WheelRaycaster>(bullet_->world, r, r.wheels_.size(), generation_);
    btRaycastVehicle::btVehicleTuning tuning;
    r.vehicle_ = std::make_unique<btRaycastVehicle>(tuning, r.body_.get(), r.raycaster_.get());
    r.vehicle_->setCoordinateSystem(0, 1, 2);  // right X, up Y, forward Z
    const Transform& bt = r.transform();
    const Vec3 p = bt.position();
    const Quat qInv = glm::inverse(bt.rotation());
    for (std::size_t i = 0; i < r.wheels_.size(); ++i) {
        WheelCollider* w = r.wheels_[i];
        const Vec3 mount = qInv * (w->transform().transformPoint(w->center) - p);
        // Down the body's -Y, axle along -X: the wheel's forward is then +Z.
        r.vehicle_->addWheel(toBt(mount), btVector3(0, -1, 0), btVector3(-1, 0, 0), w->suspensionRestLength,
                             w->radius, tuning, false);
        w->attached_ = &r;
        // Equals the slot addWheel() has just filled, as the new vehicle starts with none. Inputs
        // and read-backs go through this index.
        w->index_ = static_cast<int>(i);
        // The new vehicle's wheels start at zero rotation. An old value of 50 radians would read
        // as about -23,900 rpm after a first step of 0.02 s.
        w->spinRadians_ = 0.0f;
    }
    // Not a world action: driveWheels updates it before the step (see there).
}

}  // namespace dh
