#pragma once
// Web requests in the browser page through its fetch machinery (emscripten_fetch), behind
// the same interface and with the same rules as the desktop's client: HTTPS only, a body
// limit per kind (a transfer whose body grows past it is stopped and fails), the total
// timeout, and the answer handed over on the main thread from the stage's service pump.
// The browser verifies TLS with its own authorities and follows redirects itself (it
// does not stop at five; a redirect to plain HTTP from an HTTPS address is refused by the
// browser). The server must allow the page's origin (CORS). The browser's own authorities
// are the only ones: a file of extra ones is not read.
// Records "get" {"url", "kind"} and "done" {"url", "status"[, "error"]} for automation.
#include <memory>
#include <string>
#include <vector>

#include "platform/http/steered_http_client.h"

namespace plum {

class ServicePump;

class FetchHttpClient : public SteeredHttpClient {
public:
    FetchHttpClient(ServicePump& pump, HttpOptions options);
    ~FetchHttpClient() override;
    FetchHttpClient(const FetchHttpClient&) = delete;
    FetchHttpClient& operator=(const FetchHttpClient&) = delete;

    std::shared_ptr<const HttpRequest> get(const std::string& url, HttpKind kind) override;

    // Completes the finished transfers and stops the abandoned ones.
    void poll();

    CallLog& calls() override { return calls_; }
    std::optional<std::string> set(const nlohmann::json&) override {
        return "http takes no \"set\"";
    }

    struct Transfer;

private:
    HttpOptions options_;
    std::vector<std::unique_ptr<Transfer>> transfers_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // watched by the poller
    CallLog calls_;
};

}  // namespace plum
