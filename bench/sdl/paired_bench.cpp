// The game's window beside the bare SDL2 programs (bare.cpp), run in turn, game then bare,
// PAIRS times, so drift of a shared machine falls on both alike. The lean bare program is
// the baseline; the rescaling one is shown beside it. Each figure is given as the median and
// the minimum over the runs, with the median of the per-pair ratios and their quartiles, and
// with the renderer each program reported. CPU figures count the X server's CPU in the same
// window of time beside the program's own. Needs a display (run.sh starts Xvfb); the SDL
// environment (SDL_RENDER_DRIVER, SDL_FRAMEBUFFER_ACCELERATION) is passed on as it is.
//   sdl_paired_bench start PAIRS [WxH]   first launch: start to first shown frame, peak and
//                                        at-rest resident memory, CPU at rest, shared
//                                        libraries; then a later launch over the same data
//   sdl_paired_bench frames PAIRS [WxH]  the whole frame as the window pays it while the
//                                        reels spin, from each program's PLUM_FRAME_TIMES log
//   sdl_paired_bench steps PAIRS NAME=BIN_DIR ...
//                                        several builds of the game (each a bin folder) and
//                                        the lean bare program in turn, first launches only
//                                        and shorter (5 s): start, peak and at-rest memory,
//                                        CPU at rest with the X server's, shared libraries
//   sdl_paired_bench later PAIRS NAME=BIN_DIR ...
//                                        as steps, each build's run a later launch (over a
//                                        data folder a short first launch made, so it asks
//                                        for the promotion): also the peak of the processes
//                                        the game starts (its web client's)
//   sdl_paired_bench exit PAIRS NAME=BIN_DIR ...
//                                        several builds and the lean bare program in turn,
//                                        first launches of one frame: start to the first
//                                        shown frame and start to the process's end
//   sdl_paired_bench banner PAIRS [WxH]  every frame of a launch with no banner (the
//                                        baseline), one that downloads, keeps and shows a
//                                        banner of the window's size from the development
//                                        promotion server, and one that shows it from the
//                                        cache, in turn
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Frames of a start-up run: 8 s at 60 Hz, long enough to sample the CPU at rest; a later
// launch is measured for its start and peak only.
constexpr const char* kStartFrames = "480";
constexpr const char* kLaterFrames = "150";
constexpr const char* kStepFrames = "300";
// The window of a start-up run in which the CPU at rest is sampled, seconds after spawning
// (2.5 to 4.5 s in a steps run).
double kRestFrom = 3.0, kRestTo = 7.0;
// Frames the bare program presents in a frame run.
constexpr const char* kBareFrames = "300";
std::string gWidth = "1080", gHeight = "1920";
std::string screenArg() { return gWidth + "x" + gHeight + "@480"; }

fs::path binDir() {
    const char* dir = std::getenv("PLUM_BIN_DIR");
    return dir ? dir : PLUM_BIN_DIR_DEFAULT;
}

// The game measured: the bin folder's, or another build's (PLUM_GAME_DIR, such as the lean
// preset's, which has no benchmarks of its own).
fs::path gameProgram() {
    const char* dir = std::getenv("PLUM_GAME_DIR");
    return (dir ? fs::path(dir) : binDir()) / "plumparade";
}

struct Run {
    double firstFrameMs = 0;
    double exitMs = 0;  // spawn to the process's end
    double peakMb = 0;
    double restMb = 0;
    double restCpuPercent = 0;
    double restXCpuPercent = 0;
    int libraries = 0;
    double childPeakMb = 0;  // the largest peak of a process the program started
    std::string renderer = "?";
    std::set<std::string> glLibraries;
    bool ok = false;
};

// User plus system CPU time of a process so far, seconds.
double cpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), {});
    const auto close = stat.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(stat.substr(close + 2));
    std::string f;
    long long utime = 0, stime = 0;
    for (int i = 3; fields >> f; ++i) {
        if (i == 14) utime = std::stoll(f);
        if (i == 15) {
            stime = std::stoll(f);
            break;
        }
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// GL and GPU driver libraries mapped into a process.
std::set<std::string> glLibraries(pid_t pid) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::set<std::string> found;
    for (std::string line; std::getline(maps, line);) {
        const auto slash = line.rfind('/');
        if (slash == std::string::npos) continue;
        const std::string name = line.substr(slash + 1);
        for (const char* mark : {"libGL", "libEGL", "libgbm", "_dri.so", "libgallium", "libLLVM",
                                 "libvulkan", "libdrm"})
            if (name.find(mark) != std::string::npos) found.insert(name);
    }
    return found;
}

// A memory figure of a process now ("VmRSS", resident; "VmHWM", its peak so far), MB.
double statusMb(pid_t pid, const std::string& field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(field + ":", 0) == 0)
            return std::stod(line.substr(field.size() + 1)) / 1024.0;
    return 0;
}

// Distinct shared libraries mapped into a process, the C and C++ runtime included.
int sharedLibraries(pid_t pid) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::set<std::string> found;
    for (std::string line; std::getline(maps, line);) {
        const auto slash = line.find('/');
        if (slash != std::string::npos && line.find(".so", slash) != std::string::npos)
            found.insert(line.substr(slash));
    }
    return static_cast<int>(found.size());
}

// The processes a process started that still run (or await it), from every thread's list.
std::vector<pid_t> childrenOf(pid_t pid) {
    std::vector<pid_t> found;
    std::error_code error;
    for (const auto& task :
         fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream list(task.path() / "children");
        for (long child = 0; list >> child;) found.push_back(static_cast<pid_t>(child));
    }
    return found;
}

// The X server this process draws on, as scripts/with_xvfb.sh names it.
pid_t xServer() {
    const char* pid = std::getenv("PLUM_X_SERVER_PID");
    return pid ? static_cast<pid_t>(std::atol(pid)) : -1;
}
pid_t gXServer = -1;

struct Child {
    pid_t pid = -1;
    int err = -1;  // its stderr
    int in = -1;   // its stdin, when asked for
};

// Starts a program with its stderr on a pipe; its stdout goes to `out` (a file), or nowhere.
Child spawn(std::vector<std::string> args, const std::map<std::string, std::string>& env,
            bool withStdin, const fs::path& out = "/dev/null") {
    Child c;
    int err[2], in[2] = {-1, -1};
    if (pipe(err) != 0 || (withStdin && pipe(in) != 0)) return c;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (withStdin) {
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_addclose(&actions, in[1]);
    } else {
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e) envText.emplace_back(*e);
    for (const auto& [k, v] : env) envText.push_back(k + "=" + v);
    std::vector<char*> envp, argv;
    for (auto& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&c.pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) c.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(err[1]);
    c.err = err[0];
    if (withStdin) {
        close(in[0]);
        c.in = in[1];
    }
    return c;
}

// Runs a program to its end: when its first-frame line came, which renderer it named, its
// CPU at rest between kRestFrom and kRestTo, and its peak resident memory.
Run runOnce(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
            const std::string& input = {}, const fs::path& out = "/dev/null") {
    Run run;
    const auto start = Clock::now();
    Child c = spawn(args, env, !input.empty(), out);
    if (c.pid < 0) return run;
    if (c.in >= 0) {
        if (write(c.in, input.data(), input.size()) < 0) perror("write");
        close(c.in);
    }
    fcntl(c.err, F_SETFL, O_NONBLOCK);
    std::string text;
    bool shown = false, sampled = false;
    double restStart = -1, xStart = 0, peakSoFar = 0;
    auto childrenLooked = start;
    for (;;) {
        char buffer[4096];
        const ssize_t n = read(c.err, buffer, sizeof buffer);
        if (n == 0) break;
        if (n > 0) text.append(buffer, static_cast<std::size_t>(n));
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (!shown && text.find("First frame shown") != std::string::npos) {
            shown = true;
            run.firstFrameMs = seconds * 1e3;
        }
        if (restStart < 0 && seconds >= kRestFrom) {
            restStart = cpuSeconds(c.pid);
            xStart = gXServer > 0 ? cpuSeconds(gXServer) : 0;
            run.glLibraries = glLibraries(c.pid);
            run.libraries = sharedLibraries(c.pid);
        }
        if (!sampled && seconds >= kRestTo) {
            sampled = true;
            run.restCpuPercent = (cpuSeconds(c.pid) - restStart) / (kRestTo - kRestFrom) * 100;
            if (gXServer > 0)
                run.restXCpuPercent =
                    (cpuSeconds(gXServer) - xStart) / (kRestTo - kRestFrom) * 100;
            run.restMb = statusMb(c.pid, "VmRSS");
            peakSoFar = statusMb(c.pid, "VmHWM");
        }
        if (Clock::now() - childrenLooked > std::chrono::milliseconds(20)) {
            childrenLooked = Clock::now();
            for (const pid_t child : childrenOf(c.pid))
                run.childPeakMb = std::max(run.childPeakMb, statusMb(child, "VmHWM"));
        }
        if (n < 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    close(c.err);
    int status = 0;
    rusage usage{};
    wait4(c.pid, &status, 0, &usage);
    run.exitMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    // ru_maxrss is in KiB; the kernel's counters it reads lag a little, so the peak is at
    // least what the process said while it ran.
    run.peakMb = std::max(static_cast<double>(usage.ru_maxrss) / 1024.0, peakSoFar);
    const std::string mark = "First frame shown with the ";
    bool sized = false;
    if (const auto at = text.find(mark); at != std::string::npos) {
        const auto from = at + mark.size();
        run.renderer = text.substr(from, text.find(' ', from) - from);
        // The figures are for the size asked for: a window the desktop made smaller, or one
        // that took an earlier run's size, would be measured at another raster.
        const std::string size = " renderer at " + gWidth + "x" + gHeight + "\n";
        sized = text.compare(from + run.renderer.size(), size.size(), size) == 0;
    }
    run.ok = shown && sized && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!run.ok)
        std::fprintf(stderr, "a run failed%s:\n%s\n",
                     shown && !sized ? " (its window is not the size asked for)" : "",
                     text.c_str());
    return run;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const auto i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

// One figure over the pairs: median and minimum of each side, the median per-pair ratio
// and the ratios' quartiles (their spread over the pairs).
void report(const char* what, const char* unit, const std::vector<double>& game,
            const std::vector<double>& bare, const char* bareName = "bare") {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < game.size() && i < bare.size(); ++i)
        if (bare[i] > 0) ratios.push_back(game[i] / bare[i]);
    auto minOf = [](const std::vector<double>& v) {
        return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
    };
    std::printf("%-36s game %8.2f / %8.2f  %-7s %8.2f / %8.2f %-3s  ratio %.2fx (%.2f-%.2f)\n",
                what, percentile(game, 0.5), minOf(game), bareName, percentile(bare, 0.5),
                minOf(bare), unit, percentile(ratios, 0.5), percentile(ratios, 0.25),
                percentile(ratios, 0.75));
}

std::vector<double> sum(const std::vector<double>& a, const std::vector<double>& b) {
    std::vector<double> out;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) out.push_back(a[i] + b[i]);
    return out;
}

// The load of the machine, as /proc/loadavg gives it (1, 5 and 15 minutes).
std::string load() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

std::string join(const std::set<std::string>& names) {
    std::string s;
    for (const auto& n : names) s += (s.empty() ? "" : " ") + n;
    return s.empty() ? "none" : s;
}

// The environment of a game run whose folders are `data`: its config folder (where the
// window keeps its size and place) inside it, so no run takes the window of an earlier one
// and nothing is written to the user's own config folder.
std::map<std::string, std::string> gameEnv(const fs::path& data,
                                           std::map<std::string, std::string> env = {}) {
    env["XDG_CONFIG_HOME"] = (data / "config").string();
    return env;
}

fs::path freshDataDir() {
    const fs::path data =
        fs::temp_directory_path() / ("plum_paired_bench_" + std::to_string(getpid()));
    fs::remove_all(data);  // a first launch every time
    return data;
}

// The background the bare programs show: the file the game decodes for this window (the
// raster made for its width where one is shipped), else the largest raster of it.
fs::path backgroundPicture() {
    const fs::path images = binDir() / "assets" / "Images";
    for (const std::string& name : {"bg@" + gWidth + "w.png", std::string("bg@2x.png"),
                                   std::string("bg.png")})
        if (fs::exists(images / name)) return images / name;
    return images / "bg@2x.png";
}

std::vector<std::string> bareArgs(const char* frames, const char* way = "lean") {
    return {(binDir() / "sdl_bare").string(), gWidth, gHeight, backgroundPicture().string(),
            frames, way};
}

// The figures of one kind of run over the pairs.
struct Series {
    std::vector<double> first, peak, rest, cpu, xCpu, childPeak;
    std::vector<double> libraries;
    void add(const Run& run) {
        childPeak.push_back(run.childPeakMb);
        first.push_back(run.firstFrameMs);
        peak.push_back(run.peakMb);
        rest.push_back(run.restMb);
        cpu.push_back(run.restCpuPercent);
        xCpu.push_back(run.restXCpuPercent);
        libraries.push_back(run.libraries);
    }
};

int startRuns(int pairs) {
    Series game, lean, rescale, gameLater, leanLater;
    Run lastGame, lastBare;
    const std::string loadBefore = load();
    gXServer = xServer();
    for (int i = 0; i < pairs; ++i) {
        const fs::path data = freshDataDir();
        const auto gameArgs = [&](const char* frames) {
            return std::vector<std::string>{gameProgram().string(), "--frames",
                                            frames, "--screen", screenArg(), "--data-dir",
                                            data.string()};
        };
        lastGame = runOnce(gameArgs(kStartFrames), gameEnv(data));
        lastBare = runOnce(bareArgs(kStartFrames), {});
        const Run old = runOnce(bareArgs(kStartFrames, "rescale"), {});
        // A later launch: the same data folder, the stores already made.
        const Run later = runOnce(gameArgs(kLaterFrames), gameEnv(data));
        const Run leanAgain = runOnce(bareArgs(kLaterFrames), {});
        fs::remove_all(data);
        if (!lastGame.ok || !lastBare.ok || !old.ok || !later.ok || !leanAgain.ok) return 1;
        game.add(lastGame);
        lean.add(lastBare);
        rescale.add(old);
        gameLater.add(later);
        leanLater.add(leanAgain);
    }
    std::printf("renderer: game %s, bare %s; %dx%s; %d pairs; load %s before, %s after; "
                "figures are median / minimum\n",
                lastGame.renderer.c_str(), lastBare.renderer.c_str(), std::stoi(gWidth),
                gHeight.c_str(), pairs, loadBefore.c_str(), load().c_str());
    std::printf("GL libraries loaded: game %s; bare %s\n", join(lastGame.glLibraries).c_str(),
                join(lastBare.glLibraries).c_str());
    if (gXServer < 0) std::printf("(no X server found: its CPU reads as 0)\n");
    std::printf("-- against the lean bare program\n");
    report("start to first shown frame, first", "ms", game.first, lean.first, "lean");
    report("start to first shown frame, later", "ms", gameLater.first, leanLater.first, "lean");
    report("peak resident memory, first launch", "MB", game.peak, lean.peak, "lean");
    report("peak resident memory, later launch", "MB", gameLater.peak, leanLater.peak, "lean");
    report("resident memory at rest", "MB", game.rest, lean.rest, "lean");
    report("CPU at rest, program", "%", game.cpu, lean.cpu, "lean");
    report("CPU at rest, X server", "%", game.xCpu, lean.xCpu, "lean");
    report("CPU at rest, program + X server", "%", sum(game.cpu, game.xCpu),
           sum(lean.cpu, lean.xCpu), "lean");
    report("shared libraries at rest", "", game.libraries, lean.libraries, "lean");
    std::printf("-- against the rescaling bare program\n");
    report("start to first shown frame, first", "ms", game.first, rescale.first, "rescale");
    report("peak resident memory, first launch", "MB", game.peak, rescale.peak, "rescale");
    report("resident memory at rest", "MB", game.rest, rescale.rest, "rescale");
    report("CPU at rest, program + X server", "%", sum(game.cpu, game.xCpu),
           sum(rescale.cpu, rescale.xCpu), "rescale");
    return 0;
}

// Builds of the game in turn with the lean bare program, a first launch each, or a later
// launch each (after a short first launch over the same data folder, not measured).
int stepRuns(int pairs, const std::vector<std::pair<std::string, fs::path>>& steps,
             bool later) {
    kRestFrom = 2.5;
    kRestTo = 4.5;
    std::vector<Series> series(steps.size());
    Series lean;
    std::vector<std::string> renderers(steps.size());
    const std::string loadBefore = load();
    gXServer = xServer();
    for (int i = 0; i < pairs; ++i) {
        for (std::size_t s = 0; s < steps.size(); ++s) {
            const fs::path data = freshDataDir();
            const auto gameArgs = [&](const char* frames) {
                return std::vector<std::string>{(steps[s].second / "plumparade").string(),
                                                "--frames", frames, "--screen", screenArg(),
                                                "--data-dir", data.string()};
            };
            if (later && !runOnce(gameArgs("30"), gameEnv(data)).ok) return 1;
            const Run run = runOnce(gameArgs(kStepFrames), gameEnv(data));
            fs::remove_all(data);
            if (!run.ok) return 1;
            series[s].add(run);
            renderers[s] = run.renderer;
        }
        const Run bare = runOnce(bareArgs(kStepFrames), {});
        if (!bare.ok) return 1;
        lean.add(bare);
    }
    std::printf("%s: %dx%s; %d rounds; load %s before, %s after; median / minimum; lean "
                "bare shows %s\n",
                later ? "later launches" : "steps", std::stoi(gWidth), gHeight.c_str(), pairs,
                loadBefore.c_str(), load().c_str(), backgroundPicture().filename().c_str());
    for (std::size_t s = 0; s < steps.size(); ++s) {
        std::printf("-- %s (%s renderer)\n", steps[s].first.c_str(), renderers[s].c_str());
        report("start to first shown frame", "ms", series[s].first, lean.first, "lean");
        report("peak resident memory", "MB", series[s].peak, lean.peak, "lean");
        report("resident memory at rest", "MB", series[s].rest, lean.rest, "lean");
        report("CPU at rest, program + X server", "%", sum(series[s].cpu, series[s].xCpu),
               sum(lean.cpu, lean.xCpu), "lean");
        report("shared libraries at rest", "", series[s].libraries, lean.libraries, "lean");
        if (later)
            std::printf("%-36s %8.2f / %8.2f MB (none: 0)\n", "peak of the game's own children",
                        percentile(series[s].childPeak, 0.5),
                        *std::min_element(series[s].childPeak.begin(),
                                          series[s].childPeak.end()));
    }
    return 0;
}

// Builds of the game in turn with the lean bare program, each a first launch that shows one
// frame and ends: start to the first shown frame and start to the process's end.
int exitRuns(int pairs, const std::vector<std::pair<std::string, fs::path>>& steps) {
    kRestFrom = kRestTo = 1e9;  // nothing sampled at rest
    std::vector<std::vector<double>> first(steps.size()), exit(steps.size());
    std::vector<double> leanFirst, leanExit;
    std::vector<std::string> renderers(steps.size());
    const std::string loadBefore = load();
    for (int i = 0; i < pairs; ++i) {
        for (std::size_t s = 0; s < steps.size(); ++s) {
            const fs::path data = freshDataDir();
            const Run run = runOnce({(steps[s].second / "plumparade").string(), "--frames", "1",
                                     "--screen", screenArg(), "--data-dir", data.string()},
                                    gameEnv(data));
            fs::remove_all(data);
            if (!run.ok) return 1;
            first[s].push_back(run.firstFrameMs);
            exit[s].push_back(run.exitMs);
            renderers[s] = run.renderer;
        }
        const Run bare = runOnce(bareArgs("1"), {});
        if (!bare.ok) return 1;
        leanFirst.push_back(bare.firstFrameMs);
        leanExit.push_back(bare.exitMs);
    }
    std::printf("exit: %dx%s; %d rounds; load %s before, %s after; median / minimum; first "
                "launches of one frame\n",
                std::stoi(gWidth), gHeight.c_str(), pairs, loadBefore.c_str(), load().c_str());
    for (std::size_t s = 0; s < steps.size(); ++s) {
        std::printf("-- %s (%s renderer)\n", steps[s].first.c_str(), renderers[s].c_str());
        report("start to first shown frame", "ms", first[s], leanFirst, "lean");
        report("start to exit after one frame", "ms", exit[s], leanExit, "lean");
        std::vector<double> quit(first[s].size()), leanQuit(leanFirst.size());
        for (std::size_t i = 0; i < quit.size(); ++i) quit[i] = exit[s][i] - first[s][i];
        for (std::size_t i = 0; i < leanQuit.size(); ++i) leanQuit[i] = leanExit[i] - leanFirst[i];
        report("first shown frame to exit", "ms", quit, leanQuit, "lean");
    }
    return 0;
}

// The frames of a PLUM_FRAME_TIMES log marked busy: wall and thread CPU milliseconds.
struct FrameLog {
    std::vector<double> wallMs, cpuMs;
};
FrameLog readFrames(const fs::path& file) {
    FrameLog log;
    std::ifstream in(file);
    double wall, thread, process;
    int busy;
    while (in >> wall >> thread >> process >> busy) {
        if (!busy) continue;
        log.wallMs.push_back(wall);
        log.cpuMs.push_back(thread);
    }
    return log;
}

// Requests for the game's automation: a second at rest, then three spins watched whole.
std::string spinRequests() {
    std::string text = R"({"op":"run","seconds":1})"
                       "\n";
    for (int i = 0; i < 3; ++i)
        text += R"({"op":"tap","sprite":"Images/bt_spin"})"
                "\n"
                R"({"op":"run","seconds":3.5})"
                "\n";
    return text + R"({"op":"quit"})"
                  "\n";
}

int frameRuns(int pairs) {
    std::vector<double> g50, g99, b50, b99, gw50, gw99, bw50, bw99;
    std::string gameRenderer, bareRenderer;
    std::size_t gameFrames = 0;
    const fs::path times = fs::temp_directory_path() / ("plum_frames_" + std::to_string(getpid()));
    for (int i = 0; i < pairs; ++i) {
        const fs::path data = freshDataDir();
        const Run game = runOnce({gameProgram().string(), "--automation", "--screen",
                                  screenArg(), "--data-dir", data.string()},
                                 gameEnv(data, {{"PLUM_FRAME_TIMES", times.string()}}),
                                 spinRequests());
        fs::remove_all(data);
        const FrameLog g = readFrames(times);
        const Run bare = runOnce(bareArgs(kBareFrames), {{"PLUM_FRAME_TIMES", times.string()}});
        const FrameLog b = readFrames(times);
        fs::remove(times);
        if (!game.ok || !bare.ok || g.cpuMs.empty() || b.cpuMs.empty()) return 1;
        gameRenderer = game.renderer;
        bareRenderer = bare.renderer;
        gameFrames += g.cpuMs.size();
        g50.push_back(percentile(g.cpuMs, 0.5));
        g99.push_back(percentile(g.cpuMs, 0.99));
        gw50.push_back(percentile(g.wallMs, 0.5));
        gw99.push_back(percentile(g.wallMs, 0.99));
        b50.push_back(percentile(b.cpuMs, 0.5));
        b99.push_back(percentile(b.cpuMs, 0.99));
        bw50.push_back(percentile(b.wallMs, 0.5));
        bw99.push_back(percentile(b.wallMs, 0.99));
    }
    std::printf(
        "renderer: game %s, bare %s; %sx%s; %d pairs, %zu game frames with reels spinning; "
        "load %s; median / minimum over the runs\n",
        gameRenderer.c_str(), bareRenderer.c_str(), gWidth.c_str(), gHeight.c_str(), pairs,
        gameFrames, load().c_str());
    report("whole frame, thread CPU, p50", "ms", g50, b50);
    report("whole frame, thread CPU, p99", "ms", g99, b99);
    report("whole frame, wall time, p50", "ms", gw50, bw50);
    report("whole frame, wall time, p99", "ms", gw99, bw99);
    return 0;
}


// --- The banner: downloaded, cached and shown, then shown from the cache ---

// A banner of the window's size that compresses like a photograph more than like a flat
// drawing: smooth colour fields with grain, written as PNG. False when it cannot be written.
bool writeBannerPicture(const fs::path& file, int w, int h) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    std::uint32_t seed = 12345;
    auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = pixels + static_cast<std::ptrdiff_t>(y) * surface->pitch;
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int grain = static_cast<int>(seed >> 28) - 8;
            row[4 * x + 0] = static_cast<std::uint8_t>(std::clamp(x * 255 / w + grain, 0, 255));
            row[4 * x + 1] = static_cast<std::uint8_t>(std::clamp(y * 255 / h + grain, 0, 255));
            row[4 * x + 2] = static_cast<std::uint8_t>(std::clamp(128 + grain * 4, 0, 255));
            row[4 * x + 3] = 255;
        }
    }
    const bool ok = IMG_SavePNG(surface, file.c_str()) == 0;
    SDL_FreeSurface(surface);
    return ok;
}

// Every frame of a PLUM_FRAME_TIMES log but the first (start-up's, which no banner reaches):
// wall milliseconds, input to present.
std::vector<double> allFrames(const fs::path& file) {
    std::vector<double> wall;
    std::ifstream in(file);
    double w, thread, process;
    int busy;
    for (bool first = true; in >> w >> thread >> process >> busy; first = false)
        if (!first) wall.push_back(w);
    return wall;
}

std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The frames of one kind of launch over the pairs.
struct BannerSeries {
    std::vector<double> median, min, max;
    std::size_t frames = 0, over20 = 0;
    double largest = 0;
    void add(const std::vector<double>& wall) {
        median.push_back(percentile(wall, 0.5));
        min.push_back(*std::min_element(wall.begin(), wall.end()));
        max.push_back(*std::max_element(wall.begin(), wall.end()));
        frames += wall.size();
        over20 += static_cast<std::size_t>(
            std::count_if(wall.begin(), wall.end(), [](double ms) { return ms > 20; }));
        largest = std::max(largest, max.back());
    }
};

int bannerRuns(int pairs) {
    const fs::path folder =
        fs::temp_directory_path() / ("plum_banner_bench_" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "promo");
    const fs::path picture = folder / "promo_banner.png";
    if (!writeBannerPicture(picture, std::stoi(gWidth), std::stoi(gHeight))) {
        std::fprintf(stderr, "cannot write the banner picture: %s\n", SDL_GetError());
        return 1;
    }
    // The development promotion server on a free port, serving that picture.
    const fs::path serverOut = folder / "server.out";
    Child server = spawn({(binDir() / "plum_promo_server").string(), "--port", "0", "--dir",
                          (folder / "promo").string(), "--picture", picture.string(),
                          "--minutes", "30"},
                         {}, false, serverOut);
    std::string origin;
    for (int i = 0; i < 500 && origin.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const std::string said = readText(serverOut);
        const auto from = said.find("https://");
        const auto to = said.find(',', from);
        if (from != std::string::npos && to != std::string::npos)
            origin = said.substr(from, to - from);
    }
    if (origin.empty()) {
        std::fprintf(stderr, "the promotion server did not start\n");
        kill(server.pid, SIGTERM);
        waitpid(server.pid, nullptr, 0);
        return 1;
    }
    // The shipped settings, asking that server.
    std::string settings = readText(binDir() / "config" / "settings.json");
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"https://127.0.0.1:8443", origin},
                                   {"../promo/ca.pem", "promo/ca.pem"}}) {
        const auto at = settings.find(from);
        if (at == std::string::npos) {
            std::fprintf(stderr, "the settings name no %s\n", from.c_str());
            return 1;
        }
        settings.replace(at, from.size(), to);
    }
    std::ofstream(folder / "settings.json") << settings;

    // Four seconds in the window, then the game's state.
    const std::string requests = R"({"op":"run","seconds":4})" "\n" R"({"op":"state"})" "\n"
                                 R"({"op":"quit"})" "\n";
    const fs::path times = folder / "frames", answers = folder / "answers";
    BannerSeries none, downloaded, cached;
    std::string renderer;
    std::uintmax_t bannerBytes = fs::file_size(picture);
    int status = 0;
    for (int i = 0; i < pairs && status == 0; ++i) {
        const fs::path data = folder / "data", cache = folder / "cache";
        fs::remove_all(data);
        fs::remove_all(cache);
        // A first launch never asks for a banner: the baseline. The second downloads, keeps
        // and shows it; the third shows it from the cache.
        for (int launch = 0; launch < 3 && status == 0; ++launch) {
            const Run run = runOnce({gameProgram().string(), "--automation",
                                     "--screen", screenArg(), "--data-dir", data.string(),
                                     "--cache-dir", cache.string(), "--settings",
                                     (folder / "settings.json").string()},
                                    gameEnv(data, {{"PLUM_FRAME_TIMES", times.string()}}),
                                    requests, answers);
            const bool banner = readText(answers).find("\"isBanner\":true") != std::string::npos;
            const bool kept = fs::exists(cache / picture.filename());
            const std::vector<double> wall = allFrames(times);
            if (!run.ok || wall.empty() || banner != (launch > 0) || kept != (launch > 0)) {
                std::fprintf(stderr, "launch %d of pair %d: ok %d, banner %d, kept %d\n",
                             launch + 1, i + 1, run.ok, banner, kept);
                status = 1;
                break;
            }
            renderer = run.renderer;
            (launch == 0 ? none : launch == 1 ? downloaded : cached).add(wall);
        }
    }
    kill(server.pid, SIGTERM);
    waitpid(server.pid, nullptr, 0);
    fs::remove_all(folder);
    if (status != 0) return status;

    std::printf("renderer: %s; %sx%s window, a %sx%s PNG banner of %.2f MB; %d launches of each "
                "kind in turn, 4 s each; load %s\n",
                renderer.c_str(), gWidth.c_str(), gHeight.c_str(), gWidth.c_str(),
                gHeight.c_str(), static_cast<double>(bannerBytes) / 1048576, pairs,
                load().c_str());
    std::printf("whole frame, wall time, input to present (start-up's first frame left out);\n"
                "each figure the median / minimum over the launches of that launch's frames\n");
    const auto line = [](const char* what, const BannerSeries& s) {
        auto minOf = [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); };
        std::printf("%-38s median %6.2f / %6.2f  min %6.2f / %6.2f  max %7.2f / %7.2f ms;"
                    "  largest %7.2f ms; %zu of %zu frames over 20 ms\n",
                    what, percentile(s.median, 0.5), minOf(s.median), percentile(s.min, 0.5),
                    minOf(s.min), percentile(s.max, 0.5), minOf(s.max), s.largest, s.over20,
                    s.frames);
    };
    line("no banner (first launch, baseline)", none);
    line("banner downloaded, cached and shown", downloaded);
    line("banner shown from the cache", cached);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    int pairs = argc > 2 ? std::atoi(argv[2]) : 15;
    signal(SIGPIPE, SIG_IGN);
    if (mode == "steps" || mode == "later" || mode == "exit") {
        std::vector<std::pair<std::string, fs::path>> steps;
        for (int i = 3; i < argc; ++i) {
            const std::string arg = argv[i];
            const auto eq = arg.find('=');
            if (eq == std::string::npos) return 2;
            steps.emplace_back(arg.substr(0, eq), arg.substr(eq + 1));
        }
        if (steps.empty() || pairs < 1) {
            std::fprintf(stderr,
                         "usage: sdl_paired_bench steps|later|exit PAIRS NAME=BIN_DIR ...\n");
            return 2;
        }
        return mode == "exit" ? exitRuns(pairs, steps) : stepRuns(pairs, steps, mode == "later");
    }
    if (argc > 3) {
        const std::string size = argv[3];
        const auto x = size.find('x');
        if (x == std::string::npos) pairs = 0;
        gWidth = size.substr(0, x);
        gHeight = x == std::string::npos ? "" : size.substr(x + 1);
    }
    if ((mode != "start" && mode != "frames" && mode != "banner") || pairs < 1) {
        std::fprintf(stderr, "usage: sdl_paired_bench start|frames|banner [PAIRS] [WIDTHxHEIGHT]\n");
        return 2;
    }
    if (mode == "banner") return bannerRuns(pairs);
    return mode == "start" ? startRuns(pairs) : frameRuns(pairs);
}
