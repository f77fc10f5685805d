// The main of the tests that run the web client: it answers the web client's process
// argument as the game's main does, and, when a test names a fault, plays a process that
// breaks in that way instead, so the tests see what the game does with one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/http/web_client_frames.h"
#include "platform/http/web_client_process.h"
#include "web_client_faults.h"

namespace {

using plum::encodeWebFrame;

void sendAll(int fd, const std::string& bytes) {
    for (std::size_t sent = 0; sent < bytes.size();) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) ::_exit(0);
        sent += static_cast<std::size_t>(n);
    }
}

// The next message from the game; ends the process when the game's end closes.
plum::WebFrame nextFrame(int fd, plum::WebFrameReader& reader) {
    char buffer[4096];
    while (reader.frames().empty()) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0 || !reader.feed(buffer, static_cast<std::size_t>(n))) ::_exit(0);
    }
    plum::WebFrame frame = std::move(reader.frames().front());
    reader.frames().pop_front();
    return frame;
}

[[noreturn]] void playFault(const std::string& fault) {
    const int fd = plum::kWebClientProcessFd;
    if (const char* pidFile = std::getenv(plum::test::kWebClientPidFileEnv))
        std::ofstream(pidFile) << ::getpid();
    plum::WebFrameReader reader(plum::kLargestWebHeader, 0);
    const plum::WebFrame start = nextFrame(fd, reader);
    if (fault == "no_start") ::pause();
    sendAll(fd, encodeWebFrame({{"op", "ready"}, {"extraAuthorities", true}}));
    const plum::WebFrame get = nextFrame(fd, reader);
    const auto id = get.header.at("id").get<std::uint64_t>();
    if (fault == "dies") ::raise(SIGKILL);
    if (fault == "huge") {
        // Lengths that announce 4 GiB, and nothing after them.
        sendAll(fd, std::string(8, '\xff'));
    } else if (fault == "garbled") {
        sendAll(fd, encodeWebFrame({{"op", "done"}}).replace(8, 2, "@@"));
    } else if (fault == "over_limit") {
        const std::size_t textLimit = start.header.at("textLimit").get<std::size_t>();
        sendAll(fd, encodeWebFrame({{"op", "done"}, {"id", id}, {"status", 200}},
                                   std::string(textLimit + 1, 'x')));
    } else if (fault == "unknown") {
        sendAll(fd, encodeWebFrame({{"op", "surprise"}, {"id", id}}));
    }
    // "silent" and the rest: answers nothing more, for as long as the game lets it live.
    while (true) nextFrame(fd, reader);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], plum::kWebClientProcessArg) == 0)
        if (const char* fault = std::getenv(plum::test::kWebClientFaultEnv)) playFault(fault);
    plum::runWebClientProcessIfAsked(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
