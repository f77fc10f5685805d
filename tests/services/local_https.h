#pragma once
// An HTTPS server of the test's own on a free port of 127.0.0.1, with a certificate made
// for it and the authority written to a temporary folder as ca.pem. Routes are added
// before start(); the server stops, and handlers held by `hold` are let go, when the object
// goes away. A silent server listens without ever answering.
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include "certificates.h"
#include "support/game_fixture.h"

namespace plum::test {

class LocalHttps {
public:
    LocalHttps()
        : certificates_(promo::makeLoopbackCertificates()),
          server_(certificates_.server.get(), certificates_.serverKey.get()) {
        caFile = folder_.path() / "ca.pem";
        std::ofstream(caFile) << certificates_.authorityPem();
        port_ = server_.bind_to_any_port("127.0.0.1");
        origin = "https://127.0.0.1:" + std::to_string(port_);
    }
    ~LocalHttps() {
        release();
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }

    httplib::Server& routes() { return server_; }
    void start() {
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!server_.is_running() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    // In a handler: waits until the test lets go (or `limit` passes), so a request can be
    // kept in flight for as long as the test needs.
    void hold(std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        std::unique_lock lock(mutex_);
        released_.wait_for(lock, limit, [this] { return let_go_; });
    }
    void release() {
        {
            std::lock_guard lock(mutex_);
            let_go_ = true;
        }
        released_.notify_all();
    }

    std::string origin;
    std::filesystem::path caFile;

private:
    TempFolder folder_;
    promo::LoopbackCertificates certificates_;
    httplib::SSLServer server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable released_;
    bool let_go_ = false;
};

// Accepts connections into its backlog and never reads or answers.
class SilentServer {
public:
    SilentServer() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(fd_, 4);
        socklen_t size = sizeof address;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
        origin = "https://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    }
    ~SilentServer() { close(fd_); }
    std::string origin;

private:
    int fd_ = -1;
};

}  // namespace plum::test
