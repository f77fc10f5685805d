#pragma once
// The window's timing mode: with PLUM_FRAME_TIMES naming a file, every frame the window
// runs writes one line there, "wall_ms thread_cpu_ms process_cpu_ms busy", timed from the
// start of the frame's input handling to the end of its present (the pacing sleep is not
// counted). The benchmarks read it to get the whole frame as the window pays it. Without
// the variable nothing is measured or written.
#include <cstdio>
#include <memory>

namespace plum::sdl {

class FrameTimes {
public:
    // Opens the file PLUM_FRAME_TIMES names, if any.
    FrameTimes();

    bool enabled() const { return file_ != nullptr; }
    // Marks the start of a frame.
    void begin();
    // Writes the frame begun last; `busy` marks frames in which the reels spin.
    void end(bool busy);

private:
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Closer> file_;
    double wallMs_ = 0, threadMs_ = 0, processMs_ = 0;
};

}  // namespace plum::sdl
