/*
 * Carries a component's enable state, its coroutines and its named delayed calls. Routines and
 * calls both use timers of the world's clock and keep the timer id, so that stopping one can
 * cancel its timer. Deactivating the object ends the routines through endRoutines but leaves
 * pendingCalls_ alone. A name must be bound with bindCall before invoke, because scheduleCall
 * rejects an unknown one.
 */
#include "engine/component.h"

#include <algorithm>
#include <cassert>
#include <cstdio>

#include "engine/game_object.h"
#include "engine/world.h"

namespace dh {

Component::~Component() {
    // Frames may still reference this component; make sure no timer resumes them.
    endRoutines();
}

Transform& Component::transform() const { return gameObject_->transform(); }
World& Component::world() const { return gameObject_->world(); }

void Component::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    // The new value is stored even when no hook may run yet; activateComponents reads it once the
    // object becomes active.
    if (!gameObject_ || !awoken_ || destroyed_ || !gameObject_->activeInHierarchy()) return;
    if (enabled_ && !enableNotified_) {
        enableNotified_ = true;
        onEnable();
        if (!started_) world().pendingStart_.push_back(this);
    } else if (!enabled_ && enableNotified_) {
        enableNotified_ = false;
        onDisable();
    }
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && awoken_ && !destroyed_ && gameObject_ && gameObject_->activeInHierarchy();
}

RoutineHandle Component::startRoutine(Routine routine) {
    if (!routine.valid()) return {};
    if (destroyed_ || !gameObject_->activeInHierarchy()) {
        // Starting a routine on an inactive object does nothing (the routine is dropped unrun).
        return {};
    }
    auto state = std::make_shared<RoutineState>();
    state->owner = this;
    state->top = std::move(routine);
    state->top.handle_.promise().state = state.get();
    state->leaf = state->top.handle_;
    routines_.push_back(state);
    // The state is linked and listed before this first resume, so the routine can already be
    // stopped from inside its own body. The local shared_ptr keeps the state alive meanwhile.
    state->resume();
    return RoutineHandle(state);
}

void Component::stopRoutine(const RoutineHandle& handle) {
    auto s = handle.lock();
    if (!s || s->owner != this) return;
    if (s->timer) world().clock().cancel(s->timer);
    s->timer = 0;
    s->alive = false;
    // A coroutine can't be destroyed while it executes, so a routine that stops itself is only
    // marked here and stays in routines_ for now.
    if (!s->running) {
        s->top = Routine();
        s->leaf = {};
        forgetRoutine(s.get());
    }
}

void Component::stopAllRoutines() {
    // stopRoutine can erase from routines_, so the loop walks a copy.
    auto copy = routines_;
    for (auto& s : copy) stopRoutine(RoutineHandle(s));
}

int Component::runningRoutines() const {
    return static_cast<int>(std::count_if(routines_.begin(), routines_.end(),
                                          [](const auto& s) { return s->alive && !s->finished; }));
}

void Component::endRoutines() {
    // Taking the list first leaves routines_ empty before the destruction of a frame runs the
    // destructors of its locals.
    auto copy = std::move(routines_);
    routines_.clear();
    for (auto& s : copy) {
        if (s->timer && gameObject_) gameObject_->world().clock().cancel(s->timer);
        s->timer = 0;
        s->alive = false;
        // A frame that is running right now is destroyed by its resume() when it suspends.
        if (!s->running) {
            s->top = Routine();
            s->leaf = {};
        }
        s->owner = s->running ? this : nullptr;
    }
}

void Component::forgetRoutine(RoutineState* state) {
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                   [state](const auto& s) { return s.get() == state; }),
                    routines_.end());
}

void Component::bindCall(const std::string& name, std::function<void()> fn) {
    // Rebinding replaces the function in place. Calls already pending use the new one, because
    // they look the name up when they fire.
    for (auto& [n, f] : calls_)
        if (n == name) {
            f = std::move(fn);
            return;
        }
    calls_.emplace_back(name, std::move(fn));
}

void Component::invoke(const std::string& name, double delaySeconds) {
    scheduleCall(name, world().now() + std::max(0.0, delaySeconds), -1.0);
}

void Component::invokeRepeating(const std::string& name, double delaySeconds, double periodSeconds) {
    assert(periodSeconds > 0.0 && "invokeRepeating needs a positive period");
    // With asserts off, a period of 0 or less becomes 1e-6, so the call still repeats instead of
    // counting as a one-shot.
    scheduleCall(name, world().now() + std::max(0.0, delaySeconds), std::max(periodSeconds, 1e-6));
}

void Component::scheduleCall(const std::string& name, double due, double period) {
    auto it = std::find_if(calls_.begin(), calls_.end(), [&](const auto& c) { return c.first == name; });
    if (it == calls_.end()) {
        std::fprintf(stderr, "invoke: no call named \"%s\" on %s\n", name.c_str(), gameObject_->name().c_str());
        assert(false && "invoke() of a name that was never bound with bindCall()");
        return;
    }
    if (destroyed_) return;
    // The callback needs its own id to find its pendingCalls_ entry, but the id exists only after
    // scheduleAt returns, so both sides share this slot.
    auto timer = std::make_shared<std::uint64_t>(0);
    *timer = world().clock().scheduleAt(due, [this, name, due, period, timer] {
        pendingCalls_.erase(std::remove_if(pendingCalls_.begin(), pendingCalls_.end(),
                                           [&](const PendingCall& p) { return p.timer == *timer; }),
                            pendingCalls_.end());
        // Counting from due keeps the rhythm: due 2.0 with period 0.5 gives 2.5, then 3.0. This
        // comes before the call so that the call can end the repetition with cancelInvoke.
        if (period > 0.0) scheduleCall(name, due + period, period);
        for (auto& [n, f] : calls_)
            if (n == name) {
                auto fn = f;  // the call may rebind or destroy
                fn();
                break;
            }
    });
    pendingCalls_.push_back(PendingCall{name, *timer});
}

void Component::cancelInvoke(const std::string& name) {
    for (auto& p : pendingCalls_)
        if (p.name == name) world().clock().cancel(p.timer);
    pendingCalls_.erase(std::remove_if(pendingCalls_.begin(), pendingCalls_.end(),
                                       [&](const PendingCall& p) { return p.name == name; }),
                        pendingCalls_.end());
}

void Component::cancelInvoke() {
    for (auto& p : pendingCalls_) world().clock().cancel(p.timer);
    pendingCalls_.clear();
}

// During its own call a one-shot already reads false here, while a repeating call reads true
// because it has been queued again.
bool Component::isInvoking(const std::string& name) const {
    return std::any_of(pendingCalls_.begin(), pendingCalls_.end(), [&](const PendingCall& p) { return p.name == name; });
}

}  // namespace dh
