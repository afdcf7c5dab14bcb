// One physics step: poses in, Bullet steps, poses out, contacts found and delivered.
#include <algorithm>

#include "engine/game_object.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/bullet_world.h"
#include "engine/physics/collision.h"
#include "engine/physics/wheel_raycaster.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/wheel_collider.h"

namespace dh {
namespace {

// Contact points closer than this (world units) touch; Bullet keeps points a little apart too.
constexpr float kTouching = 0.01f;
constexpr float kRadiansToRpm = 60.0f / (2.0f * glm::pi<float>());
// Margin (world units) of the box gathered around a car's wheel rays (see NearLeaves): rays
// within half of it use the gathered leaves. It takes in the underside of the car (its floor
// probe) and the car's direct turns between the gathering and the wheel rays of the next step.
constexpr float kNearPad = 0.3f;

btTransform shapePose(const Collider& c) {
    const Transform& t = c.gameObject().transform();
    return toBt(t.transformPoint(c.center()), t.rotation());
}

Vec3 velocityAt(const Rigidbody* r, const Vec3& point, const btRigidBody* body) {
    if (!r || !body) return Vec3(0.0f);
    return toVec3(body->getVelocityInLocalPoint(toBt(point) - body->getCenterOfMassPosition()));
}

}  // namespace

void PhysicsSystem::fixedStep(double dt) {
    // 1. What was enabled since the last step joins.
    sync();
    // 2. The game's poses and wheel inputs go in.
    pullPoses();
    driveWheels(dt);
    // 3. One Bullet step of exactly dt.
    bullet_->world.stepSimulation(static_cast<btScalar>(dt), 0);
    tidyStillTree();
    // 4. Dynamic poses and wheel read-backs come out.
    pushPoses(dt);
    changed();
    // 5. Contacts of this step, then the calls, once the world is consistent again.
    collectContacts();
    ++steps_;
    deliverEvents();
}

void PhysicsSystem::pullPoses() {
    btDiscreteDynamicsWorld& w = bullet_->world;
    for (Collider* c : standalone_) {
        const Transform& t = c->transform();
        const Vec3 p = t.position();
        const Quat q = t.rotation();
        if (p == c->placedPosition_ && q == c->placedRotation_) continue;
        c->object_->setWorldTransform(shapePose(*c));
        w.updateSingleAabb(c->object_.get());
        changed();
        c->placedPosition_ = p;
        c->placedRotation_ = q;
    }
    for (Rigidbody* r : live_) {
        const Transform& t = r->transform();
        const Vec3 p = t.position();
        const Quat q = t.rotation();
        if (r->kinematic_) {
            // Bullet turns the move since the last step into the body's velocity.
            r->body_->setWorldTransform(toBt(p, q));
        } else if (p != r->writtenPosition_ || q != r->writtenRotation_) {
            // The game moved a dynamic body (respawn, a direct turn): it goes there, velocities kept.
            r->body_->setCenterOfMassTransform(toBt(p, q));
        }
        r->writtenPosition_ = p;
        r->writtenRotation_ = q;
        for (Collider* f : r->followers_) {
            const Transform& ft = f->transform();
            f->object_->setWorldTransform(shapePose(*f));
            f->placedPosition_ = ft.position();
            f->placedRotation_ = ft.rotation();
        }
    }
}

// The box of a car's wheel rays as its vehicle casts them from the chassis pose now: from each
// mount along the suspension, rest length plus radius.
void PhysicsSystem::wheelRayBox(const btRaycastVehicle& v, btVector3& lo, btVector3& hi) {
    const btTransform& chassis = v.getChassisWorldTransform();
    lo = btVector3(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
    hi = -lo;
    for (int i = 0; i < v.getNumWheels(); ++i) {
        const btWheelInfo& info = v.getWheelInfo(i);
        const btVector3 mount = chassis(info.m_chassisConnectionPointCS);
        const btVector3 end =
            mount + chassis.getBasis() * info.m_wheelDirectionCS * (info.getSuspensionRestLength() + info.m_wheelsRadius);
        lo.setMin(mount);
        lo.setMin(end);
        hi.setMax(mount);
        hi.setMax(end);
    }
}

// Bullet's broadphase moves bounds that stay still into a second tree one insertion at a time;
// a track of many pieces ends up as a chain there (47 levels for 100 pieces) that every ray
// walks nearly whole. That tree is rebuilt top-down once its leaves have changed, at most once
// a second (Bullet keeps it in shape afterwards).
void PhysicsSystem::tidyStillTree() {
    btDbvt& still = bullet_->broadphase.m_sets[1];
    if (still.m_leaves == tidiedLeaves_ || steps_ < nextTidy_) return;
    still.optimizeTopDown();
    tidiedLeaves_ = still.m_leaves;
    nextTidy_ = steps_ + 50;
}

// Rays between steps may use the leaves around the cars; gathered once per change of the
// broadphase, they serve the cars' floor probes and then the wheel rays of the next step.
NearLeaves* PhysicsSystem::nearLeaves(const btVector3& from, const btVector3& to) {
    if (carLeavesGeneration_ != generation_) {
        // Once per change: every car's leaves, and a flat list of them for the rays to try.
        carLeaves_.clear();
        for (Rigidbody* r : live_) {
            if (!r->vehicle_ || r->vehicle_->getNumWheels() == 0) continue;
            NearLeaves& near = r->raycaster_->near;
            if (!near.current(generation_)) {
                btVector3 lo, hi;
                wheelRayBox(*r->vehicle_, lo, hi);
                near.gather(bullet_->broadphase, lo, hi, kNearPad, generation_);
            }
            carLeaves_.push_back(&near);
        }
        carLeavesGeneration_ = generation_;
    }
    for (NearLeaves* near : carLeaves_)
        if (near->holds(generation_, from, to)) return near;
    return nullptr;
}

void PhysicsSystem::driveWheels(double dt) {
    for (Rigidbody* r : live_) {
        if (!r->vehicle_) continue;
        btRaycastVehicle& v = *r->vehicle_;
        r->raycaster_->next = 0;
        for (WheelCollider* w : r->wheels_) {
            if (w->index_ < 0 || w->index_ >= v.getNumWheels()) continue;
            btWheelInfo& info = v.getWheelInfo(w->index_);
            const float radius = std::max(0.01f, w->radius);
            info.m_wheelsRadius = radius;
            info.m_suspensionRestLength1 = std::max(0.0f, w->suspensionRestLength);
            info.m_suspensionStiffness = w->suspensionStiffness;
            info.m_wheelsDampingCompression = w->dampingCompression;
            info.m_wheelsDampingRelaxation = w->dampingRelaxation;
            info.m_maxSuspensionForce = w->maxSuspensionForce;
            info.m_maxSuspensionTravelCm = w->maxSuspensionTravel * 100.0f;
            info.m_frictionSlip = w->friction;
            info.m_rollInfluence = w->rollInfluence;
            v.applyEngineForce(w->motorTorque / radius, w->index_);
            // Bullet brakes with an impulse per step.
            v.setBrake(std::max(0.0f, w->brakeTorque) / radius * static_cast<float>(dt), w->index_);
            v.setSteeringValue(glm::radians(w->steerAngle), w->index_);
        }
        // The leaves gathered since the last change of the broadphase (by this step's first
        // ray, usually) serve the wheel rays too unless the car has been moved away from them.
        btVector3 lo, hi;
        wheelRayBox(v, lo, hi);
        NearLeaves& near = r->raycaster_->near;
        if (!near.holds(generation_, lo, hi)) near.gather(bullet_->broadphase, lo, hi, kNearPad, generation_);
        // Suspension, drive and tyre impulses before the step rather than as a world action
        // after it: the step's gravity then meets the suspension within the same step, and a car
        // at rest reads back a velocity of zero instead of g * dt upward.
        v.updateVehicle(static_cast<btScalar>(dt));
    }
}

void PhysicsSystem::pushPoses(double dt) {
    btDiscreteDynamicsWorld& world = bullet_->world;
    for (Rigidbody* r : live_) {
        btRigidBody& body = *r->body_;
        if (!r->kinematic_) {
            const btTransform& tr = body.getWorldTransform();
            Transform& t = r->transform();
            t.setPosition(toVec3(tr.getOrigin()));
            t.setRotation(toQuat(tr.getRotation()));
            // Kept as read back, so the next step can tell a game move from its own write.
            r->writtenPosition_ = t.position();
            r->writtenRotation_ = t.rotation();
        }
        // Rays between steps see the new poses.
        world.updateSingleAabb(&body);
        for (Collider* f : r->followers_) {
            const Transform& ft = f->transform();
            f->object_->setWorldTransform(shapePose(*f));
            f->placedPosition_ = ft.position();
            f->placedRotation_ = ft.rotation();
            world.updateSingleAabb(f->object_.get());
        }
        if (!r->vehicle_) continue;
        btRaycastVehicle& v = *r->vehicle_;
        for (WheelCollider* w : r->wheels_) {
            if (w->index_ < 0 || w->index_ >= v.getNumWheels()) continue;
            btWheelInfo& info = v.getWheelInfo(w->index_);
            // Contact first: updating the wheel's transform clears it.
            w->grounded_ = info.m_raycastInfo.m_isInContact;
            w->ground_ = w->grounded_ ? r->raycaster_->hits[static_cast<std::size_t>(w->index_)] : nullptr;
            w->groundPoint_ = toVec3(info.m_raycastInfo.m_contactPointWS);
            w->groundNormal_ = toVec3(info.m_raycastInfo.m_contactNormalWS);
            w->suspensionLength_ = info.m_raycastInfo.m_suspensionLength;
            const float spin = info.m_rotation;
            w->rpm_ = (spin - w->spinRadians_) / static_cast<float>(dt) * kRadiansToRpm;
            w->spinRadians_ = spin;
            w->poseStale_ = true;
        }
    }
}

// The wheel's pose after the last step, from the chassis pose, steering, spin and suspension
// that step left; all of them stay as they are until the next step, which works the wheel's
// transform out anew before its rays, so doing it here changes nothing the step reads.
void PhysicsSystem::placeWheelPose(const WheelCollider& w) {
    w.poseStale_ = false;
    Rigidbody* r = w.attached_;
    if (!r || !r->vehicle_ || w.index_ < 0 || w.index_ >= r->vehicle_->getNumWheels()) return;
    btRaycastVehicle& v = *r->vehicle_;
    v.updateWheelTransform(w.index_, false);
    const btTransform& wt = v.getWheelInfo(w.index_).m_worldTransform;
    w.posePosition_ = toVec3(wt.getOrigin());
    w.poseRotation_ = glm::normalize(toQuat(wt.getRotation()));
}

void PhysicsSystem::collectContacts() {
    scratch_.clear();
    std::uint32_t seq = 0;
    btCollisionDispatcher& d = bullet_->dispatcher;
    const int manifolds = d.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = d.getManifoldByIndexInternal(i);
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (pt.getDistance() > kTouching) continue;
            Collider* c0 = colliderOf(o0, pt.m_index0);
            Collider* c1 = colliderOf(o1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            const Vec3 point = toVec3((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
            const Vec3 towardA = toVec3(pt.m_normalWorldOnB);
            if (c0->order_ < c1->order_)
                scratch_.push_back(Pair{c0, c1, point, towardA, seq++});
            else
                scratch_.push_back(Pair{c1, c0, point, -towardA, seq++});
        }
    }
    auto key = [](const Pair& x, const Pair& y) {
        if (x.a->order_ != y.a->order_) return x.a->order_ < y.a->order_;
        if (x.b->order_ != y.b->order_) return x.b->order_ < y.b->order_;
        return x.seq < y.seq;
    };
    std::sort(scratch_.begin(), scratch_.end(), key);
    scratch_.erase(std::unique(scratch_.begin(), scratch_.end(),
                               [](const Pair& x, const Pair& y) { return x.a == y.a && x.b == y.b; }),
                   scratch_.end());

    // Merge with the last step's pairs: new ones begin, missing ones end.
    events_.clear();
    auto before = [](const Pair& x, const Pair& y) {
        return x.a->order_ != y.a->order_ ? x.a->order_ < y.a->order_ : x.b->order_ < y.b->order_;
    };
    auto event = [this](const Pair& p, EventKind kind) {
        const btRigidBody* ba = p.a->attached_ ? p.a->attached_->body_.get() : nullptr;
        const btRigidBody* bb = p.b->attached_ ? p.b->attached_->body_.get() : nullptr;
        const Vec3 rv = velocityAt(p.a->attached_, p.point, ba) - velocityAt(p.b->attached_, p.point, bb);
        events_.push_back(Event{p.a, p.b, p.a->attached_, p.b->attached_, kind, p.point, p.normal, rv});
    };
    std::size_t i = 0, j = 0;
    while (i < pairs_.size() || j < scratch_.size()) {
        if (j == scratch_.size() || (i < pairs_.size() && before(pairs_[i], scratch_[j]))) {
            const Pair& gone = pairs_[i++];
            if (!gone.a->isTrigger_ && !gone.b->isTrigger_) event(gone, EventKind::Exit);
        } else if (i == pairs_.size() || before(scratch_[j], pairs_[i])) {
            const Pair& fresh = scratch_[j++];
            event(fresh, fresh.a->isTrigger_ || fresh.b->isTrigger_ ? EventKind::Trigger : EventKind::Enter);
        } else {
            ++i;
            ++j;
        }
    }
    pairs_.swap(scratch_);
}

void PhysicsSystem::deliverEvents() {
    // Exits of colliders that left since the last step come first; calls may queue new ones.
    delivering_.swap(leftExits_);
    for (std::size_t i = 0; i < delivering_.size(); ++i) deliver(delivering_[i]);
    delivering_.clear();
    for (std::size_t i = 0; i < events_.size(); ++i) deliver(events_[i]);
}

namespace {

template <class Call>
void notify(GameObject& o, Call&& call) {
    if (o.destroyed() || !o.activeInHierarchy()) return;
    // Index loop: a call may add components.
    const auto& comps = o.components();
    for (std::size_t i = 0; i < comps.size(); ++i) {
        Component* k = comps[i].get();
        if (k->isActiveAndEnabled()) call(*k);
    }
}

}  // namespace

void PhysicsSystem::deliver(const Event& e) {
    for (int side = 0; side < 2; ++side) {
        // Re-read each side: a call may have dropped the event (its collider destroyed).
        if (!e.a || !e.b) return;
        Collider& self = side == 0 ? *e.a : *e.b;
        Collider& other = side == 0 ? *e.b : *e.a;
        Rigidbody* holder = side == 0 ? e.aBody : e.bBody;
        GameObject& own = self.gameObject();
        GameObject* body = holder && &holder->gameObject() != &own ? &holder->gameObject() : nullptr;
        if (e.kind == EventKind::Trigger) {
            notify(own, [&](Component& k) { k.onTriggerEnter(other); });
            if (body && e.a) notify(*body, [&](Component& k) { k.onTriggerEnter(other); });
            continue;
        }
        Collision col;
        col.collider = &other;
        col.gameObject = &other.gameObject();
        col.rigidbody = side == 0 ? e.bBody : e.aBody;
        col.tag = other.gameObject().tag();
        col.point = e.point;
        col.normal = side == 0 ? e.normal : -e.normal;
        col.relativeVelocity = side == 0 ? e.relativeVelocity : -e.relativeVelocity;
        const bool enter = e.kind == EventKind::Enter;
        auto call = [&](Component& k) {
            if (enter)
                k.onCollisionEnter(col);
            else
                k.onCollisionExit(col);
        };
        notify(own, call);
        if (body && e.a) notify(*body, call);
    }
}

}  // namespace dh
