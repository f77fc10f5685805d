#pragma once
// The transfers of the web client, in a module of their own (libcurl and its TLS library
// come with it) that the web client's process loads (web_client_process.h), so the game's
// process never maps them. This header is all the program and the module share: the
// options and one abstract class, made by the module's single C entry point.
#include <memory>
#include <vector>

#include "platform/http/http_client.h"

namespace plum {

// The desktop client keeps the limits every client keeps (http_client.h).
using CurlHttpOptions = HttpOptions;

class CurlTransfers {
public:
    virtual ~CurlTransfers() = default;

    // Starts a transfer for the request, holding it only weakly; false when the library
    // cannot start one.
    virtual bool start(const std::shared_ptr<HttpRequest>& request) = 0;

    struct Finished {
        std::shared_ptr<HttpRequest> request;  // still held by its owner
        HttpResult result;
    };
    // Advances the transfers and releases the abandoned ones; never waits.
    virtual std::vector<Finished> poll() = 0;
    // Waits until a transfer has work, `fd` can be read, or `timeoutMs` passes.
    virtual void wait(int fd, int timeoutMs) = 0;
    virtual std::size_t transfers() const = 0;
    virtual bool extraAuthoritiesLoaded() const = 0;
};

// The module's entry point: reads the authorities (the system's and the options' file)
// and returns the transfers, or null when libcurl cannot start.
using MakeCurlTransfers = CurlTransfers* (*)(const CurlHttpOptions& options);
inline constexpr const char* kMakeCurlTransfers = "plum_make_curl_transfers";
inline constexpr const char* kCurlTransfersModule = "plum_web_client.so";

}  // namespace plum
