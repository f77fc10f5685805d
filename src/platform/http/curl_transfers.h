#pragma once
// The transfers of the web client, in a module of their own (libcurl and its TLS library
// come with it) that CurlHttpClient loads at the first request, so a launch that asks the
// web nothing never maps them. This header is all the program and the module share: the
// options and one abstract class, made by the module's single C entry point.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "platform/http/http_client.h"

namespace plum {

struct CurlHttpOptions {
    std::filesystem::path caFile;  // extra trusted authorities (PEM); empty for none
    std::chrono::milliseconds connectTimeout{10'000};
    std::chrono::milliseconds totalTimeout{30'000};
    std::size_t textLimit = std::size_t{1} << 20;      // bytes of a text body (1 MiB)
    std::size_t pictureLimit = std::size_t{16} << 20;  // bytes of a picture body (16 MiB)
    // Called on the main thread once the web client is loaded, when caFile is named but
    // holds no readable certificate (only the system's authorities are trusted then).
    std::function<void()> unreadableCaFile;
    // Whether the module waits for allowLoading() (a window's first frame) before it loads:
    // a request made during start-up would otherwise load it beside the start.
    bool loadAfterFirstFrame = false;
};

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
    virtual std::size_t transfers() const = 0;
    virtual bool extraAuthoritiesLoaded() const = 0;
};

// The module's entry point: reads the authorities (the system's and the options' file)
// and returns the transfers, or null when libcurl cannot start.
using MakeCurlTransfers = CurlTransfers* (*)(const CurlHttpOptions& options);
inline constexpr const char* kMakeCurlTransfers = "plum_make_curl_transfers";
inline constexpr const char* kCurlTransfersModule = "plum_web_client.so";

}  // namespace plum
