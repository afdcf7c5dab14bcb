// Routines: resumable sequences written as C++20 coroutines.
//
//   Routine Foo::blink() {
//       co_await wait(0.5);     // seconds; 0 or less resumes on the next frame
//       co_await nextFrame();
//       co_await waitUntil([&] { return done; });   // checked once per frame
//       co_await other();       // runs a sub-routine to its end
//   }
//   component.startRoutine(blink());
//
// A routine belongs to the component that started it, not to the one whose method it is, and ends
// when that component's object is deactivated or destroyed (which includes a scene unload).
// Ending a routine destroys its frame: code after the pending co_await never runs.
#pragma once

#include <coroutine>
#include <functional>
#include <memory>
#include <utility>

namespace dh {

class Component;
class Clock;
class World;
struct RoutineState;

class [[nodiscard]] Routine {
public:
    struct promise_type {
        RoutineState* state = nullptr;          // shared by the whole chain of sub-routines
        std::coroutine_handle<> continuation;  // the awaiting parent, if any

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool valid() const { return static_cast<bool>(handle_); }

    // co_await on a Routine runs it as a sub-routine of the awaiting one.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}

private:
    friend class Component;
    friend struct RoutineState;
    Handle handle_;
};

// What a started routine shares with the clock callbacks that resume it.
struct RoutineState : std::enable_shared_from_this<RoutineState> {
    Component* owner = nullptr;
    Routine top;                      // the routine that was started
    std::coroutine_handle<> leaf;     // the innermost suspended frame
    bool alive = true;                // false once stopped or finished
    bool running = false;             // inside resume(): frames must not be destroyed now
    bool finished = false;
    std::uint64_t timer = 0;          // pending clock timer, if waiting on time

    Clock& clock() const;
    World& world() const;
    // Resumes the leaf frame; finishes the routine's bookkeeping afterwards.
    void resume();
};

// Handle to a started routine; cheap to copy, safe to keep after the routine ends.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> s) : state_(std::move(s)) {}
    bool running() const {
        auto s = state_.lock();
        return s && s->alive && !s->finished;
    }
    std::shared_ptr<RoutineState> lock() const { return state_.lock(); }

private:
    std::weak_ptr<RoutineState> state_;
};

// Awaitables. They need the routine to have been started by a component.
struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};
struct WaitNextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

inline WaitSeconds wait(double seconds) { return WaitSeconds{seconds}; }
inline WaitNextFrame nextFrame() { return {}; }
// Checks once per frame (first at once) and returns when the predicate holds.
Routine waitUntil(std::function<bool()> predicate);

}  // namespace dh
