// The physical world of the current scene: one Bullet world, rebuilt at every scene load,
// stepped once per clock physics step (0.02 s) with gravity -9.81 on Y.
//
// Order of one step (fixedStep, after every component's fixedUpdate):
//   1. colliders, bodies and wheels enabled since the last step join, in (object id, component
//      index) order, so the same scene always builds the same Bullet world;
//   2. static colliders and kinematic bodies take their object's pose; dynamic bodies whose
//      object was moved by the game are moved there; wheels take their torque and steer angle;
//   3. Bullet steps once;
//   4. dynamic bodies write their object's pose; wheels update their read-backs;
//   5. contact calls are delivered: first the exits of colliders that left the world since the
//      last step, then this step's begins and ends sorted by collider pair.
// Contacts are tracked per collider pair. Calls go to the active, enabled components of both
// colliders' objects and of the objects holding their rigid bodies (once per object).
// Pairs are only tested when at least one side moves (a rigid body or a shape under one); the
// shapes of one body never meet each other.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/engine_system.h"
#include "engine/math.h"
#include "engine/physics/raycast_hit.h"

class btDiscreteDynamicsWorld;
class btRaycastVehicle;
class btTransform;
class btVector3;

namespace dh {

class World;
class GameObject;
class Collider;
class Rigidbody;
class WheelCollider;
struct BulletWorld;
class BroadphaseRay;
class NearLeaves;

class PhysicsSystem : public EngineSystem {
public:
    explicit PhysicsSystem(World& world);
    ~PhysicsSystem() override;
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;

    // Adds the system to the world once; returns it.
    static PhysicsSystem& install(World& world);
    // The installed system, or nullptr.
    static PhysicsSystem* of(World& world);

    void fixedStep(double dt) override;
    void sceneLoaded() override;

    // Nearest hit along the ray among colliders whose object layer is in `layerMask`. Triggers
    // count. Colliders enabled since the last step count; poses are those of the last step.
    // No heap allocation once the scene's colliders have joined. A zero direction or a
    // length <= 0 hits nothing. The colliders of `ignore` (may be nullptr) are never tested.
    bool raycast(const Vec3& origin, const Vec3& direction, float length, RaycastHit& hit,
                 std::uint32_t layerMask, const Rigidbody* ignore = nullptr);

    // Whether a collider whose object layer is in `layerMask`, not one of `ignore`'s, has
    // broadphase bounds overlapping the box from `lo` to `hi` (world axes) and passes `test`.
    // The bounds hold the shape, so a ray that stays inside the box can hit no collider this
    // misses. Same colliders and poses as a ray cast now; no heap allocation.
    bool anyColliderInBox(const Vec3& lo, const Vec3& hi, std::uint32_t layerMask, const Rigidbody* ignore,
                          const std::function<bool(const Collider&)>& test);

    std::uint64_t steps() const { return steps_; }
    // Collider pairs touching after the last step.
    std::size_t contactCount() const { return pairs_.size(); }
    // For debug drawing and tools; the game goes through the components.
    btDiscreteDynamicsWorld& bulletWorld();

private:
    friend class Collider;
    friend class Rigidbody;
    friend class WheelCollider;

    struct Pair {
        Collider* a;  // a->order_ < b->order_
        Collider* b;
        Vec3 point;
        Vec3 normal;  // from b toward a
        std::uint32_t seq;  // discovery order, to pick one point per pair deterministically
    };
    enum class EventKind : std::uint8_t { Enter, Exit, Trigger };
    struct Event {
        Collider* a;  // nullptr once either side is destroyed: the call is dropped
        Collider* b;
        Rigidbody* aBody;  // a's rigid body when the contact was seen
        Rigidbody* bBody;
        EventKind kind;
        Vec3 point;
        Vec3 normal;            // from b toward a
        Vec3 relativeVelocity;  // a minus b
    };

    // Registration, called by the components.
    void colliderWanted(Collider& c, bool wanted);
    void bodyWanted(Rigidbody& r, bool wanted);
    void wheelWanted(WheelCollider& w, bool wanted);
    void colliderGone(Collider& c);
    void bodyGone(Rigidbody& r);
    void wheelGone(WheelCollider& w);
    void placeWheelPose(const WheelCollider& w);  // a wheel's pose after the last step, when asked
    void colliderChanged(Collider& c);
    void bodyChanged(Rigidbody& r);

    // What leaving the world does to a collider's contacts: end them with exit calls (it was
    // disabled or deactivated), forget them (destroyed, or a new world), or keep them (it only
    // rejoins with a new shape).
    enum class OnLeave { Exit, Forget, Keep };

    // Joining and leaving.
    void sync();
    void queue(Collider& c);
    void queue(Rigidbody& r);
    void queue(WheelCollider& w);
    void markDirty(Rigidbody& r);
    void placeStandalone(Collider& c);
    void takeOut(Collider& c, OnLeave how);
    void takeOutBody(Rigidbody& r, OnLeave how);
    void dropBody(Rigidbody& r);
    void detachWheel(WheelCollider& w);
    void rebuildBody(Rigidbody& r);
    void gather(GameObject& object, Rigidbody& r);
    void buildVehicle(Rigidbody& r);
    Rigidbody* bodyFor(GameObject& object) const;
    void endPairs(Collider& c, OnLeave how);
    void resetWorld();

    // Every change of the broadphase (a collision object in or out, a bound moved, a Bullet
    // step) bumps the generation: leaves gathered before it are not used again.
    void changed() { ++generation_; }
    static void wheelRayBox(const btRaycastVehicle& v, btVector3& lo, btVector3& hi);
    void tidyStillTree();
    NearLeaves* nearLeaves(const btVector3& from, const btVector3& to);

    // One step.
    void pullPoses();
    void driveWheels(double dt);
    void pushPoses(double dt);
    void collectContacts();
    void deliverEvents();
    void deliver(const Event& e);

    template <class T>
    static bool byOrder(const T* x, const T* y) {
        return x->order_ < y->order_;
    }

    World& world_;
    std::unique_ptr<BulletWorld> bullet_;
    std::unique_ptr<BroadphaseRay> broadphaseRay_;  // the walk of Physics::raycast
    // Leaves around the start of a fan of rays (many from one point, as a car's target rays):
    // gathered at the fan's second ray, they serve the rest of it. See raycast().
    std::unique_ptr<NearLeaves> fanLeaves_;
    std::vector<NearLeaves*> carLeaves_;            // the cars' own, see nearLeaves()
    std::uint64_t carLeavesGeneration_ = ~0ull;    // the generation they were listed at
    Vec3 lastWalkOrigin_{0.0f};                    // where the last ray that walked the broadphase started
    std::uint64_t lastWalkGeneration_ = ~0ull;     // at this generation
    std::vector<Collider*> pendingColliders_;
    std::vector<Rigidbody*> pendingBodies_;
    std::vector<WheelCollider*> pendingWheels_;
    std::vector<Rigidbody*> dirtyBodies_;
    std::vector<Rigidbody*> rebuilding_;
    std::vector<btTransform> partPoses_;  // scratch of rebuildBody
    std::vector<Rigidbody*> live_;       // bodies in the world, by order
    std::vector<Collider*> standalone_;  // static colliders in the world, by order
    std::vector<Pair> pairs_;            // touching after the last step, sorted by (a, b)
    std::vector<Pair> scratch_;          // this step's contacts while they are collected
    std::vector<Event> events_;          // this step's calls
    std::vector<Event> leftExits_;       // exits of colliders that left since the last step
    std::vector<Event> delivering_;      // the exits being delivered now
    std::uint64_t steps_ = 0;
    std::uint64_t generation_ = 0;  // see changed()
    int tidiedLeaves_ = 0;          // see tidyStillTree()
    std::uint64_t nextTidy_ = 0;
};

}  // namespace dh
