#include "platform/http/curl_http_client.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <vector>

#include "platform/http/http_calls.h"
#include "platform/http/web_client_frames.h"
#include "platform/http/web_client_process.h"
#include "runtime/service_pump.h"

extern char** environ;

namespace plum {

namespace {

using Clock = std::chrono::steady_clock;

// How long past its own time limit a request may go unanswered before the process is taken
// for stuck: the process enforces the limit itself, so only a broken one passes this.
constexpr std::chrono::seconds kAnswerGrace{2};

// The web client's process, as the game holds it: its end of the socket, what waits to be
// written into it and what has been read from it.
struct Child {
    Child(pid_t pid, int fd, std::size_t largestBody)
        : pid(pid), fd(fd), reader(kLargestWebHeader, largestBody) {}
    pid_t pid;
    int fd;
    std::string outgoing;
    WebFrameReader reader;
    bool ready = false;
    Clock::time_point readyBy;
    Clock::time_point busy;  // when it last had a request to serve
};

// A request written to the process and not yet answered.
struct Sent {
    std::weak_ptr<HttpRequest> request;
    std::size_t limit;
    Clock::time_point answerBy;
};

}  // namespace

struct CurlHttpClient::Impl {
    CurlHttpOptions options;
    CallLog* calls = nullptr;
    std::unique_ptr<Child> child;
    std::map<std::uint64_t, Sent> sent;
    std::vector<std::weak_ptr<HttpRequest>> waiting;  // made before the process was ready
    std::vector<pid_t> unreaped;                      // processes ended, not yet waited for
    std::string failure;  // set when the process cannot start: every request fails with it
    std::uint64_t nextId = 1;
    bool extraAuthorities = false;
    bool forced = false;  // started whatever mayLoad says: someone waits for the process

    ~Impl() {
        // Goes at once: the process is told by the closed socket and ends by the signal,
        // whatever it was doing; nothing it was fetching is wanted any more.
        if (child) endChild();
        reap();
    }

    std::size_t largestBody() const { return std::max(options.textLimit, options.pictureLimit); }

    void endChild() {
        ::close(child->fd);
        ::kill(child->pid, SIGKILL);
        unreaped.push_back(child->pid);
        child.reset();
    }

    void reap() {
        std::erase_if(unreaped, [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; });
    }

    void fail(const std::shared_ptr<HttpRequest>& request, std::string error) {
        request->complete({0, "", std::move(error)});
        calls->record("done", httpDoneJson(request->url(), request->result()));
    }

    // The process cannot serve this run: every waiting and later request fails with why.
    void unavailable(std::string why) {
        failure = std::move(why);
        if (child) endChild();
        if (options.unavailable) options.unavailable(failure);
        for (const auto& held : waiting)
            if (auto request = held.lock()) fail(request, failure);
        waiting.clear();
    }

    // The process broke: one that never became ready cannot serve this run; one that did
    // fails the requests it held, and the next request starts another.
    void lose(const std::string& why) {
        if (!child->ready) return unavailable("the web client's process failed to start: " + why);
        endChild();
        std::map<std::uint64_t, Sent> held;
        held.swap(sent);
        for (auto& [id, request] : held)
            if (auto live = request.request.lock())
                fail(live, "the web client's process failed during the request: " + why);
    }

    void startChild() {
        if (child || !failure.empty()) return;
        if (!forced && options.mayLoad && !options.mayLoad()) return;
        if (std::getenv(kWebClientProcessEnv))
            return unavailable(
                "the web client's process cannot start one of its own (this program does not "
                "answer " + std::string(kWebClientProcessArg) + ")");
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
            return unavailable(std::string("the web client's process cannot be started: ") +
                               std::strerror(errno));
        // Above the descriptor the child wants, so moving it there always clears its
        // close-on-exec flag.
        const int childEnd = ::fcntl(ends[1], F_DUPFD_CLOEXEC, kWebClientProcessFd + 1);
        ::close(ends[1]);
        ::fcntl(ends[0], F_SETFL, ::fcntl(ends[0], F_GETFL) | O_NONBLOCK);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, childEnd, kWebClientProcessFd);
        // Nothing else of the game's goes with it (a lock, a device, a connection would be
        // held for as long as the process lives).
        posix_spawn_file_actions_addclosefrom_np(&actions, kWebClientProcessFd + 1);
        // The game's standard streams may be its automation channel: the child reads and
        // writes none of them but its errors.
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t none, all;
        sigemptyset(&none);
        sigfillset(&all);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setsigdefault(&attributes, &all);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

        std::error_code error;
        const std::string self = std::filesystem::read_symlink("/proc/self/exe", error).string();
        const std::string fd = std::to_string(kWebClientProcessFd);
        const std::string parent = std::to_string(::getpid());
        std::vector<char*> argv{const_cast<char*>(self.c_str()),
                                const_cast<char*>(kWebClientProcessArg),
                                const_cast<char*>(fd.c_str()), const_cast<char*>(parent.c_str()),
                                nullptr};
        const std::string mark = std::string(kWebClientProcessEnv) + "=1";
        std::vector<char*> env;
        for (char** at = environ; *at; ++at) env.push_back(*at);
        env.push_back(const_cast<char*>(mark.c_str()));
        env.push_back(nullptr);
        pid_t pid = 0;
        // The running program's own file, even when an update has replaced it on disk.
        const int spawned =
            ::posix_spawn(&pid, "/proc/self/exe", &actions, &attributes, argv.data(), env.data());
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        ::close(childEnd);
        if (spawned != 0) {
            ::close(ends[0]);
            return unavailable(std::string("the web client's process cannot be started: ") +
                               std::strerror(spawned));
        }
        child = std::make_unique<Child>(pid, ends[0], largestBody());
        child->readyBy = Clock::now() + options.totalTimeout;
        child->outgoing = encodeWebFrame({{"op", "start"},
                                          {"caFile", options.caFile.string()},
                                          {"connectMs", options.connectTimeout.count()},
                                          {"totalMs", options.totalTimeout.count()},
                                          {"textLimit", options.textLimit},
                                          {"pictureLimit", options.pictureLimit}});
        flush();
    }

    // Writes what the socket takes now; false when the process is lost.
    bool flush() {
        while (!child->outgoing.empty()) {
            const ssize_t n = ::send(child->fd, child->outgoing.data(), child->outgoing.size(),
                                     MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
            if (n <= 0) {
                lose(std::string("it cannot be written to: ") + std::strerror(errno));
                return false;
            }
            child->outgoing.erase(0, static_cast<std::size_t>(n));
        }
        return true;
    }

    // Reads what the socket holds now; false when the process is lost. Why the socket
    // closed, if it did, is given once the messages before the close are taken.
    bool receive(std::string& closed) {
        char buffer[64 << 10];
        while (true) {
            const ssize_t n = ::recv(child->fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n > 0) {
                if (!child->reader.feed(buffer, static_cast<std::size_t>(n))) {
                    lose("it sent " + child->reader.error());
                    return false;
                }
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
            closed = n == 0 ? "it ended" : std::string("it cannot be read: ") + std::strerror(errno);
            return true;
        }
    }

    void send(const std::shared_ptr<HttpRequest>& request) {
        const std::uint64_t id = nextId++;
        const bool text = request->kind() == HttpKind::Text;
        sent[id] = {request, text ? options.textLimit : options.pictureLimit,
                    Clock::now() + options.totalTimeout + kAnswerGrace};
        child->outgoing += encodeWebFrame(
            {{"op", "get"}, {"id", id}, {"url", request->url()}, {"kind", httpKindWord(request->kind())}});
        flush();
    }

    // The process's first message: whether it could load the web client.
    bool arrive(const nlohmann::json& header) {
        const std::string op = header.value("op", "");
        if (op == "unavailable" && header.contains("error") && header["error"].is_string()) {
            unavailable(header["error"].get<std::string>());
            return false;
        }
        if (op != "ready" || !header.contains("extraAuthorities") ||
            !header["extraAuthorities"].is_boolean()) {
            lose("it sent a message it never sends first");
            return false;
        }
        child->ready = true;
        extraAuthorities = header["extraAuthorities"].get<bool>();
        if (!options.caFile.empty() && !extraAuthorities && options.unreadableCaFile)
            options.unreadableCaFile();
        std::vector<std::weak_ptr<HttpRequest>> held;
        held.swap(waiting);
        for (const auto& request : held)
            if (auto live = request.lock(); live && child) send(live);
        return child != nullptr;
    }

    // An answer: its request completes, unless it was let go meanwhile.
    bool answer(WebFrame& frame) {
        const nlohmann::json& header = frame.header;
        const auto field = [&header](const char* name) {
            return header.contains(name) ? header[name] : nlohmann::json();
        };
        if (header.value("op", "") != "done" || !field("id").is_number_unsigned() ||
            !field("status").is_number_integer() ||
            (header.contains("error") && !header["error"].is_string())) {
            lose("it sent a malformed answer");
            return false;
        }
        const auto at = sent.find(field("id").get<std::uint64_t>());
        if (at == sent.end()) return true;  // let go before it came
        const Sent request = at->second;
        // The process keeps the limit as it receives; a body past it is a broken process.
        if (frame.body.size() > request.limit) {
            lose("it sent a body larger than " + std::to_string(request.limit) + " bytes");
            return false;
        }
        sent.erase(at);
        const auto live = request.request.lock();
        if (!live) return true;
        HttpResult result;
        result.status = field("status").get<int>();
        if (header.contains("error")) result.error = header["error"].get<std::string>();
        if ((result.status == 0) == result.error.empty()) {
            result = {0, "", "the web client's process gave an answer with no status"};
        } else {
            result.body = std::move(frame.body);
        }
        calls->record("done", httpDoneJson(live->url(), result));
        live->complete(std::move(result));
        return true;
    }

    void releaseLetGo() {
        for (auto at = sent.begin(); at != sent.end();) {
            if (!at->second.request.expired()) {
                ++at;
                continue;
            }
            child->outgoing += encodeWebFrame({{"op", "drop"}, {"id", at->first}});
            at = sent.erase(at);
        }
    }

    void poll() {
        reap();
        if (!waiting.empty()) startChild();
        std::erase_if(waiting, [](const auto& held) { return held.expired(); });
        if (!child) return;
        std::string closed;
        if (!receive(closed)) return;
        for (auto& frames = child->reader.frames(); !frames.empty();) {
            WebFrame frame = std::move(frames.front());
            frames.pop_front();
            if (!(child->ready ? answer(frame) : arrive(frame.header))) return;
        }
        if (!closed.empty()) return lose(closed);
        releaseLetGo();
        if (!flush()) return;
        const auto now = Clock::now();
        if (!child->ready && now > child->readyBy) return lose("it did not start in time");
        for (const auto& [id, request] : sent)
            if (now > request.answerBy) return lose("it gave no answer in time");
        if (!child->ready || !sent.empty()) {
            child->busy = now;
        } else if (now - child->busy > options.idleProcessEnd) {
            endChild();
            reap();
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
    impl_->startChild();
    if (!impl_->failure.empty())
        impl_->fail(request, impl_->failure);
    else if (impl_->child && impl_->child->ready)
        impl_->send(request);
    else
        impl_->waiting.push_back(request);
    return request;
}

void CurlHttpClient::poll() {
    impl_->poll();
}

std::size_t CurlHttpClient::transfers() const {
    const auto live = [](const auto& held) { return !held.expired(); };
    return static_cast<std::size_t>(
        std::count_if(impl_->waiting.begin(), impl_->waiting.end(), live) +
        std::count_if(impl_->sent.begin(), impl_->sent.end(),
                      [](const auto& entry) { return !entry.second.request.expired(); }));
}

bool CurlHttpClient::extraAuthoritiesLoaded() {
    impl_->forced = true;
    impl_->startChild();
    while (impl_->child && !impl_->child->ready) {
        pollfd readable{impl_->child->fd, POLLIN, 0};
        ::poll(&readable, 1, 10);
        impl_->poll();
    }
    return impl_->child && impl_->extraAuthorities;
}

std::unique_ptr<SteeredHttpClient> makeMachineHttpClient(ServicePump& pump, HttpOptions options) {
    return std::make_unique<CurlHttpClient>(pump, std::move(options));
}

}  // namespace plum
