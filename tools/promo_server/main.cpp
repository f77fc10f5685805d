// plum_promo_server: the promotion service for development, on 127.0.0.1 only. It makes a
// certificate authority of its own at each start, writes it as ca.pem into its folder (the
// game's "ca_file"), serves the banner over HTTPS, prints each request, and stops by itself.
//
//   plum_promo_server [--port 8443] [--dir FOLDER] [--picture PNG] [--minutes 60]
//
// FOLDER defaults to promo/ next to the program, the picture to the assets' Promo/ there.
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include "certificates.h"
#include "promo_routes.h"

namespace {

struct Arguments {
    // 0 asks for any free port; main() then reports the one it got.
    int port = 8443;
    std::filesystem::path dir;
    std::filesystem::path picture;
    int minutes = 60;
};

// If the link cannot be read, the result is an empty path and the default folders become relative
// to the working directory.
std::filesystem::path executableDir() {
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
}

bool parse(int argc, char** argv, Arguments& out) {
    out.dir = executableDir() / "promo";
    out.picture = executableDir() / "assets" / "Promo" / "plum_orchard.png";
    // Options come in pairs of key and value. The loop stops before a key without a value, and the
    // parity check at the end rejects it: with argc 4, the pair at 1 and 2 is read and the entry
    // at 3 makes argc even.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        const std::string value = argv[i + 1];
        try {
            if (key == "--port")
                out.port = std::stoi(value);
            else if (key == "--dir")
                out.dir = value;
            else if (key == "--picture")
                out.picture = value;
            else if (key == "--minutes")
                out.minutes = std::stoi(value);
            else
                return false;
        } catch (const std::exception&) {
            // std::stoi throws on text that is not a number and on one too large for an int.
            return false;
        }
    }
    return argc % 2 == 1 && out.port >= 0 && out.port < 65536 && out.minutes > 0;
}

// A file that cannot be opened yields an empty string, which main() takes as a failure.
std::string readAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace

int main(int argc, char** argv) {
    Arguments args;
    if (!parse(argc, argv, args)) {
        std::cerr << "usage: plum_promo_server [--port N] [--dir FOLDER] [--picture PNG] "
                     "[--minutes N]\n";
        return 2;
    }
    plum::promo::PromoBanner banner;
    banner.pictureName = args.picture.filename().string();
    banner.picture = readAll(args.picture);
    if (banner.picture.empty()) {
        std::cerr << "plum_promo_server: cannot read the picture " << args.picture << '\n';
        return 2;
    }
    const auto certificates = plum::promo::makeLoopbackCertificates();
    std::filesystem::create_directories(args.dir);
    // Replaces the file of an earlier start. The authority is new each time, so a client must read
    // this copy to accept the server.
    std::ofstream(args.dir / "ca.pem") << certificates.authorityPem();

    httplib::SSLServer server(certificates.server.get(), certificates.serverKey.get());
    if (!server.is_valid()) {
        std::cerr << "plum_promo_server: the TLS setup failed\n";
        return 1;
    }
    // Binding comes before listening because the banner's origin needs the real port. Both ways of
    // binding end in one value, where -1 stands for failure.
    const int port = args.port == 0
                         ? server.bind_to_any_port("127.0.0.1")
                         : (server.bind_to_port("127.0.0.1", args.port) ? args.port : -1);
    if (port <= 0) {
        std::cerr << "plum_promo_server: cannot listen on 127.0.0.1:" << args.port << '\n';
        return 1;
    }
    banner.origin = "https://127.0.0.1:" + std::to_string(port);
    // The routes keep a reference to banner, so it has to outlive the server's handling of
    // requests; its picture name is already used here to form a path.
    plum::promo::addPromoRoutes(server, banner);
    server.set_logger([](const httplib::Request& request, const httplib::Response& response) {
        std::cout << request.method << ' ' << request.target << " -> " << response.status
                  << std::endl;
    });

    // Stops by itself after the given minutes.
    std::mutex mutex;
    std::condition_variable stopped;
    bool done = false;
    // Waits until the time is up or done is set, whichever comes first. The predicate keeps a
    // spurious wake-up from stopping the server early.
    std::thread timer([&] {
        std::unique_lock lock(mutex);
        stopped.wait_for(lock, std::chrono::minutes(args.minutes), [&] { return done; });
        server.stop();
    });
    std::cout << "promotion server on " << banner.origin << ", authority in "
              << (args.dir / "ca.pem").string() << ", stopping after " << args.minutes << " min"
              << std::endl;
    // Blocks until the server stops, normally through the timer's stop().
    server.listen_after_bind();
    {
        // If listening ended before the time was up, this wakes the timer so that join() need not
        // wait out the remaining minutes. Setting done under the mutex keeps the timer from
        // missing the change between its check and its wait.
        std::lock_guard lock(mutex);
        done = true;
    }
    stopped.notify_all();
    // The timer uses locals of main() by reference, so it must finish before they go away.
    timer.join();
    return 0;
}
