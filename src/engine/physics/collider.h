// Base of the shapes an object collides with (BoxCollider, SphereCollider, CapsuleCollider,
// MeshCollider). A collider is in the physics world while it is enabled and its object is active
// in the hierarchy; it joins at the next physics step (or ray cast) and leaves at once.
//
// Which body it belongs to: the nearest enabled Rigidbody on its object or up the parent chain.
//   - a solid convex collider becomes part of that body's compound shape (its pose relative to
//     the body is taken when it joins; moving it inside the body later needs a disable/enable);
//   - a trigger, or a MeshCollider, under a Rigidbody is a separate shape that follows its
//     object every step and reports to the body's object too;
//   - without a Rigidbody the collider is static: it follows its object's transform, read at
//     every physics step, and meets only rigid bodies and their shapes (static-static pairs,
//     triggers included, are never tested).
// The object's scale (lossyScale, absolute per axis) is read when the collider joins the world.
// Shape setters (size, radius, isTrigger, center, ...) make the collider rejoin at the next step.
//
// Contacts: when a collider leaves the world while touching another (disabled, its object
// deactivated), both sides still get onCollisionExit after the next step; when its object is
// destroyed, its pending calls are dropped.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"

class btCollisionShape;
class btCollisionObject;

namespace dh {

class PhysicsSystem;
class Rigidbody;

class Collider : public Component {
public:
    ~Collider() override;

    // Triggers report onTriggerEnter and never push anything.
    bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool trigger);
    // Offset of the shape's centre in the object's local space (scaled with the object).
    const Vec3& center() const { return center_; }
    void setCenter(const Vec3& center);
    // Friction coefficient (default 0.5) and restitution 0..1 (default 0). A body made of
    // several colliders uses those of its first solid collider.
    float friction() const { return friction_; }
    void setFriction(float friction);
    float restitution() const { return restitution_; }
    void setRestitution(float restitution);
    // Navigation bakes its floor from the walkable colliders of a scene (boxes and meshes); the
    // other static solid boxes and meshes are its walls.
    bool walkable() const { return walkable_; }
    void setWalkable(bool walkable) { walkable_ = walkable; }

    // The body this collider moves with while in the world, or nullptr (static or out).
    Rigidbody* attachedRigidbody() const { return attached_; }
    bool inWorld() const { return placement_ != Placement::None; }

    // World-space triangles of the shape, for the navigation bake. Boxes and meshes add theirs;
    // other shapes add nothing.
    virtual void appendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const;

    void onEnable() override;
    void onDisable() override;

protected:
    Collider();
    // The shape at this scale (absolute per-axis scale of the object), centred at the origin.
    // nullptr keeps the collider out of the world (an empty mesh).
    virtual std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale) const = 0;
    // Meshes are never part of a compound.
    virtual bool convex() const { return true; }
    // Setters that change the shape call this: the collider rejoins at the next step.
    void shapeChanged();

private:
    friend class PhysicsSystem;
    friend class Rigidbody;
    enum class Placement { None, Standalone, Part, Follower };

    bool isTrigger_ = false;
    bool walkable_ = false;
    float friction_ = 0.5f;
    float restitution_ = 0.0f;
    Vec3 center_{0.0f};

    // Kept by PhysicsSystem.
    PhysicsSystem* system_ = nullptr;
    bool wanted_ = false;   // enabled and active: should be in the world
    bool pending_ = false;  // waits in the system's join queue
    Placement placement_ = Placement::None;
    Rigidbody* attached_ = nullptr;
    std::uint64_t order_ = 0;  // (object id, component index): deterministic order
    int partIndex_ = -1;       // child index in the body's compound
    std::unique_ptr<btCollisionShape> shape_;
    std::unique_ptr<btCollisionObject> object_;  // standalone and follower placements
    Vec3 placedPosition_{0.0f};                  // object pose last given to the physics world
    Quat placedRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace dh
