/*
 * Queues callbacks under a mutex and runs them in pump after the pollers, so what a poller posts
 * is delivered in the same pump.
 */
#include "runtime/service_pump.h"

namespace plum {

void ServicePump::post(std::function<void()> callback) {
    std::lock_guard lock(mutex_);
    posted_.push_back(std::move(callback));
}

void ServicePump::addPoller(std::function<void()> poller) {
    pollers_.push_back(std::move(poller));
}

void ServicePump::pump() {
    // Index loop: a poller may register another one.
    for (std::size_t i = 0; i < pollers_.size(); ++i) pollers_[i]();
    std::vector<std::function<void()>> due;
    {
        std::lock_guard lock(mutex_);
        // Swapping the batch out lets callbacks run unlocked, so one may call post without
        // deadlock.
        due.swap(posted_);
    }
    for (auto& callback : due) callback();
}

std::size_t ServicePump::pending() const {
    std::lock_guard lock(mutex_);
    return posted_.size();
}

}  // namespace plum
