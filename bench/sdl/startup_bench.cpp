// Start-up and memory of the game's window beside the bare SDL2 program, in one run:
// wall time from starting the process to its first shown frame (the line both print), and
// the peak resident memory of the whole run of FRAMES frames. Needs a display (run it
// through bench/sdl/startup.sh, which starts Xvfb).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr const char* kFrames = "120";

std::filesystem::path binDir() {
    const char* dir = std::getenv("PLUM_BIN_DIR");
    return dir ? dir : PLUM_BIN_DIR_DEFAULT;
}

struct Run {
    double firstFrameSeconds = 0;
    double peakMegabytes = 0;
    bool ok = false;
};

// Starts the program, waits for its first-frame line on stderr and for its end.
Run runOnce(std::vector<std::string> args) {
    Run run;
    int err[2];
    if (pipe(err) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    posix_spawn_file_actions_addclose(&actions, err[1]);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(err[1]);
    if (spawned != 0) {
        close(err[0]);
        return run;
    }
    std::string text;
    char buffer[4096];
    bool shown = false;
    ssize_t n;
    while ((n = read(err[0], buffer, sizeof buffer)) > 0) {
        text.append(buffer, static_cast<std::size_t>(n));
        if (!shown && text.find("First frame shown") != std::string::npos) {
            shown = true;
            run.firstFrameSeconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
    }
    close(err[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
    run.ok = shown && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

void report(benchmark::State& state, const std::vector<Run>& runs) {
    double peak = 0;
    for (const Run& r : runs) peak = std::max(peak, r.peakMegabytes);
    state.counters["peak_rss_MB"] = peak;
}

void BM_GameFirstFrame(benchmark::State& state) {
    const auto data = std::filesystem::temp_directory_path() / "plum_startup_bench";
    std::vector<Run> runs;
    for (auto _ : state) {
        std::filesystem::remove_all(data);  // a first launch every time
        const Run r = runOnce({(binDir() / "plumparade").string(), "--frames", kFrames, "--screen",
                               "1080x1920@480", "--data-dir", data.string()});
        if (!r.ok) {
            state.SkipWithError("the game did not show a frame and end cleanly");
            break;
        }
        state.SetIterationTime(r.firstFrameSeconds);
        runs.push_back(r);
    }
    std::filesystem::remove_all(data);
    report(state, runs);
}

void BM_BareFirstFrame(benchmark::State& state) {
    const auto image = binDir() / "assets" / "Images" / "bg@2x.png";
    std::vector<Run> runs;
    for (auto _ : state) {
        const Run r =
            runOnce({(binDir() / "sdl_bare").string(), "1080", "1920", image.string(), kFrames});
        if (!r.ok) {
            state.SkipWithError("the bare program did not show a frame and end cleanly");
            break;
        }
        state.SetIterationTime(r.firstFrameSeconds);
        runs.push_back(r);
    }
    report(state, runs);
}

BENCHMARK(BM_GameFirstFrame)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareFirstFrame)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
