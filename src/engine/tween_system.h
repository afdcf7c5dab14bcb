// Tweens: move, rotate to Euler angles or scale an object over a duration, linearly or eased.
// Values follow the clock each frame; at the due time a clock timer lands them exactly on the
// target and then runs the completion callback, so chained tweens start from the exact end time.
// A new tween of the same property on the same object replaces the old one (no completion).
// Tweens end with their object's destruction.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/math.h"

namespace dh {

class World;
class GameObject;

enum class Ease { Linear, InOutQuad, OutQuad, OutBack };

struct TweenState;

class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(std::shared_ptr<TweenState> s) : state_(std::move(s)) {}
    bool running() const;
    void cancel();
    // Runs after the value has landed on the target.
    TweenHandle& onComplete(std::function<void()> fn);
    TweenHandle& ease(Ease e);

private:
    std::shared_ptr<TweenState> state_;
};

class TweenSystem {
public:
    explicit TweenSystem(World& world) : world_(world) {}
    ~TweenSystem();

    // Positions: world space for move*, parent space for moveLocal*.
    TweenHandle move(GameObject* o, const Vec3& to, double seconds);
    TweenHandle moveX(GameObject* o, float x, double seconds);
    TweenHandle moveY(GameObject* o, float y, double seconds);
    TweenHandle moveLocal(GameObject* o, const Vec3& to, double seconds);
    TweenHandle moveLocalX(GameObject* o, float x, double seconds);
    TweenHandle moveLocalY(GameObject* o, float y, double seconds);
    // Local rotation to Euler degrees (shortest path).
    TweenHandle rotateTo(GameObject* o, const Vec3& eulerDegrees, double seconds);
    // Local scale.
    TweenHandle scaleTo(GameObject* o, const Vec3& to, double seconds);

    void cancelAll(GameObject* o);
    int running() const { return static_cast<int>(live_.size()); }

    // World: interpolate every live tween to now(); forget tweens of destroyed objects.
    void advance();
    void forget(GameObject* o);

private:
    enum class Prop { Move, MoveLocal, Rotate, Scale };
    TweenHandle start(GameObject* o, Prop prop, unsigned axes, const Vec3& to, const Quat& toRot, double seconds);
    void apply(TweenState& t, double fraction);
    void land(const std::shared_ptr<TweenState>& t);
    void remove(TweenState* t);

    World& world_;
    std::vector<std::shared_ptr<TweenState>> live_;
};

}  // namespace dh
