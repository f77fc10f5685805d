#include "platform/http/curl_http_client.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <future>
#include <vector>

#include "platform/http/http_calls.h"
#include "runtime/service_pump.h"

namespace plum {

namespace {

// The module next to the executable, else wherever the loader's search path finds it.
std::filesystem::path modulePath() {
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        auto path = self.parent_path() / kCurlTransfersModule;
        if (std::filesystem::exists(path, error)) return path;
    }
    return kCurlTransfersModule;
}

struct Loaded {
    std::unique_ptr<CurlTransfers> transfers;
    std::string error;  // why there are none
};

// Runs on the loader thread: maps the module (libcurl and its companions with it) and
// makes the transfers, which reads the authorities.
Loaded load(const CurlHttpOptions& options) {
    const std::string path = modulePath().string();
    // Never unloaded: libcurl and its TLS library keep process-wide state to the end.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) return {nullptr, std::string("the web client cannot be loaded: ") + dlerror()};
    auto make = reinterpret_cast<MakeCurlTransfers>(dlsym(module, kMakeCurlTransfers));
    if (!make) return {nullptr, "the web client module has no entry point"};
    std::unique_ptr<CurlTransfers> transfers(make(options));
    if (!transfers) return {nullptr, "the transfer library could not start"};
    return {std::move(transfers), {}};
}

}  // namespace

struct CurlHttpClient::Impl {
    CurlHttpOptions options;
    std::future<Loaded> loading;
    std::unique_ptr<CurlTransfers> transfers;
    std::string failure;                              // set when loading failed
    std::vector<std::weak_ptr<HttpRequest>> waiting;  // made before the module came
    CallLog* calls = nullptr;
    bool forced = false;  // loaded whatever mayLoad says: someone waits for the module

    ~Impl() {
        if (loading.valid()) loading.wait();  // the loader thread reads `options`
    }

    void startLoading() {
        if (transfers || loading.valid() || !failure.empty()) return;
        if (!forced && options.mayLoad && !options.mayLoad()) return;
        loading = std::async(std::launch::async, [this] { return load(options); });
    }

    // Takes the module once it has come; never waits unless told to.
    void arrive(bool wait) {
        if (!loading.valid()) return;
        if (!wait && loading.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            return;
        Loaded loaded = loading.get();
        transfers = std::move(loaded.transfers);
        failure = std::move(loaded.error);
        if (transfers && !options.caFile.empty() && !transfers->extraAuthoritiesLoaded() &&
            options.unreadableCaFile)
            options.unreadableCaFile();
        for (const auto& held : waiting)
            if (auto request = held.lock()) begin(request);
        waiting.clear();
    }

    void fail(const std::shared_ptr<HttpRequest>& request, std::string error) {
        request->complete({0, "", std::move(error)});
        calls->record("done", httpDoneJson(request->url(), request->result()));
    }

    void begin(const std::shared_ptr<HttpRequest>& request) {
        if (!transfers) return fail(request, failure);
        if (!transfers->start(request))
            fail(request, "the transfer library could not start a request");
    }

    void poll() {
        if (!waiting.empty()) startLoading();
        arrive(false);
        if (!transfers) {
            std::erase_if(waiting, [](const auto& held) { return held.expired(); });
            return;
        }
        for (auto& finished : transfers->poll()) {
            calls->record("done", httpDoneJson(finished.request->url(), finished.result));
            finished.request->complete(std::move(finished.result));
        }
    }
};

CurlHttpClient::CurlHttpClient(ServicePump& pump, CurlHttpOptions options)
    : impl_(std::make_unique<Impl>()) {
    impl_->options = std::move(options);
    impl_->calls = &calls_;
    // The pump holds only a flag: once the client is gone its poller does nothing.
    std::weak_ptr<bool> alive = alive_;
    pump.addPoller([this, alive] {
        if (!alive.expired()) poll();
    });
}

CurlHttpClient::~CurlHttpClient() = default;

std::shared_ptr<const HttpRequest> CurlHttpClient::get(const std::string& url, HttpKind kind) {
    calls_.record("get", {{"url", url}, {"kind", httpKindWord(kind)}});
    auto request = std::make_shared<HttpRequest>(url, kind);
    impl_->startLoading();
    impl_->arrive(false);
    if (impl_->transfers || !impl_->failure.empty())
        impl_->begin(request);
    else
        impl_->waiting.push_back(request);
    return request;
}

void CurlHttpClient::poll() {
    impl_->poll();
}

std::size_t CurlHttpClient::transfers() const {
    if (impl_->transfers) return impl_->transfers->transfers();
    return static_cast<std::size_t>(std::count_if(impl_->waiting.begin(), impl_->waiting.end(),
                                                  [](const auto& held) { return !held.expired(); }));
}

bool CurlHttpClient::extraAuthoritiesLoaded() {
    impl_->forced = true;
    impl_->startLoading();
    impl_->arrive(true);
    return impl_->transfers && impl_->transfers->extraAuthoritiesLoaded();
}

std::unique_ptr<SteeredHttpClient> makeMachineHttpClient(ServicePump& pump, HttpOptions options) {
    return std::make_unique<CurlHttpClient>(pump, std::move(options));
}

}  // namespace plum
