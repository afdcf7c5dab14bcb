/*
 * Follows a planned list of corners across the navigation mesh. setDestination stores the goal and
 * plan() asks the mesh for corners; fixedUpdate then spends each step's distance along them, turns
 * the object, and either plans again or marks arrival when they run out. Path points lie on the
 * mesh, so baseOffset is subtracted when reading the object's position and added when writing it.
 */
#include "engine/navigation/nav_agent.h"

#include <algorithm>
#include <cmath>

#include "engine/navigation/navigation_system.h"
#include "engine/world.h"

namespace dh {

bool NavAgent::setDestination(const Vec3& destination) {
    destination_ = destination;
    return plan();
}

bool NavAgent::plan() {
    NavigationSystem* nav = NavigationSystem::of(world());
    const Vec3 feet = transform().position() - kUp * baseOffset;
    const int n = nav ? nav->mesh().findPath(feet, destination_, corners_.data(), kMaxCorners, complete_) : 0;
    if (n == 0) {
        // An earlier path is dropped as well, and arrived_ becomes true, so fixedUpdate leaves the
        // object alone.
        resetPath();
        return false;
    }
    cornerCount_ = n;
    next_ = 1;  // corner 0 is where the agent stands, on the mesh
    arrived_ = false;
    transform().setPosition(corners_[0] + kUp * baseOffset);
    return true;
}

void NavAgent::resetPath() {
    cornerCount_ = 0;
    next_ = 0;
    complete_ = true;
    arrived_ = true;
}

bool NavAgent::warp(const Vec3& position) {
    NavigationSystem* nav = NavigationSystem::of(world());
    Vec3 onMesh;
    if (!nav || !nav->mesh().nearestPoint(position, 2.0f, onMesh)) return false;
    resetPath();
    transform().setPosition(onMesh + kUp * baseOffset);
    return true;
}

float NavAgent::remainingDistance() const {
    if (arrived_ || cornerCount_ == 0) return 0.0f;
    Vec3 at = transform().position() - kUp * baseOffset;
    float d = 0.0f;
    for (int i = next_; i < cornerCount_; ++i) {
        d += glm::length(corners_[static_cast<std::size_t>(i)] - at);
        at = corners_[static_cast<std::size_t>(i)];
    }
    return d;
}

void NavAgent::fixedUpdate() {
    if (arrived_) return;
    const float dt = static_cast<float>(world().deltaTime());
    Vec3 at = transform().position() - kUp * baseOffset;
    Vec3 heading(0.0f);
    float budget = std::max(0.0f, speed) * dt;
    // One step may pass several corners: with a budget of 0.07 and the next corner 0.05 away, that
    // corner is reached and 0.02 goes into the following leg.
    while (next_ < cornerCount_) {
        const Vec3 to = corners_[static_cast<std::size_t>(next_)] - at;
        const float d = glm::length(to);
        // heading keeps the last leg with real length, so landing exactly on a corner doesn't lose
        // the facing.
        if (d > 1e-6f) heading = to;
        if (d > budget) {
            at += to * (budget / d);
            break;
        }
        at = corners_[static_cast<std::size_t>(next_++)];
        budget -= d;
    }
    transform().setPosition(at + kUp * baseOffset);
    if (next_ >= cornerCount_) {
        // The corners ran out before the path's end: plan the rest from here.
        if (!complete_)
            plan();
        else
            arrived_ = true;
    } else if (complete_ && stoppingDistance > 0.0f && remainingDistance() <= stoppingDistance) {
        arrived_ = true;
    }

    const Vec3 flat(heading.x, 0.0f, heading.z);
    if (updateRotation && glm::dot(flat, flat) > 1e-8f) {
        const Quat from = transform().rotation();
        const Quat to = lookRotation(flat);
        // q and -q are the same rotation, hence the abs; the min keeps acos from giving NaN when
        // rounding takes the dot past 1.
        const float angle = glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(from, to)))));
        const float maxTurn = angularSpeed * dt;
        transform().setRotation(angle <= maxTurn ? to : slerp(from, to, maxTurn / angle));
    }
}

}  // namespace dh
