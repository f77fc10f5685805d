#include "runtime/background_work.h"

namespace plum {

BackgroundWork::BackgroundWork(ServicePump& pump, Mode mode)
    : pump_(pump), mode_(kHasThreads ? mode : Mode::MainThread) {}

BackgroundWork::~BackgroundWork() {
    *alive_ = false;
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        dropped.swap(queue_);
    }
    wake_.notify_all();
#if PLUM_BACKGROUND_THREAD
    if (thread_.joinable()) thread_.join();  // the job under way, if any
#endif
}

std::size_t BackgroundWork::unfinished() const {
    std::lock_guard lock(mutex_);
    return queue_.size() + running_;
}

void BackgroundWork::submit(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(task));
#if PLUM_BACKGROUND_THREAD
        if (mode_ == Mode::OwnThread && !thread_.joinable())
            thread_ = std::thread([this] { work(); });
#endif
    }
    if (mode_ == Mode::MainThread) {
        // One job per posted call, in the order given; the pump runs it in the next frame.
        auto alive = alive_;
        pump_.post([this, alive] {
            if (*alive) runOldest();
        });
        return;
    }
    wake_.notify_one();
}

bool BackgroundWork::runOldest() {
    std::function<void()> task;
    {
        std::lock_guard lock(mutex_);
        if (queue_.empty()) return false;
        task = std::move(queue_.front());
        queue_.pop_front();
        ++running_;
    }
    task();
    task = nullptr;  // what the job held goes here, not under the lock
    std::lock_guard lock(mutex_);
    --running_;
    return true;
}

#if PLUM_BACKGROUND_THREAD
// The own thread: runs the jobs as they come, until destruction.
void BackgroundWork::work() {
    while (true) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        }
        if (!runOldest()) {
            std::lock_guard lock(mutex_);
            if (stopping_ && queue_.empty()) return;
        }
    }
}
#endif

}  // namespace plum
