/*
 * Animates an object's position, local rotation or local scale over world time. Starting a tween
 * records the current value and schedules a clock timer for the end; advance writes the values in
 * between, and the timer's landing writes the target and runs the completion. The list and the
 * handles share each state, and clearing its live flag is what stops it. Dead entries may stay in
 * the list until a later sweep removes them.
 */
#include "engine/tween_system.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/world.h"

namespace dh {

// Ease and completion are read only when values are applied or the tween lands, so a handle can
// still set them after the start.
struct TweenState {
    GameObject* object = nullptr;
    int prop = 0;
    unsigned axes = 7;  // bit 0 x, 1 y, 2 z (moves only)
    Vec3 from{0.0f};
    Vec3 to{0.0f};
    Quat fromRot{1, 0, 0, 0};
    Quat toRot{1, 0, 0, 0};
    double startTime = 0.0;
    double duration = 0.0;
    Ease ease = Ease::Linear;
    std::function<void()> completion;
    std::uint64_t timer = 0;
    bool live = true;
    TweenSystem* system = nullptr;
};

namespace {
// Maps progress 0..1 to an eased fraction. InOutQuad gives 0.125 at t = 0.25 and 0.875 at t =
// 0.75. OutBack overshoots, reaching about 1.088 at t = 0.5 before settling at 1, so callers must
// accept results above 1.
double eased(Ease e, double t) {
    switch (e) {
        case Ease::Linear: return t;
        case Ease::OutQuad: return 1.0 - (1.0 - t) * (1.0 - t);
        case Ease::InOutQuad: return t < 0.5 ? 2.0 * t * t : 1.0 - std::pow(-2.0 * t + 2.0, 2.0) / 2.0;
        case Ease::OutBack: {
            const double c1 = 1.70158, c3 = c1 + 1.0;
            return 1.0 + c3 * std::pow(t - 1.0, 3.0) + c1 * std::pow(t - 1.0, 2.0);
        }
    }
    return t;
}
}  // namespace

bool TweenHandle::running() const { return state_ && state_->live; }

void TweenHandle::cancel() {
    if (!running()) return;
    // The object stays where the tween left it and the completion does not run. The list entry is
    // swept out later.
    state_->live = false;
    state_->object->world().clock().cancel(state_->timer);
}

TweenHandle& TweenHandle::onComplete(std::function<void()> fn) {
    if (state_) state_->completion = std::move(fn);
    return *this;
}

TweenHandle& TweenHandle::ease(Ease e) {
    if (state_) state_->ease = e;
    return *this;
}

TweenSystem::~TweenSystem() { live_.clear(); }

TweenHandle TweenSystem::move(GameObject* o, const Vec3& to, double s) { return start(o, Prop::Move, 7, to, {}, s); }
TweenHandle TweenSystem::moveX(GameObject* o, float x, double s) { return start(o, Prop::Move, 1, {x, 0, 0}, {}, s); }
TweenHandle TweenSystem::moveY(GameObject* o, float y, double s) { return start(o, Prop::Move, 2, {0, y, 0}, {}, s); }
TweenHandle TweenSystem::moveLocal(GameObject* o, const Vec3& to, double s) {
    return start(o, Prop::MoveLocal, 7, to, {}, s);
}
TweenHandle TweenSystem::moveLocalX(GameObject* o, float x, double s) {
    return start(o, Prop::MoveLocal, 1, {x, 0, 0}, {}, s);
}
TweenHandle TweenSystem::moveLocalY(GameObject* o, float y, double s) {
    return start(o, Prop::MoveLocal, 2, {0, y, 0}, {}, s);
}
TweenHandle TweenSystem::rotateTo(GameObject* o, const Vec3& euler, double s) {
    // The quaternion is what gets interpolated, and it is applied as a local rotation; the Euler
    // vector is only stored.
    return start(o, Prop::Rotate, 7, euler, eulerToQuat(euler), s);
}
TweenHandle TweenSystem::scaleTo(GameObject* o, const Vec3& to, double s) {
    return start(o, Prop::Scale, 7, to, {}, s);
}

TweenHandle TweenSystem::start(GameObject* o, Prop prop, unsigned axes, const Vec3& to, const Quat& toRot,
                               double seconds) {
    if (!o || o->destroyed()) return {};
    // Replace a running tween of the same property and axes.
    for (auto& t : live_)
        if (t->live && t->object == o && t->prop == static_cast<int>(prop) && (t->axes & axes)) {
            // Shared axis bits decide: moveX (1) and moveY (2) run side by side, while move (7)
            // replaces both. World and local moves are different properties and do not replace
            // each other. A replaced tween's completion never runs.
            t->live = false;
            world_.clock().cancel(t->timer);
        }
    auto t = std::make_shared<TweenState>();
    t->object = o;
    t->prop = static_cast<int>(prop);
    t->axes = axes;
    t->to = to;
    t->toRot = toRot;
    t->startTime = world_.now();
    // A negative time becomes 0; such a tween is skipped by advance and lands through its timer.
    t->duration = std::max(0.0, seconds);
    t->system = this;
    Transform& tr = o->transform();
    switch (prop) {
        case Prop::Move: t->from = tr.position(); break;
        case Prop::MoveLocal: t->from = tr.localPosition(); break;
        case Prop::Rotate: t->fromRot = tr.localRotation(); break;
        case Prop::Scale: t->from = tr.localScale(); break;
    }
    live_.push_back(t);
    // The timer holds only a weak pointer, so it does not keep a removed tween alive.
    std::weak_ptr<TweenState> weak = t;
    t->timer = world_.clock().scheduleAt(t->startTime + t->duration, [this, weak] {
        if (auto s = weak.lock()) land(s);
    });
    return TweenHandle(t);
}

void TweenSystem::apply(TweenState& t, double fraction) {
    const float k = static_cast<float>(eased(t.ease, std::clamp(fraction, 0.0, 1.0)));
    Transform& tr = t.object->transform();
    // Starts from the object's current value, so axes outside the mask keep what other code or
    // tweens wrote. From 10 to 20 with k = 0.25 gives 12.5; at the end the exact target is used,
    // free of rounding error.
    auto mixAxes = [&](Vec3 current) {
        const Vec3 v = t.from + (t.to - t.from) * k;
        if (t.axes & 1) current.x = fraction >= 1.0 ? t.to.x : v.x;
        if (t.axes & 2) current.y = fraction >= 1.0 ? t.to.y : v.y;
        if (t.axes & 4) current.z = fraction >= 1.0 ? t.to.z : v.z;
        return current;
    };
    switch (static_cast<Prop>(t.prop)) {
        case Prop::Move: tr.setPosition(mixAxes(tr.position())); break;
        case Prop::MoveLocal: tr.setLocalPosition(mixAxes(tr.localPosition())); break;
        case Prop::Scale: tr.setLocalScale(mixAxes(tr.localScale())); break;
        case Prop::Rotate: tr.setLocalRotation(fraction >= 1.0 ? t.toRot : slerp(t.fromRot, t.toRot, k)); break;
    }
}

void TweenSystem::land(const std::shared_ptr<TweenState>& t) {
    if (!t->live || !t->object || t->object->destroyed()) return;
    t->live = false;
    apply(*t, 1.0);
    // Removed, and its function moved out, before the call, so a completion can start or cancel
    // tweens without meeting this one in the list.
    remove(t.get());
    if (t->completion) {
        auto fn = std::move(t->completion);
        fn();
    }
}

void TweenSystem::advance() {
    const double now = world_.now();
    // The copy shares ownership of the states, so a change to live_ during the loop cannot
    // invalidate it.
    auto snapshot = live_;
    for (auto& t : snapshot) {
        if (!t->live || t->object->destroyed()) continue;
        if (t->duration <= 0.0) continue;  // lands on its timer
        // Start 2, duration 4 and now 3 give 0.25. At 1 or more the target is written, but the
        // tween stays live until its timer lands it.
        apply(*t, (now - t->startTime) / t->duration);
    }
    live_.erase(std::remove_if(live_.begin(), live_.end(), [](const auto& t) { return !t->live; }), live_.end());
}

void TweenSystem::remove(TweenState* t) {
    live_.erase(std::remove_if(live_.begin(), live_.end(), [t](const auto& s) { return s.get() == t; }), live_.end());
}

// Stops the object's tweens where they are, without running completions, and cancels their timers
// so none lands later.
void TweenSystem::forget(GameObject* o) {
    for (auto& t : live_)
        if (t->object == o && t->live) {
            t->live = false;
            world_.clock().cancel(t->timer);
        }
    live_.erase(std::remove_if(live_.begin(), live_.end(), [](const auto& t) { return !t->live; }), live_.end());
}

void TweenSystem::cancelAll(GameObject* o) { forget(o); }

}  // namespace dh
