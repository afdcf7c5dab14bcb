/*
 * Keeps a tree of poses in which only local values are stored. World reads recurse up through the
 * parents, and world writes convert the given value into the parent's space before storing it.
 * Parent and child links are changed in pairs, and the owner is told when a change can affect
 * whether it is active.
 */
#include "engine/transform.h"

#include <algorithm>
#include <cassert>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/game_object.h"

namespace dh {

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    assert(parent != this && "an object cannot be its own parent");
    for (Transform* p = parent; p; p = p->parent_) {
        assert(p != this && "setParent would make a cycle");
        // Where asserts are compiled out, this return still refuses a cycle. It also covers parent
        // == this, as the walk starts at parent itself.
        if (p == this) return;
    }
    if (parent == parent_) return;
    // World values and the active state must be read before detaching, because they depend on the
    // old parent chain.
    const Vec3 worldPos = position();
    const Quat worldRot = rotation();
    const Vec3 worldScale = lossyScale();
    const bool wasActive = owner_.activeInHierarchy();
    detachFromParent();
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    owner_.refreshActiveInHierarchy();
    if (worldPositionStays) {
        setPosition(worldPos);
        setRotation(worldRot);
        const Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1.0f);
        // Divides out the new parent's scale: world scale 6 under a parent scale of 2 gives local
        // 3. An axis where the parent's scale is zero gets 0 instead of a division by zero.
        localScale_ = Vec3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                           ps.z != 0 ? worldScale.z / ps.z : 0);
    }
    // Comes last, so the owner is called with the new parent and final pose in place.
    owner_.hierarchyChanged(wasActive);
}

// Leaves the local pose untouched, so the world pose may jump; setParent restores it when asked
// to.
void Transform::detachFromParent() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
    owner_.refreshActiveInHierarchy();
}

Transform* Transform::find(std::string_view name) const {
    for (Transform* c : children_)
        if (c->owner_.name() == name) return c;
    return nullptr;
}

int Transform::siblingIndex() const {
    if (!parent_) return 0;
    const auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::setAsLastSibling() {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    s.push_back(this);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

Vec3 Transform::position() const {
    return parent_ ? parent_->transformPoint(localPosition_) : localPosition_;
}

void Transform::setPosition(const Vec3& p) {
    localPosition_ = parent_ ? parent_->inverseTransformPoint(p) : p;
}

Quat Transform::rotation() const {
    return parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}

void Transform::setRotation(const Quat& q) {
    // The parent's inverse goes on the left because rotation() computes parent * local.
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : glm::normalize(q);
}

Vec3 Transform::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

Vec3 Transform::transformPoint(const Vec3& local) const {
    const Vec3 inParent = localPosition_ + localRotation_ * (localScale_ * local);
    return parent_ ? parent_->transformPoint(inParent) : inParent;
}

// Undoes transformPoint in reverse order: parent first, then translation, rotation and scale. With
// no parent or rotation, position 10 and scale 2, world 14 becomes (14 - 10) / 2 = 2. A zero scale
// axis yields 0.
Vec3 Transform::inverseTransformPoint(const Vec3& world) const {
    const Vec3 inParent = parent_ ? parent_->inverseTransformPoint(world) : world;
    const Vec3 unrotated = glm::inverse(localRotation_) * (inParent - localPosition_);
    auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
    return {safeDiv(unrotated.x, localScale_.x), safeDiv(unrotated.y, localScale_.y),
            safeDiv(unrotated.z, localScale_.z)};
}

Mat4 Transform::localToWorldMatrix() const {
    // The rightmost factor acts first, so points are scaled, rotated and then moved, matching
    // transformPoint.
    Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                 glm::scale(Mat4(1.0f), localScale_);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

void Transform::lookAt(const Vec3& target, const Vec3& up) {
    setRotation(lookRotation(target - position(), up));
}

}  // namespace dh
