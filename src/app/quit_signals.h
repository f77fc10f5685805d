#pragma once
// SIGHUP (a closed terminal), SIGTERM and SIGINT as a request to quit, taken by the game's
// own loop so they end the run the way closing the window does: leaving (the reminders are
// scheduled), the window's place kept, the store written. The three are blocked in every
// thread from the start of the run and read from a descriptor the loop looks at, so none
// is lost between a look and a wait. Only the runs that watch them make one; a run without
// it ends on these signals as any program does.
namespace plum {

class QuitSignals {
public:
    // Made before the run starts any thread, so that every thread inherits the blocking.
    QuitSignals();
    ~QuitSignals();
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    // Readable once one of the signals has come; -1 when it could not be made (the signals
    // then keep their usual effect).
    int fd() const { return fd_; }
    // Whether one of them has come since the start; never waits.
    bool received();

private:
    int fd_ = -1;
    bool received_ = false;
};

}  // namespace plum
