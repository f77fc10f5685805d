#pragma once
// A test double of the HTTP client: records `get` and, when a test completes a request,
// `done` {"url", "status"[, "error"]}, delivering the answer from the service pump as the
// real client does.
#include <vector>

#include "platform/call_log.h"
#include "platform/http/http_client.h"
#include "runtime/service_pump.h"

namespace plum {

class ScriptedHttp : public HttpClient {
public:
    explicit ScriptedHttp(ServicePump& pump) : pump_(pump) {}

    std::shared_ptr<const HttpRequest> get(const std::string& url, HttpKind kind) override;

    // The requests not yet completed whose handle someone still holds, oldest first.
    std::vector<std::shared_ptr<HttpRequest>> inFlight();
    // Completes the oldest request in flight for `url` in the next pump; false if none.
    bool complete(const std::string& url, HttpResult result);

    CallLog calls;

private:
    ServicePump& pump_;
    std::vector<std::weak_ptr<HttpRequest>> requests_;
};

}  // namespace plum
