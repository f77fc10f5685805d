#pragma once
// Delivers the answers of outside services on the main thread, once per frame, before the
// game's hooks and routines run (see the frame order in runtime/stage.h). A service that
// completes later posts its callback here, from any thread; a service that must be driven
// (a transfer library's multi handle) registers a poller, called at the start of each pump.
// Callbacks posted while the pump runs wait for the next frame, so a callback that posts
// again cannot keep one frame busy.
#include <functional>
#include <mutex>
#include <vector>

namespace plum {

class ServicePump {
public:
    // Any thread: `callback` runs on the main thread in the next pump.
    void post(std::function<void()> callback);
    // Main thread: `poller` runs at the start of every pump, for as long as the pump lives.
    void addPoller(std::function<void()> poller);
    // Main thread, once per frame: the pollers, then the callbacks posted before this call.
    void pump();

    std::size_t pending() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> posted_;
    std::vector<std::function<void()>> pollers_;
};

}  // namespace plum
