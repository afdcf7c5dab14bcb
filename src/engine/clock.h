// The deterministic discrete-event clock. Virtual time in seconds.
// Three event kinds: physics steps every kFixedStep exactly, frames at the target rate, and
// timers at their exact due time. Events run in time order; at equal times a physics step runs
// before a frame and a frame before timers; timers at equal times run in scheduling order.
#pragma once

#include <cstdint>
#include <functional>
#include <queue>
#include <unordered_set>
#include <vector>

namespace dh {

class Clock {
public:
    static constexpr double kFixedStep = 0.02;  // seconds per physics step

    using TimerId = std::uint64_t;  // 0 is never a live timer

    struct Handlers {
        std::function<void()> physicsStep;  // one fixed step at now()
        std::function<void()> frame;        // one frame at now()
        std::function<void()> afterEvent;   // after every event of any kind
    };

    explicit Clock(Handlers handlers);

    double now() const { return now_; }
    // Seconds since the previous frame (the target interval once frames run steadily).
    double frameDelta() const { return frameDelta_; }
    std::uint64_t frameCount() const { return frameCount_; }
    std::uint64_t stepCount() const { return stepCount_; }

    // Frames per second; takes effect from the next frame. Values below 1 are raised to 1.
    void setTargetFrameRate(int fps);
    int targetFrameRate() const { return targetFps_; }

    // Runs `fn` at exactly `dueTime` (or at now() if that is in the past, after what is due now).
    TimerId scheduleAt(double dueTime, std::function<void()> fn);
    TimerId scheduleIn(double delay, std::function<void()> fn) { return scheduleAt(now_ + delay, std::move(fn)); }
    // Cancelling an id that already ran or was cancelled does nothing.
    void cancel(TimerId id);
    std::size_t pendingTimers() const { return timers_.size() - cancelled_.size(); }

    // Runs every event due at or before `time`, then sets now() to `time`.
    void advanceTo(double time);
    // Runs events until the next frame has run (inclusive). Returns that frame's time.
    double runToNextFrame();
    // Time of the next event of any kind.
    double nextEventTime() const;
    double nextFrameTime() const { return nextFrame_; }

private:
    enum class Kind { Physics, Frame, Timer };
    struct Timer {
        double due;
        std::uint64_t seq;
        TimerId id;
        std::function<void()> fn;
    };
    struct Later {
        bool operator()(const Timer& a, const Timer& b) const {
            return a.due != b.due ? a.due > b.due : a.seq > b.seq;
        }
    };

    Kind nextKind(double& when) const;
    void runOne();
    void dropCancelledTop();

    Handlers handlers_;
    double now_ = 0.0;
    std::uint64_t stepCount_ = 0;   // physics step k runs at k * kFixedStep
    std::uint64_t frameCount_ = 0;
    double nextFrame_ = 0.0;
    double lastFrame_ = 0.0;
    // Frames are placed at epoch + n / fps (no running sum, so no drift); a rate change starts an epoch.
    double epochTime_ = 0.0;
    std::uint64_t epochFrames_ = 0;
    double frameDelta_ = 0.0;
    int targetFps_ = 60;
    std::uint64_t seq_ = 0;
    TimerId nextId_ = 1;
    std::priority_queue<Timer, std::vector<Timer>, Later> timers_;
    std::unordered_set<TimerId> cancelled_;
    std::unordered_set<TimerId> live_;
};

}  // namespace dh
