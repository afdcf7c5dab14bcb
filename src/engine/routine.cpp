/*
 * Drives chains of coroutines that share one RoutineState, whose leaf is the frame to resume next.
 * Awaiting a sub-routine moves leaf to the child, and finishing the child moves it back to the
 * parent. The wait awaitables record leaf and leave it suspended until the clock or the world
 * calls resume. Once the outermost frame has finished, resume destroys it and tells the owner.
 */
#include "engine/routine.h"

#include <cassert>
#include <cstdio>
#include <exception>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/world.h"

namespace dh {

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = std::exchange(o.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

// Returning the child's handle transfers control straight into its frame, so the child starts at
// once and the parent continues only through the child's final suspend.
std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    auto& child = handle_.promise();
    child.state = parent.promise().state;
    child.continuation = parent;
    if (child.state) child.state->leaf = handle_;
    return handle_;
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    auto& p = h.promise();
    if (p.continuation) {
        if (p.state) p.state->leaf = p.continuation;
        return p.continuation;
    }
    // The outermost frame only sets the flag here; returning the no-op handle gives control back
    // to resume, which does the cleanup.
    if (p.state) p.state->finished = true;
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    // Game code does not throw for control flow; an escaping exception is a bug worth stopping on.
    std::fputs("routine: unhandled exception\n", stderr);
    std::terminate();
}

Clock& RoutineState::clock() const { return owner->world().clock(); }
World& RoutineState::world() const { return owner->world(); }

void RoutineState::resume() {
    if (!alive || finished || !leaf) return;
    // Cleared before the frame runs, because the frame may wait again and store a new timer.
    timer = 0;
    // Keep this state alive through the resume even if the owner drops it meanwhile.
    std::shared_ptr<RoutineState> self = shared_from_this();
    running = true;
    leaf.resume();
    running = false;
    if (finished || !alive) {
        alive = false;
        Component* o = owner;
        top = Routine();  // frames are suspended now, safe to destroy
        leaf = {};
        if (o) o->forgetRoutine(this);
    }
}

namespace {
RoutineState& stateOf(Routine::Handle h) {
    RoutineState* s = h.promise().state;
    assert(s && "co_await wait()/nextFrame() inside a routine that was not started by a component");
    return *s;
}

std::shared_ptr<RoutineState> sharedOf(RoutineState& s) { return s.shared_from_this(); }
}  // namespace

void WaitSeconds::await_suspend(Routine::Handle h) {
    RoutineState& s = stateOf(h);
    s.leaf = h;
    auto shared = sharedOf(s);
    if (seconds <= 0.0) {
        s.world().resumeNextFrame(std::move(shared));
        return;
    }
    // A weak pointer keeps a pending timer from prolonging the state's life; if the state is gone,
    // the callback does nothing.
    std::weak_ptr<RoutineState> weak = shared;
    s.timer = s.clock().scheduleIn(seconds, [weak] {
        if (auto st = weak.lock()) st->resume();
    });
}

void WaitNextFrame::await_suspend(Routine::Handle h) {
    RoutineState& s = stateOf(h);
    s.leaf = h;
    s.world().resumeNextFrame(sharedOf(s));
}

// The predicate is taken by value so that it lives in the coroutine frame across suspensions.
Routine waitUntil(std::function<bool()> predicate) {
    while (!predicate()) co_await nextFrame();
}

}  // namespace dh
