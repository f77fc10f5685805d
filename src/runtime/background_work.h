#pragma once
// Slow work kept off the main thread: decoding, encoding and writing pictures. Jobs run one
// after the other, in the order given, on one thread of their own, and each job's result
// reaches its `then` on the main thread through the service pump, in a later frame. One
// thread in order means jobs need no locks among themselves and a later job sees what an
// earlier one wrote.
//
// A build without threads (a browser's), or a work queue made with Mode::MainThread, runs
// each job on the main thread in the pump instead: the same order and the same answer in a
// later frame, only the frame that runs the job pays for it. Built with threads unless
// PLUM_BACKGROUND_THREAD is 0.
//
// On destruction the job under way runs to its end (a picture being kept is written whole,
// and the work a picture may cost is bounded where it is decoded), the jobs not yet started
// are dropped, and no `then` runs any more: the program's quit never waits for a queue of
// pictures. A job must hold by value, or own, whatever it reads.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

#include "runtime/service_pump.h"

#ifndef PLUM_BACKGROUND_THREAD
#define PLUM_BACKGROUND_THREAD 1
#endif

#if PLUM_BACKGROUND_THREAD
#include <thread>
#endif

namespace plum {

class BackgroundWork {
public:
    enum class Mode { OwnThread, MainThread };
    static constexpr bool kHasThreads = PLUM_BACKGROUND_THREAD != 0;

    // The own thread is started with the first job. Without threads in the build the mode is
    // always MainThread.
    explicit BackgroundWork(ServicePump& pump, Mode mode = Mode::OwnThread);
    BackgroundWork(const BackgroundWork&) = delete;
    BackgroundWork& operator=(const BackgroundWork&) = delete;
    ~BackgroundWork();

    Mode mode() const { return mode_; }

    // Main thread: runs `job` off it and hands its result to `then` on it, in a later pump.
    template <class Job, class Then>
    void run(Job job, Then then) {
        auto alive = alive_;
        ServicePump* pump = &pump_;
        submit([job = std::move(job), then = std::move(then), alive, pump]() mutable {
            auto result = std::make_shared<decltype(job())>(job());
            pump->post([then = std::move(then), result, alive]() mutable {
                if (*alive) then(std::move(*result));
            });
        });
    }

    // Jobs given and not yet finished, for tests and the benchmark.
    std::size_t unfinished() const;

private:
    void submit(std::function<void()> task);
    // Runs the oldest job given, if any; false when there was none.
    bool runOldest();
#if PLUM_BACKGROUND_THREAD
    void work();
#endif

    ServicePump& pump_;
    Mode mode_;
    // Cleared on destruction, so that answers still in the pump are dropped.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    std::size_t running_ = 0;
    bool stopping_ = false;
#if PLUM_BACKGROUND_THREAD
    std::thread thread_;
#endif
};

}  // namespace plum
