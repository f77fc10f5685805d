// The web client's transfers through libcurl's multi interface (see curl_transfers.h):
// every transfer is verified TLS against authorities read once, follows at most 5
// redirects, stays on HTTPS and fails when its body passes the limit of its kind.
#include "platform/http/curl_transfers.h"

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <string>

#include "runtime/regular_file.h"

namespace plum {

namespace {

constexpr long kMaxRedirects = 5;
// Far more than a system's whole bundle of authorities.
constexpr std::size_t kLargestAuthoritiesFile = std::size_t{16} << 20;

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

// The certificates of a PEM file, or none when it cannot be read or is not a regular file.
std::vector<X509*> readAuthorities(const std::filesystem::path& file) {
    std::vector<X509*> certificates;
    if (file.empty()) return certificates;
    // Only a regular file: a FIFO named here would hold the loader, and the program's quit
    // that waits for it, forever.
    const ReadFile read = readRegularFile(file, kLargestAuthoritiesFile);
    if (!read.bytes) return certificates;
    BIO* bio = BIO_new_mem_buf(read.bytes->data(), static_cast<int>(read.bytes->size()));
    if (!bio) return certificates;
    while (X509* certificate = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr))
        certificates.push_back(certificate);
    ERR_clear_error();  // the end of the file reads as an error
    BIO_free(bio);
    return certificates;
}

class Transfers final : public CurlTransfers {
public:
    explicit Transfers(CurlHttpOptions options) : options(std::move(options)) {}

    CurlHttpOptions options;
    CURLM* multi = nullptr;
    std::vector<X509*> authorities;  // the extra ones, from the options' file
    // The system's authorities and the extra ones, read once, when the module is loaded:
    // libcurl would otherwise parse the system bundle for every new connection, a few tens
    // of milliseconds of a frame.
    X509_STORE* trusted = nullptr;
    std::vector<std::unique_ptr<Transfer>> transfers_;

    ~Transfers() override {
        for (auto& transfer : transfers_) drop(*transfer);
        if (multi) curl_multi_cleanup(multi);
        for (X509* certificate : authorities) X509_free(certificate);
        X509_STORE_free(trusted);
    }

    // libcurl's own default bundle and folder, so trust is the same as without the store.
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

    void drop(Transfer& transfer) {
        curl_multi_remove_handle(multi, transfer.easy);
        curl_easy_cleanup(transfer.easy);
        transfer.easy = nullptr;
    }

    // Each new connection's context verifies against the store read once.
    static CURLcode useTrusted(CURL*, void* sslContext, void* user) {
        auto& self = *static_cast<Transfers*>(user);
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

    void finish(Transfer& transfer, CURLcode code, std::vector<Finished>& finished) {
        if (auto request = transfer.request.lock())
            finished.push_back({std::move(request), resultOf(transfer, code)});
        drop(transfer);
    }

    bool start(const std::shared_ptr<HttpRequest>& request) override {
        auto transfer = std::make_unique<Transfer>();
        transfer->easy = curl_easy_init();
        if (!transfer->easy) return false;
        transfer->request = request;
        transfer->url = request->url();
        transfer->limit =
            request->kind() == HttpKind::Text ? options.textLimit : options.pictureLimit;
        configure(*transfer);
        curl_multi_add_handle(multi, transfer->easy);
        transfers_.push_back(std::move(transfer));
        return true;
    }

    std::vector<Finished> poll() override {
        std::vector<Finished> finished;
        for (auto& transfer : transfers_)
            if (transfer->request.expired()) drop(*transfer);  // its owner let go
        removeDropped();
        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            Transfer* transfer = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
            // `message` is invalid once its handle leaves the multi handle.
            const CURLcode code = message->data.result;
            if (transfer) finish(*transfer, code, finished);
        }
        removeDropped();
        return finished;
    }

    void wait(int fd, int timeoutMs) override {
        curl_waitfd extra{fd, CURL_WAIT_POLLIN, 0};
        int ready = 0;
        curl_multi_poll(multi, &extra, 1, timeoutMs, &ready);
    }

    std::size_t transfers() const override { return transfers_.size(); }
    bool extraAuthoritiesLoaded() const override { return !authorities.empty(); }

    void removeDropped() {
        std::erase_if(transfers_, [](const auto& transfer) { return transfer->easy == nullptr; });
    }
};

}  // namespace
}  // namespace plum

extern "C" __attribute__((visibility("default"))) plum::CurlTransfers* plum_make_curl_transfers(
    const plum::CurlHttpOptions& options) {
    using namespace plum;
    curl_global_init(CURL_GLOBAL_DEFAULT);
    auto transfers = std::make_unique<Transfers>(options);
    transfers->multi = curl_multi_init();
    if (!transfers->multi) return nullptr;
    transfers->authorities = readAuthorities(transfers->options.caFile);
    transfers->trusted = transfers->loadTrusted();
    return transfers.release();
}
