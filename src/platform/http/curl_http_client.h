#pragma once
// Web requests through libcurl's multi interface, driven from the stage's service pump once
// per frame: a frame never waits on the network. Every transfer is verified TLS (the
// system's authorities plus an optional PEM file of extra ones), follows at most 5
// redirects and stays on HTTPS, and fails when its body passes the limit of its kind.
// libcurl, its TLS library and the authorities come in a module (curl_transfers.h) that
// the first request loads on a thread of its own (once the options' mayLoad allows it: in
// a window, not before the first frame is shown), so launches that ask the web nothing never load or read them; requests made
// meanwhile wait for it, and fail with the reason when it cannot be loaded.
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
    ~CurlHttpClient() override;  // drops transfers in flight at once, without waiting
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    std::shared_ptr<const HttpRequest> get(const std::string& url, HttpKind kind) override;

    // Advances the transfers, completes the finished ones and releases the abandoned ones.
    void poll();
    // Transfers still held by the client (finished or released ones are gone).
    std::size_t transfers() const;
    // Whether the extra authorities file was read (false without one or when unreadable).
    // Loads the web client first when no request has yet, and waits for it.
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
