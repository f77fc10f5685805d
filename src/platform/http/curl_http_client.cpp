#include "platform/http/curl_http_client.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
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
        if (std::filesystem::exists(std::filesystem::symlink_status(path, error))) return path;
    }
    return kCurlTransfersModule;
}

// Reads exactly `size` bytes at `offset`; false on a short read or an error.
bool readAt(int fd, void* into, std::size_t size, off_t offset) {
    auto* at = static_cast<char*>(into);
    while (size > 0) {
        const ssize_t n = ::pread(fd, at, size, offset);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += n;
        size -= static_cast<std::size_t>(n);
        offset += n;
    }
    return true;
}

// Why the open module file may not be mapped, or empty when it may: the dynamic loader maps
// each loadable segment of the file, and touching a page of one that lies past the end of a
// shorter file (a half-written update) ends the process with SIGBUS.
std::string unfitModule(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return std::string("cannot be examined: ") + std::strerror(errno);
    if (!S_ISREG(info.st_mode)) return "is not a regular file";
    const auto size = static_cast<std::uint64_t>(info.st_size);
    Elf64_Ehdr header{};
    if (size < sizeof header || !readAt(fd, &header, sizeof header, 0) ||
        std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_type != ET_DYN)
        return "is not a 64-bit shared object";
    if (header.e_phentsize != sizeof(Elf64_Phdr) || header.e_phnum == 0 ||
        header.e_phoff > size ||
        (size - header.e_phoff) / sizeof(Elf64_Phdr) < header.e_phnum)
        return "is cut short (its program headers pass its end)";
    std::vector<Elf64_Phdr> segments(header.e_phnum);
    if (!readAt(fd, segments.data(), segments.size() * sizeof(Elf64_Phdr),
                static_cast<off_t>(header.e_phoff)))
        return "cannot be read";
    for (const Elf64_Phdr& segment : segments) {
        if (segment.p_type != PT_LOAD) continue;
        if (segment.p_offset > size || size - segment.p_offset < segment.p_filesz)
            return "is cut short (" + std::to_string(size) + " bytes, its segments need " +
                   std::to_string(segment.p_offset + segment.p_filesz) + ")";
    }
    return {};
}

struct Loaded {
    std::unique_ptr<CurlTransfers> transfers;
    std::string error;  // why there are none
};

// Runs on the loader thread: checks the module, maps it (libcurl and its companions with
// it) and makes the transfers, which reads the authorities.
Loaded load(const CurlHttpOptions& options) {
    const std::filesystem::path path = modulePath();
    std::string name = path.string();
    // Opened without waiting (a FIFO there would wait for a writer for ever) and checked
    // through the descriptor; the loader then maps that very file by its descriptor's name,
    // so nothing put in its place between the check and the mapping is loaded.
    const int fd = path.has_parent_path()
                       ? ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)
                       : -1;
    if (path.has_parent_path()) {
        if (fd < 0)
            return {nullptr, "the web client module " + name + " cannot be opened: " +
                                 std::strerror(errno)};
        if (const std::string why = unfitModule(fd); !why.empty()) {
            ::close(fd);
            return {nullptr, "the web client module " + name + " " + why};
        }
        name = "/proc/self/fd/" + std::to_string(fd);
    }
    // Never unloaded: libcurl and its TLS library keep process-wide state to the end.
    void* module = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    std::string error = module ? "" : dlerror();
    if (fd >= 0) ::close(fd);
    if (!module) return {nullptr, "the web client cannot be loaded: " + error};
    auto make = reinterpret_cast<MakeCurlTransfers>(dlsym(module, kMakeCurlTransfers));
    if (!make) return {nullptr, "the web client module has no entry point"};
    std::unique_ptr<CurlTransfers> transfers(make(options));
    if (!transfers) return {nullptr, "the transfer library could not start"};
    return {std::move(transfers), {}};
}

// What the loader thread and the client share. The thread holds it too, so a client that
// goes (the program quitting) never waits for a load that is slow or stuck.
struct Loading {
    explicit Loading(CurlHttpOptions options) : options(std::move(options)) {}
    const CurlHttpOptions options;
    std::mutex mutex;
    std::optional<Loaded> loaded;  // set once by the thread
};

}  // namespace

struct CurlHttpClient::Impl {
    CurlHttpOptions options;
    std::shared_ptr<Loading> loading;
    std::unique_ptr<CurlTransfers> transfers;
    std::string failure;                              // set when loading failed
    std::vector<std::weak_ptr<HttpRequest>> waiting;  // made before the module came
    CallLog* calls = nullptr;
    bool forced = false;  // loaded whatever mayLoad says: someone waits for the module

    ~Impl() {
        // A load under way is let end: a process that exits while the thread sets libcurl
        // and its TLS library up has the library's exit handlers free what the thread still
        // uses. The wait is short and bounded: the module was checked to be a regular file
        // before the load began (opened without blocking), and so was the authorities file,
        // so no load waits on a pipe or a device.
        // What it made is taken here and goes on this thread, as the client's own transfers
        // do: the library's set-up and its end never run on two threads at once.
        if (!loading) return;
        std::optional<Loaded> made;
        while (!made) {
            {
                std::lock_guard lock(loading->mutex);
                if (loading->loaded) made = std::move(loading->loaded);
            }
            if (!made) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    void startLoading() {
        if (transfers || loading || !failure.empty()) return;
        if (!forced && options.mayLoad && !options.mayLoad()) return;
        loading = std::make_shared<Loading>(options);
        // Detached: the shared state lives as long as the thread needs it, and the client's
        // end never joins a load (a blocked one would hold the quit).
        std::thread([loading = loading] {
            Loaded loaded = load(loading->options);
            std::lock_guard lock(loading->mutex);
            loading->loaded = std::move(loaded);
        }).detach();
    }

    // Takes the module once it has come; never waits unless told to.
    void arrive(bool wait) {
        if (!loading) return;
        std::optional<Loaded> loaded;
        while (true) {
            {
                std::lock_guard lock(loading->mutex);
                if (loading->loaded) loaded = std::move(loading->loaded);
            }
            if (loaded || !wait) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (!loaded) return;
        loading.reset();
        transfers = std::move(loaded->transfers);
        failure = std::move(loaded->error);
        if (!transfers && options.unavailable) options.unavailable(failure);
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
