#pragma once
// Resumable routines: C++20 coroutines that wait in game time. A routine is a member or
// free coroutine returning Routine and taking its arguments by value (g++ 12 miscompiles
// coroutine lambdas with captures, so none are used). It is handed to
// Component::startRoutine, runs at once up to its first wait, and is resumed by the stage
// between frames once its wait is over:
//
//     Routine Reel::startReel(float delay) {
//         co_await WaitSeconds{delay};
//         ...
//     }
#include <coroutine>
#include <cstdint>
#include <functional>
#include <vector>

namespace plum {

class Component;
class RoutineScheduler;

class Routine {
public:
    struct promise_type {
        RoutineScheduler* scheduler = nullptr;
        std::int64_t wakeAtNs = 0;    // game time at which the wait is over
        std::function<bool()> until;  // or a condition polled once per frame

        Routine get_return_object() {
            return Routine{std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        // The game's own flow throws nothing; an escaping exception is a defect.
        void unhandled_exception() noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Routine& operator=(Routine&&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    Handle release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

// co_await WaitSeconds{s}: resume once s seconds of game time have passed (at the earliest
// in the next routine pass, so a zero wait yields until the frame's routine pass).
struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// co_await WaitUntil{condition}: resume in the first routine pass in which condition()
// holds. For outside work such as web requests that the stage pumps once per frame.
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};

// Keeps the routines of one stage and resumes those whose wait is over.
class RoutineScheduler {
public:
    explicit RoutineScheduler(std::function<std::int64_t()> now) : now_(std::move(now)) {}
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    ~RoutineScheduler();

    std::int64_t now() const { return now_(); }

    void start(Component* owner, Routine routine);
    // The routine pass: resumes every routine whose wait is over; routines started during
    // the pass wait for the next one.
    void resumeDue();
    // Drops the routines of a component that goes away.
    void cancelOwnedBy(const Component* owner);

    std::size_t count() const;

private:
    struct Entry {
        Component* owner;
        Routine::Handle handle;
        bool cancelled = false;
    };
    void compact();

    std::function<std::int64_t()> now_;
    std::vector<Entry> entries_;
    bool resuming_ = false;
};

}  // namespace plum
