/*
 * Keeps only weak handles to the requests made, so a dropped one simply expires. Completing a
 * request takes it off the list at once, but its result arrives later, through the pump.
 */
#include "platform/http/scripted_http.h"

#include "platform/http/http_calls.h"

namespace plum {

std::shared_ptr<const HttpRequest> ScriptedHttp::get(const std::string& url, HttpKind kind) {
    calls.record("get", {{"url", url}, {"kind", httpKindWord(kind)}});
    auto request = std::make_shared<HttpRequest>(url, kind);
    requests_.push_back(request);
    return request;
}

std::vector<std::shared_ptr<HttpRequest>> ScriptedHttp::inFlight() {
    std::erase_if(requests_, [](const auto& weak) { return weak.expired(); });
    std::vector<std::shared_ptr<HttpRequest>> live;
    for (const auto& weak : requests_)
        if (auto request = weak.lock(); request && !request->done()) live.push_back(request);
    return live;
}

bool ScriptedHttp::complete(const std::string& url, HttpResult result) {
    for (auto& request : inFlight()) {
        if (request->url() != url) continue;
        // Removed now, so a second call for the same address before the pump runs reaches the next
        // request.
        std::erase_if(requests_, [&](const auto& weak) { return weak.lock() == request; });
        // Held weakly, so the queued answer does not prolong a dropped request; `this` must still
        // exist when it runs.
        pump_.post([this, weak = std::weak_ptr(request), result = std::move(result)] {
            auto live = weak.lock();
            if (!live) return;  // released meanwhile
            calls.record("done", httpDoneJson(live->url(), result));
            live->complete(result);
        });
        return true;
    }
    return false;
}

}  // namespace plum
