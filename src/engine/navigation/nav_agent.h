// Walks its object over the scene's navigation mesh to a destination, every physics step (before
// the physics world steps, so a collider on the object moves with it). The object's position is
// kept on the mesh surface plus baseOffset; its heading turns toward the way it walks.
#pragma once

#include <array>

#include "engine/component.h"
#include "engine/math.h"

namespace dh {

class NavAgent : public Component {
public:
    float speed = 3.5f;             // world units per second
    float angularSpeed = 360.0f;    // degrees per second the heading turns at most
    float stoppingDistance = 0.0f;  // arrived this close to the destination
    float baseOffset = 0.0f;        // object origin above the mesh surface
    bool updateRotation = true;

    // Plans a path from where the object stands. False (and the agent stays) when there is no
    // mesh or neither point is near it; an unreachable destination is walked toward as far as
    // the mesh goes.
    bool setDestination(const Vec3& destination);
    const Vec3& destination() const { return destination_; }
    // True once the end of the path is reached, and before any destination is set.
    bool arrived() const { return arrived_; }
    bool hasPath() const { return !arrived_; }
    // Along the remaining corners, world units.
    float remainingDistance() const;
    // Stops where it stands.
    void resetPath();
    // Moves the object onto the mesh at once, dropping the path.
    bool warp(const Vec3& position);

    void fixedUpdate() override;

private:
    static constexpr int kMaxCorners = 32;
    bool plan();

    Vec3 destination_{0.0f};
    std::array<Vec3, kMaxCorners> corners_{};
    int cornerCount_ = 0;
    int next_ = 0;          // the corner walked toward
    bool complete_ = true;  // the corners reach the path's end (else re-plan at the last one)
    bool arrived_ = true;
};

}  // namespace dh
