#include "platform/web/fetch_http_client.h"

#include <emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>

#include "platform/http/http_calls.h"
#include "runtime/service_pump.h"

namespace plum {

struct FetchHttpClient::Transfer {
    emscripten_fetch_t* fetch = nullptr;  // null once closed
    std::weak_ptr<HttpRequest> request;
    std::string url;
    std::size_t limit = 0;
    bool finished = false;  // the browser called back; `result` holds the outcome
    HttpResult result;
};

namespace {

using Transfer = FetchHttpClient::Transfer;

// The transfer a callback is about; null once the transfer was closed.
Transfer* transferOf(emscripten_fetch_t* fetch) {
    return static_cast<Transfer*>(fetch->userData);
}

// Stops the browser's request if it still runs, and frees the fetch. emscripten_fetch_close
// alone does not stop the browser's request, whose handlers would later write into the freed
// fetch and call back with it, and it calls onerror at once for a request still under way.
// So the request's handlers are taken off and it is aborted first, and the callbacks are
// told the transfer is gone.
void close(Transfer& transfer) {
    emscripten_fetch_t* fetch = transfer.fetch;
    if (!fetch) return;
    transfer.fetch = nullptr;
    fetch->userData = nullptr;
    EM_ASM(
        {
            var xhr = Fetch.xhrs[$0 - 1];  // the runtime keeps request N at N - 1
            if (xhr) {
                xhr.onload = xhr.onerror = xhr.ontimeout = null;
                xhr.onprogress = xhr.onreadystatechange = null;
                xhr.abort();
            }
        },
        fetch->id);
    emscripten_fetch_close(fetch);
}

std::string tooLarge(const Transfer& transfer) {
    return "the body is larger than " + std::to_string(transfer.limit) + " bytes";
}

void onSuccess(emscripten_fetch_t* fetch) {
    Transfer* open = transferOf(fetch);
    if (!open) return;
    Transfer& transfer = *open;
    transfer.finished = true;
    if (fetch->numBytes > transfer.limit) {
        transfer.result.error = tooLarge(transfer);
    } else {
        transfer.result.status = fetch->status;
        transfer.result.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
    }
    close(transfer);
}

// The browser calls an answer with an error status a failure too; it is an answer all the
// same, as the desktop client takes it. Status 0 is no answer (network, CORS, timeout).
void onError(emscripten_fetch_t* fetch) {
    Transfer* open = transferOf(fetch);
    if (!open) return;
    Transfer& transfer = *open;
    transfer.finished = true;
    if (fetch->status != 0) {
        if (fetch->numBytes > transfer.limit) {
            transfer.result.error = tooLarge(transfer);
        } else {
            transfer.result.status = fetch->status;
            transfer.result.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
        }
    } else {
        transfer.result.error = "no answer (the network, the server's CORS headers or the timeout)";
    }
    close(transfer);
}

// A body announced or grown past the limit stops the transfer at once.
void onProgress(emscripten_fetch_t* fetch) {
    Transfer* open = transferOf(fetch);
    if (!open) return;
    Transfer& transfer = *open;
    if (fetch->totalBytes > transfer.limit || fetch->dataOffset + fetch->numBytes > transfer.limit) {
        transfer.finished = true;
        transfer.result.error = tooLarge(transfer);
        close(transfer);
    }
}

bool isHttps(const std::string& url) {
    constexpr std::string_view scheme = "https://";
    if (url.size() <= scheme.size()) return false;
    return std::equal(scheme.begin(), scheme.end(), url.begin(), [](char a, char b) {
        return a == std::tolower(static_cast<unsigned char>(b));
    });
}

}  // namespace

FetchHttpClient::FetchHttpClient(ServicePump& pump, HttpOptions options)
    : options_(std::move(options)) {
    std::weak_ptr<bool> alive = alive_;
    pump.addPoller([this, alive] {
        if (!alive.expired()) poll();
    });
}

FetchHttpClient::~FetchHttpClient() {
    for (auto& transfer : transfers_) close(*transfer);
}

std::shared_ptr<const HttpRequest> FetchHttpClient::get(const std::string& url, HttpKind kind) {
    calls_.record("get", {{"url", url}, {"kind", httpKindWord(kind)}});
    auto request = std::make_shared<HttpRequest>(url, kind);
    if (!isHttps(url)) {
        request->complete({0, "", "only HTTPS addresses are fetched"});
        calls_.record("done", httpDoneJson(url, request->result()));
        return request;
    }
    auto transfer = std::make_unique<Transfer>();
    transfer->request = request;
    transfer->url = url;
    transfer->limit = kind == HttpKind::Text ? options_.textLimit : options_.pictureLimit;

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(options_.totalTimeout.count());
    attr.onsuccess = onSuccess;
    attr.onerror = onError;
    attr.onprogress = onProgress;
    attr.userData = transfer.get();
    transfer->fetch = emscripten_fetch(&attr, url.c_str());
    if (!transfer->fetch && !transfer->finished) {
        request->complete({0, "", "the browser could not start a request"});
        calls_.record("done", httpDoneJson(url, request->result()));
        return request;
    }
    transfers_.push_back(std::move(transfer));
    return request;
}

void FetchHttpClient::poll() {
    for (auto& transfer : transfers_) {
        auto request = transfer->request.lock();
        if (!request) {
            close(*transfer);  // its owner let go
            transfer->finished = true;
            continue;
        }
        if (!transfer->finished) continue;
        close(*transfer);  // a fetch that failed as it started is still open
        calls_.record("done", httpDoneJson(transfer->url, transfer->result));
        request->complete(std::move(transfer->result));
        transfer->request.reset();
    }
    std::erase_if(transfers_, [](const auto& t) { return t->finished && t->request.expired(); });
}

std::unique_ptr<SteeredHttpClient> makeMachineHttpClient(ServicePump& pump, HttpOptions options) {
    return std::make_unique<FetchHttpClient>(pump, std::move(options));
}

}  // namespace plum
