/*
 * Logs how long each frame took in wall, thread and process time, as differences between clock
 * readings at begin and end, so begin must come first.
 */
#include "platform/sdl/frame_times.h"

#include <time.h>

#include <cstdlib>

namespace plum::sdl {

namespace {

double clockMs(clockid_t clock) {
    timespec t;
    clock_gettime(clock, &t);
    // Seconds and nanoseconds become milliseconds: 2 s and 500000 ns give 2000.5.
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

}  // namespace

FrameTimes::FrameTimes() {
    // An empty value counts as unset, and a file that cannot be opened leaves timing off.
    if (const char* path = std::getenv("PLUM_FRAME_TIMES"); path && *path)
        file_.reset(std::fopen(path, "w"));
}

void FrameTimes::begin() {
    if (!file_) return;
    wallMs_ = clockMs(CLOCK_MONOTONIC);
    threadMs_ = clockMs(CLOCK_THREAD_CPUTIME_ID);
    processMs_ = clockMs(CLOCK_PROCESS_CPUTIME_ID);
}

void FrameTimes::end(bool busy) {
    if (!file_) return;
    std::fprintf(file_.get(), "%.4f %.4f %.4f %d\n", clockMs(CLOCK_MONOTONIC) - wallMs_,
                 clockMs(CLOCK_THREAD_CPUTIME_ID) - threadMs_,
                 clockMs(CLOCK_PROCESS_CPUTIME_ID) - processMs_, busy ? 1 : 0);
}

}  // namespace plum::sdl
