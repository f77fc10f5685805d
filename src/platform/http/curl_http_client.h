#pragma once
// Web requests through libcurl's multi interface, run in the web client's own process
// (web_client_process.h) so libcurl, its TLS library and their memory never enter the
// game's, and completed from the stage's service pump once per frame: a frame never waits
// on the network or on that process. Every transfer is verified TLS (the system's
// authorities plus an optional PEM file of extra ones), follows at most 5 redirects and
// stays on HTTPS, and fails when its body passes the limit of its kind; the game checks
// the limit again on what the process sends. The first request starts the process (once
// the options' mayLoad allows it: in a window, not before the first frame is shown), so
// launches that ask the web nothing never start it; requests made meanwhile wait for it,
// and fail with the reason when it cannot load the web client. A process that breaks fails
// the requests it held, and the next request starts another.
// Records "get" {"url", "kind"} and "done" {"url", "status"[, "error"]} for automation.
#include <memory>
#include <string>

#include "platform/http/curl_transfers.h"
#include "platform/http/steered_http_client.h"

namespace plum {

class ServicePump;

class CurlHttpClient : public SteeredHttpClient {
public:
    // Registers its poller on `pump`, which must outlive the client's use but not the
    // client itself: a pump that is gone simply stops calling it.
    CurlHttpClient(ServicePump& pump, CurlHttpOptions options);
    ~CurlHttpClient() override;  // ends the process and its transfers at once, without waiting
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    std::shared_ptr<const HttpRequest> get(const std::string& url, HttpKind kind) override;

    // Advances the transfers, completes the finished ones and releases the abandoned ones.
    void poll();
    // Transfers still held by the client (finished or released ones are gone).
    std::size_t transfers() const;
    // Whether the extra authorities file was read (false without one or when unreadable).
    // Starts the web client's process first when no request has yet, and waits for it.
    bool extraAuthoritiesLoaded();

    CallLog& calls() override { return calls_; }
    std::optional<std::string> set(const nlohmann::json&) override {
        return "http takes no \"set\"";
    }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // watched by the poller
    CallLog calls_;
};

}  // namespace plum
