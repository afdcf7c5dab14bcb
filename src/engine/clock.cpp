/*
 * Advances virtual time by running one due event at a time. runOne picks the earliest through
 * nextKind, moves now_ to it and updates the counters before calling the handler, so handlers read
 * the new state. A cancelled timer stays queued until it reaches the top, so dropCancelledTop must
 * run before nextKind looks there.
 */
#include "engine/clock.h"

#include <algorithm>
#include <cassert>

namespace dh {

Clock::Clock(Handlers handlers) : handlers_(std::move(handlers)) {}

// Going from 1 to 10 fps at now_ 1.5 with the last frame at 1.0 gives an epoch of max(1.0, 1.4) =
// 1.4 and a next frame at 1.5, which is at once.
void Clock::setTargetFrameRate(int fps) {
    fps = std::max(1, fps);
    if (fps == targetFps_) return;
    targetFps_ = fps;
    if (frameCount_ == 0) return;  // the first frame stays at time 0
    // The next frame comes one new interval after the last one, but never in the past.
    epochTime_ = std::max(lastFrame_, now_ - 1.0 / targetFps_);
    epochFrames_ = 1;  // frame 0 of the new epoch is the one at epochTime_
    nextFrame_ = epochTime_ + 1.0 / targetFps_;
}

Clock::TimerId Clock::scheduleAt(double dueTime, std::function<void()> fn) {
    const TimerId id = nextId_++;
    timers_.push(Timer{std::max(dueTime, now_), seq_++, id, std::move(fn)});
    live_.insert(id);
    return id;
}

void Clock::cancel(TimerId id) {
    // Only a live id is marked, which keeps cancelled_ a subset of the queued timers and
    // pendingTimers() exact.
    if (live_.erase(id)) cancelled_.insert(id);
}

void Clock::dropCancelledTop() {
    while (!timers_.empty() && cancelled_.count(timers_.top().id)) {
        cancelled_.erase(timers_.top().id);
        timers_.pop();
    }
}

Clock::Kind Clock::nextKind(double& when) const {
    const double physics = static_cast<double>(stepCount_) * kFixedStep;
    Kind kind = Kind::Physics;
    when = physics;
    // The strict comparisons settle ties in favour of the kind tested earlier.
    if (nextFrame_ < when) {
        when = nextFrame_;
        kind = Kind::Frame;
    }
    if (!timers_.empty() && timers_.top().due < when) {
        when = timers_.top().due;
        kind = Kind::Timer;
    }
    return kind;
}

double Clock::nextEventTime() const {
    const_cast<Clock*>(this)->dropCancelledTop();
    double when;
    nextKind(when);
    return when;
}

void Clock::runOne() {
    dropCancelledTop();
    double when;
    const Kind kind = nextKind(when);
    now_ = std::max(now_, when);
    switch (kind) {
        case Kind::Physics:
            ++stepCount_;
            if (handlers_.physicsStep) handlers_.physicsStep();
            break;
        case Kind::Frame:
            frameDelta_ = frameCount_ == 0 ? 1.0 / targetFps_ : now_ - lastFrame_;
            lastFrame_ = now_;
            ++frameCount_;
            ++epochFrames_;
            nextFrame_ = epochTime_ + static_cast<double>(epochFrames_) / targetFps_;
            if (handlers_.frame) handlers_.frame();
            break;
        case Kind::Timer: {
            // Move the callback out before running: it may schedule or cancel timers.
            Timer t = timers_.top();
            timers_.pop();
            // With the id no longer live, a callback that cancels its own timer leaves no stale
            // mark in cancelled_.
            live_.erase(t.id);
            t.fn();
            break;
        }
    }
    if (handlers_.afterEvent) handlers_.afterEvent();
}

void Clock::advanceTo(double time) {
    while (nextEventTime() <= time) runOne();
    now_ = std::max(now_, time);
}

double Clock::runToNextFrame() {
    // Timers due at the frame's own time stay queued for a later call.
    const std::uint64_t target = frameCount_ + 1;
    while (frameCount_ < target) runOne();
    return lastFrame_;
}

}  // namespace dh
