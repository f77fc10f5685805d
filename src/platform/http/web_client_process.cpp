// The web client's process (web_client_process.h): loads the module with the checks below,
// then serves the game's requests over the socket until it closes or the game goes.
#include "platform/http/web_client_process.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/http/curl_transfers.h"
#include "platform/http/web_client_frames.h"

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

// Checks the module, maps it (libcurl and its companions with it) and makes the transfers,
// which reads the authorities.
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
    // Never unloaded: the process ends with it.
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

// Writes the whole of `bytes`, waiting as long as the game does not read; false once the
// game's end is gone.
bool sendAll(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

// Reads what the socket holds into `reader` (waiting for some first when told to); false
// once the game's end is closed or sent what is not a message.
bool receive(int fd, WebFrameReader& reader, bool wait) {
    char buffer[16 << 10];
    while (true) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, wait ? 0 : MSG_DONTWAIT);
        if (n > 0) {
            if (!reader.feed(buffer, static_cast<std::size_t>(n))) return false;
            if (wait) return true;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
}

HttpOptions optionsOf(const nlohmann::json& start) {
    HttpOptions options;
    options.caFile = start.at("caFile").get<std::string>();
    options.connectTimeout = std::chrono::milliseconds(start.at("connectMs").get<long long>());
    options.totalTimeout = std::chrono::milliseconds(start.at("totalMs").get<long long>());
    options.textLimit = start.at("textLimit").get<std::size_t>();
    options.pictureLimit = start.at("pictureLimit").get<std::size_t>();
    return options;
}

nlohmann::json doneHeader(std::uint64_t id, const HttpResult& result) {
    nlohmann::json header{{"op", "done"}, {"id", id}, {"status", result.status}};
    if (!result.error.empty()) header["error"] = result.error;
    return header;
}

int serve(int fd, pid_t parent) {
    WebFrameReader reader(kLargestWebHeader, 0);  // the game sends no bodies
    while (reader.frames().empty())
        if (!receive(fd, reader, /*wait=*/true)) return 0;
    const WebFrame start = std::move(reader.frames().front());
    reader.frames().pop_front();
    if (start.header.value("op", "") != "start") return 2;
    const HttpOptions options = optionsOf(start.header);
    const Loaded loaded = load(options);
    if (!loaded.transfers) {
        sendAll(fd, encodeWebFrame({{"op", "unavailable"}, {"error", loaded.error}}));
        return 0;
    }
    CurlTransfers& transfers = *loaded.transfers;
    if (!sendAll(fd, encodeWebFrame({{"op", "ready"},
                                     {"extraAuthorities", transfers.extraAuthoritiesLoaded()}})))
        return 0;
    // Held here, and let go when the game drops them: the transfers hold them weakly.
    std::map<std::uint64_t, std::shared_ptr<HttpRequest>> requests;
    while (true) {
        transfers.wait(fd, 1000);
        if (::getppid() != parent) return 0;
        if (!receive(fd, reader, /*wait=*/false)) return 0;
        for (; !reader.frames().empty(); reader.frames().pop_front()) {
            const nlohmann::json& header = reader.frames().front().header;
            const std::string op = header.value("op", "");
            const auto id = header.at("id").get<std::uint64_t>();
            if (op == "drop") {
                requests.erase(id);
            } else if (op == "get") {
                const auto kind =
                    header.at("kind").get<std::string>() == "text" ? HttpKind::Text
                                                                   : HttpKind::Picture;
                auto request = std::make_shared<HttpRequest>(header.at("url").get<std::string>(),
                                                             kind);
                if (!transfers.start(request)) {
                    HttpResult failed{0, "", "the transfer library could not start a request"};
                    if (!sendAll(fd, encodeWebFrame(doneHeader(id, failed)))) return 0;
                    continue;
                }
                requests[id] = std::move(request);
            } else {
                return 2;
            }
        }
        for (auto& finished : transfers.poll()) {
            for (auto at = requests.begin(); at != requests.end(); ++at) {
                if (at->second != finished.request) continue;
                if (!sendAll(fd, encodeWebFrame(doneHeader(at->first, finished.result),
                                                finished.result.body)))
                    return 0;
                requests.erase(at);
                break;
            }
        }
    }
}

}  // namespace

void runWebClientProcessIfAsked(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], kWebClientProcessArg) != 0) return;
    // Ends with the game: the signal when the game's thread that started it goes, and the
    // check covers a game gone before the signal was asked for.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (argc != 4) ::_exit(2);
    const pid_t parent = static_cast<pid_t>(std::strtol(argv[3], nullptr, 10));
    if (::getppid() != parent) ::_exit(0);
    const int fd = static_cast<int>(std::strtol(argv[2], nullptr, 10));
    try {
        const int status = serve(fd, parent);
        // What libcurl and its TLS library hold goes with the process: their exit handlers
        // have nothing left to do for anyone.
        std::fflush(stderr);
        ::_exit(status);
    } catch (const nlohmann::json::exception&) {
        ::_exit(2);  // the game sent what it never sends
    }
}

}  // namespace plum
