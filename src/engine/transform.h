// Position, rotation and scale of a GameObject, relative to its parent.
// World values are computed from the parent chain on each read; nothing is cached, so a
// parent's move is seen at once by every child.
#pragma once

#include <string_view>
#include <vector>

#include "engine/math.h"

namespace dh {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return owner_; }

    // Hierarchy. setParent keeps the world pose when worldPositionStays, else keeps the local one.
    Transform* parent() const { return parent_; }
    void setParent(Transform* parent, bool worldPositionStays = true);
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* child(int index) const { return children_.at(static_cast<size_t>(index)); }
    // Direct child by object name, or nullptr.
    Transform* find(std::string_view name) const;
    // Index among the parent's children (draw order for UI: later is on top).
    int siblingIndex() const;
    void setAsLastSibling();
    Transform* root();

    // Local pose.
    const Vec3& localPosition() const { return localPosition_; }
    void setLocalPosition(const Vec3& p) { localPosition_ = p; }
    const Quat& localRotation() const { return localRotation_; }
    void setLocalRotation(const Quat& q) { localRotation_ = glm::normalize(q); }
    const Vec3& localScale() const { return localScale_; }
    void setLocalScale(const Vec3& s) { localScale_ = s; }
    Vec3 localEulerAngles() const { return quatToEuler(localRotation_); }
    void setLocalEulerAngles(const Vec3& degrees) { localRotation_ = eulerToQuat(degrees); }

    // World pose.
    Vec3 position() const;
    void setPosition(const Vec3& p);
    Quat rotation() const;
    void setRotation(const Quat& q);
    // Degrees in [0, 360): x pitch, y heading, z roll.
    Vec3 eulerAngles() const { return quatToEuler(rotation()); }
    void setEulerAngles(const Vec3& degrees) { setRotation(eulerToQuat(degrees)); }
    // Product of the scales up the chain (ignores skew from rotated non-uniform parents).
    Vec3 lossyScale() const;

    Vec3 forward() const { return rotation() * kForward; }
    Vec3 right() const { return rotation() * kRight; }
    Vec3 up() const { return rotation() * kUp; }

    // Local point -> world point (scale, rotation, translation up the chain) and back.
    Vec3 transformPoint(const Vec3& local) const;
    Vec3 inverseTransformPoint(const Vec3& world) const;
    // Directions ignore position and scale.
    Vec3 transformDirection(const Vec3& local) const { return rotation() * local; }
    Vec3 inverseTransformDirection(const Vec3& world) const { return glm::inverse(rotation()) * world; }

    Mat4 localToWorldMatrix() const;

    void translate(const Vec3& worldDelta) { setPosition(position() + worldDelta); }
    // Turns the object so that forward points at `target`.
    void lookAt(const Vec3& target, const Vec3& up = kUp);
    // Rotates by Euler degrees about the object's own axes.
    void rotateLocal(const Vec3& eulerDegrees) { setLocalRotation(localRotation_ * eulerToQuat(eulerDegrees)); }

private:
    friend class GameObject;
    friend class World;
    void detachFromParent();

    GameObject& owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{0.0f};
    Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 localScale_{1.0f};
};

}  // namespace dh
