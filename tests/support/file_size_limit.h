#pragma once
// A disk that fills up, for one call: the process may write files of at most `bytes` while
// `run` runs (the kernel then fails the write, as on a full disk, instead of sending SIGXFSZ).
#include <sys/resource.h>

#include <csignal>
#include <cstddef>
#include <stdexcept>

namespace plum::test {

template <typename Run>
auto withFileSizeLimit(std::size_t bytes, Run&& run) {
    rlimit saved{};
    if (getrlimit(RLIMIT_FSIZE, &saved) != 0) throw std::runtime_error("getrlimit failed");
    rlimit small = saved;
    small.rlim_cur = bytes;
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    if (setrlimit(RLIMIT_FSIZE, &small) != 0) throw std::runtime_error("setrlimit failed");
    struct Restore {
        rlimit limit;
        void (*handler)(int);
        ~Restore() {
            setrlimit(RLIMIT_FSIZE, &limit);
            std::signal(SIGXFSZ, handler);
        }
    } restore{saved, previous};
    return run();
}

}  // namespace plum::test
