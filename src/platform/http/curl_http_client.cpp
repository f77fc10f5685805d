#include "platform/http/curl_http_client.h"

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <chrono>
#include <future>

#include "platform/http/http_calls.h"
#include "runtime/service_pump.h"

namespace plum {

namespace {

constexpr long kMaxRedirects = 5;

struct Transfer {
    CURL* easy = nullptr;
    std::weak_ptr<HttpRequest> request;
    std::string url;
    std::string body;
    std::size_t limit = 0;
    bool tooLarge = false;
    char error[CURL_ERROR_SIZE] = {};
};

std::size_t collectBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    if (transfer.body.size() + bytes > transfer.limit) {
        transfer.tooLarge = true;
        return 0;  // libcurl fails the transfer with a write error
    }
    transfer.body.append(data, bytes);
    return bytes;
}

// The certificates of a PEM file, or none when it cannot be read.
std::vector<X509*> readAuthorities(const std::filesystem::path& file) {
    std::vector<X509*> certificates;
    if (file.empty()) return certificates;
    BIO* bio = BIO_new_file(file.string().c_str(), "r");
    if (!bio) return certificates;
    while (X509* certificate = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr))
        certificates.push_back(certificate);
    ERR_clear_error();  // the end of the file reads as an error
    BIO_free(bio);
    return certificates;
}

}  // namespace

struct CurlHttpClient::Impl {
    CurlHttpOptions options;
    CURLM* multi = nullptr;
    std::vector<X509*> authorities;  // the extra ones, from the options' file
    // The system's authorities and the extra ones, read once: libcurl would otherwise parse
    // the system bundle for every new connection, a few tens of milliseconds of a frame.
    // Reading them takes about as long, so it happens on a thread of its own while the game
    // starts; transfers wait in the multi handle until the store has come.
    X509_STORE* trusted = nullptr;
    std::future<X509_STORE*> trustedSoon;
    std::vector<std::unique_ptr<Transfer>> transfers;
    CallLog* calls = nullptr;

    ~Impl() {
        if (trustedSoon.valid()) trusted = trustedSoon.get();
        for (auto& transfer : transfers) drop(*transfer);
        if (multi) curl_multi_cleanup(multi);
        for (X509* certificate : authorities) X509_free(certificate);
        X509_STORE_free(trusted);
    }

    // libcurl's own default bundle and folder, so trust is the same as without the store.
    // Runs on its own thread: it touches nothing but the authorities read before it started.
    X509_STORE* loadTrusted() const {
        X509_STORE* trusted = X509_STORE_new();
        CURL* probe = curl_easy_init();
        char* bundle = nullptr;
        char* folder = nullptr;
        if (probe) {
            curl_easy_getinfo(probe, CURLINFO_CAINFO, &bundle);
            curl_easy_getinfo(probe, CURLINFO_CAPATH, &folder);
        }
        if (bundle) X509_STORE_load_file(trusted, bundle);
        if (folder) X509_STORE_load_path(trusted, folder);
        if (!bundle && !folder) X509_STORE_set_default_paths(trusted);
        if (probe) curl_easy_cleanup(probe);
        for (X509* certificate : authorities) X509_STORE_add_cert(trusted, certificate);
        ERR_clear_error();  // a missing default file or a repeated certificate is no failure
        return trusted;
    }

    // True once the store is there; never waits for it.
    bool trustedArrived() {
        if (trusted) return true;
        if (!trustedSoon.valid() ||
            trustedSoon.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            return false;
        trusted = trustedSoon.get();
        return true;
    }

    void drop(Transfer& transfer) {
        curl_multi_remove_handle(multi, transfer.easy);
        curl_easy_cleanup(transfer.easy);
        transfer.easy = nullptr;
    }

    // Each new connection's context verifies against the store read once.
    static CURLcode useTrusted(CURL*, void* sslContext, void* user) {
        auto& self = *static_cast<Impl*>(user);
        SSL_CTX_set1_cert_store(static_cast<SSL_CTX*>(sslContext), self.trusted);
        return CURLE_OK;
    }

    void configure(Transfer& transfer) {
        CURL* easy = transfer.easy;
        curl_easy_setopt(easy, CURLOPT_URL, transfer.url.c_str());
        curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer);
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.error);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, collectBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(transfer.limit));
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                         static_cast<long>(options.connectTimeout.count()));
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(options.totalTimeout.count()));
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        // No file for libcurl to read per connection: the context gets the store instead.
        curl_easy_setopt(easy, CURLOPT_CAINFO, nullptr);
        curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
        curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, useTrusted);
        curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, this);
    }

    HttpResult resultOf(Transfer& transfer, CURLcode code) const {
        HttpResult result;
        if (code == CURLE_OK) {
            long status = 0;
            curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
            result.status = static_cast<int>(status);
            result.body = std::move(transfer.body);
        } else if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            result.error = "the body is larger than " + std::to_string(transfer.limit) + " bytes";
        } else {
            result.error = transfer.error[0] ? transfer.error : curl_easy_strerror(code);
        }
        return result;
    }

    void finish(Transfer& transfer, CURLcode code) {
        if (auto request = transfer.request.lock()) {
            HttpResult result = resultOf(transfer, code);
            calls->record("done", httpDoneJson(transfer.url, result));
            request->complete(std::move(result));
        }
        drop(transfer);
    }

    void poll() {
        for (auto& transfer : transfers)
            if (transfer->request.expired()) drop(*transfer);  // its owner let go
        removeDropped();
        if (!trustedArrived()) return;  // no connection starts before the store is there
        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            Transfer* transfer = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
            // `message` is invalid once its handle leaves the multi handle.
            const CURLcode code = message->data.result;
            if (transfer) finish(*transfer, code);
        }
        removeDropped();
    }

    void removeDropped() {
        std::erase_if(transfers, [](const auto& transfer) { return transfer->easy == nullptr; });
    }
};

CurlHttpClient::CurlHttpClient(ServicePump& pump, CurlHttpOptions options)
    : impl_(std::make_unique<Impl>()) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    impl_->options = std::move(options);
    impl_->multi = curl_multi_init();
    impl_->authorities = readAuthorities(impl_->options.caFile);
    Impl* impl = impl_.get();
    impl_->trustedSoon = std::async(std::launch::async, [impl] { return impl->loadTrusted(); });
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
    auto transfer = std::make_unique<Transfer>();
    transfer->easy = curl_easy_init();
    transfer->request = request;
    transfer->url = url;
    transfer->limit =
        kind == HttpKind::Text ? impl_->options.textLimit : impl_->options.pictureLimit;
    if (!transfer->easy) {
        request->complete({0, "", "the transfer library could not start a request"});
        calls_.record("done", httpDoneJson(url, request->result()));
        return request;
    }
    impl_->configure(*transfer);
    curl_multi_add_handle(impl_->multi, transfer->easy);
    impl_->transfers.push_back(std::move(transfer));
    return request;
}

void CurlHttpClient::poll() {
    impl_->poll();
}

std::size_t CurlHttpClient::transfers() const {
    return impl_->transfers.size();
}

bool CurlHttpClient::extraAuthoritiesLoaded() const {
    return !impl_->authorities.empty();
}

}  // namespace plum
