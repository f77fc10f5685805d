#include "runtime/background_work.h"

namespace plum {

BackgroundWork::BackgroundWork(ServicePump& pump, Mode mode)
    : pump_(pump), mode_(kHasThreads ? mode : Mode::MainThread) {}

BackgroundWork::~BackgroundWork() {
    *alive_ = false;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    wake_.notify_all();
#if PLUM_BACKGROUND_THREAD
    if (thread_.joinable()) thread_.join();
#endif
}

std::size_t BackgroundWork::unfinished() const {
    std::lock_guard lock(mutex_);
    return queue_.size() + running_;
}

void BackgroundWork::submit(std::function<void()> task) {
    if (mode_ == Mode::MainThread) {
        // In the pump, in order: a task posted later is also run later.
        {
            std::lock_guard lock(mutex_);
            ++running_;
        }
        auto alive = alive_;
        pump_.post([this, alive, task = std::move(task)] {
            if (!*alive) return;
            task();
            std::lock_guard lock(mutex_);
            --running_;
        });
        return;
    }
#if PLUM_BACKGROUND_THREAD
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(task));
        if (!thread_.joinable()) thread_ = std::thread([this] { work(); });
    }
    wake_.notify_one();
#endif
}

#if PLUM_BACKGROUND_THREAD
void BackgroundWork::work() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        std::function<void()> task = std::move(queue_.front());
        queue_.pop_front();
        ++running_;
        lock.unlock();
        task();
        task = nullptr;  // what the job held goes on this thread, not under the lock
        lock.lock();
        --running_;
    }
}
#endif

}  // namespace plum
