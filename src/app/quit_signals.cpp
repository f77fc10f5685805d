/*
 * Blocks the three quit signals and collects them through a signalfd, so they wait to be read
 * instead of ending the program.
 */
#include "app/quit_signals.h"

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace plum {

namespace {

sigset_t quitSet() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGHUP);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    return set;
}

}  // namespace

QuitSignals::QuitSignals() {
    const sigset_t set = quitSet();
    if (pthread_sigmask(SIG_BLOCK, &set, nullptr) != 0) return;
    fd_ = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    // Without a descriptor nobody would read the blocked signals, so they get their usual effect
    // back.
    if (fd_ < 0) pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

QuitSignals::~QuitSignals() {
    if (fd_ < 0) return;
    // Those that came during the quit are taken as part of it, not as a second ending.
    signalfd_siginfo info{};
    while (::read(fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
    }
    ::close(fd_);
    // Only after the reads above: a signal still pending would act as soon as it is unblocked.
    const sigset_t set = quitSet();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

bool QuitSignals::received() {
    // Once true, the answer stays true without another read.
    if (fd_ < 0 || received_) return received_;
    signalfd_siginfo info{};
    while (::read(fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) received_ = true;
    return received_;
}

}  // namespace plum
