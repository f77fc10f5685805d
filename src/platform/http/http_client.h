#pragma once
// Web requests that complete later. `get` returns at once with a request handle; the client
// fills it in on the main thread from the stage's service pump, so a routine awaits it with
// co_await WaitUntil{[r] { return r->done(); }} and resumes in the frame the answer came.
// Dropping the last handle releases the request: the client stops the transfer and never
// touches it again.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace plum {

// The limits every client keeps, whatever carries its transfers.
struct HttpOptions {
    std::filesystem::path caFile;  // extra trusted authorities (PEM); empty for none
    std::chrono::milliseconds connectTimeout{10'000};
    std::chrono::milliseconds totalTimeout{30'000};
    std::size_t textLimit = std::size_t{1} << 20;      // bytes of a text body (1 MiB)
    std::size_t pictureLimit = std::size_t{16} << 20;  // bytes of a picture body (16 MiB)
    // Called on the main thread once the web client is loaded, when caFile is named but
    // holds no readable certificate (only the system's authorities are trusted then).
    std::function<void()> unreadableCaFile;
    // Called on the main thread once, with the reason, when the desktop client's module
    // cannot be loaded (every request then fails with that reason).
    std::function<void(const std::string&)> unavailable;
    // Whether the desktop client's module may load now; asked at each request and poll until
    // it says yes. A window says no until its first frame is shown: a request made during
    // start-up would otherwise load it beside the start. Empty: at once.
    std::function<bool()> mayLoad;
    // How long the desktop client's process lives with no request to serve: it ends then,
    // and what it held goes back to the machine; a later request starts another.
    std::chrono::milliseconds idleProcessEnd{5'000};
};

enum class HttpKind { Text, Picture };  // picks the body size limit

struct HttpResult {
    int status = 0;     // the HTTP status; 0 when no answer came
    std::string body;   // the answer's body, as received
    std::string error;  // why no answer came (status 0), else empty
};

class HttpRequest {
public:
    HttpRequest(std::string url, HttpKind kind) : url_(std::move(url)), kind_(kind) {}
    const std::string& url() const { return url_; }
    HttpKind kind() const { return kind_; }
    bool done() const { return done_; }
    const HttpResult& result() const { return result_; }

    // The client's part: called once, on the main thread.
    void complete(HttpResult result) {
        result_ = std::move(result);
        done_ = true;
    }

private:
    std::string url_;
    HttpKind kind_;
    bool done_ = false;
    HttpResult result_;
};

class HttpClient {
public:
    virtual ~HttpClient() = default;
    virtual std::shared_ptr<const HttpRequest> get(const std::string& url, HttpKind kind) = 0;
};

}  // namespace plum
