// The game's window beside the bare SDL2 program (bare.cpp), run in turn, game then bare,
// PAIRS times, so drift of a shared machine falls on both alike. Each figure is given as
// the median and the minimum over the runs, with the median of the per-pair ratios, and
// with the renderer each program reported. Needs a display (run.sh starts Xvfb); the SDL
// environment (SDL_RENDER_DRIVER, SDL_FRAMEBUFFER_ACCELERATION) is passed on as it is.
//   sdl_paired_bench start PAIRS   start to first shown frame, peak resident memory, CPU
//                                  at rest and the GL libraries loaded
//   sdl_paired_bench frames PAIRS  the whole frame as the window pays it while the reels
//                                  spin, from each program's PLUM_FRAME_TIMES log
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

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Frames of a start-up run: 8 s at 60 Hz, long enough to sample the CPU at rest.
constexpr const char* kStartFrames = "480";
// The window of a start-up run in which the CPU at rest is sampled, seconds after spawning.
constexpr double kRestFrom = 3.0, kRestTo = 7.0;
// Frames the bare program presents in a frame run.
constexpr const char* kBareFrames = "300";
constexpr const char* kScreen = "1080x1920@480";

fs::path binDir() {
    const char* dir = std::getenv("PLUM_BIN_DIR");
    return dir ? dir : PLUM_BIN_DIR_DEFAULT;
}

struct Run {
    double firstFrameMs = 0;
    double peakMb = 0;
    double restCpuPercent = 0;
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

struct Child {
    pid_t pid = -1;
    int err = -1;  // its stderr
    int in = -1;   // its stdin, when asked for
};

Child spawn(std::vector<std::string> args, const std::map<std::string, std::string>& env,
            bool withStdin) {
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
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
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
            const std::string& input = {}) {
    Run run;
    const auto start = Clock::now();
    Child c = spawn(args, env, !input.empty());
    if (c.pid < 0) return run;
    if (c.in >= 0) {
        if (write(c.in, input.data(), input.size()) < 0) perror("write");
        close(c.in);
    }
    fcntl(c.err, F_SETFL, O_NONBLOCK);
    std::string text;
    bool shown = false, sampled = false;
    double restStart = -1;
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
            run.glLibraries = glLibraries(c.pid);
        }
        if (!sampled && seconds >= kRestTo) {
            sampled = true;
            run.restCpuPercent = (cpuSeconds(c.pid) - restStart) / (kRestTo - kRestFrom) * 100;
        }
        if (n < 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    close(c.err);
    int status = 0;
    rusage usage{};
    wait4(c.pid, &status, 0, &usage);
    run.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
    const std::string mark = "First frame shown with the ";
    if (const auto at = text.find(mark); at != std::string::npos) {
        const auto from = at + mark.size();
        run.renderer = text.substr(from, text.find(' ', from) - from);
    }
    run.ok = shown && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!run.ok) std::fprintf(stderr, "a run failed:\n%s\n", text.c_str());
    return run;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const auto i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

// One figure over the pairs: median and minimum of each side and the median per-pair ratio.
void report(const char* what, const char* unit, const std::vector<double>& game,
            const std::vector<double>& bare) {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < game.size() && i < bare.size(); ++i)
        if (bare[i] > 0) ratios.push_back(game[i] / bare[i]);
    auto minOf = [](const std::vector<double>& v) {
        return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
    };
    std::printf("%-34s game %8.2f / %8.2f   bare %8.2f / %8.2f %-3s  game/bare %.2fx\n", what,
                percentile(game, 0.5), minOf(game), percentile(bare, 0.5), minOf(bare), unit,
                percentile(ratios, 0.5));
}

std::string join(const std::set<std::string>& names) {
    std::string s;
    for (const auto& n : names) s += (s.empty() ? "" : " ") + n;
    return s.empty() ? "none" : s;
}

fs::path freshDataDir() {
    const fs::path data =
        fs::temp_directory_path() / ("plum_paired_bench_" + std::to_string(getpid()));
    fs::remove_all(data);  // a first launch every time
    return data;
}

std::vector<std::string> bareArgs(const char* frames) {
    return {(binDir() / "sdl_bare").string(), "1080", "1920",
            (binDir() / "assets" / "Images" / "bg@2x.png").string(), frames};
}

int startRuns(int pairs) {
    std::vector<double> gameFirst, bareFirst, gamePeak, barePeak, gameRest, bareRest;
    Run lastGame, lastBare;
    for (int i = 0; i < pairs; ++i) {
        const fs::path data = freshDataDir();
        lastGame = runOnce({(binDir() / "plumparade").string(), "--frames", kStartFrames,
                            "--screen", kScreen, "--data-dir", data.string()},
                           {});
        fs::remove_all(data);
        lastBare = runOnce(bareArgs(kStartFrames), {});
        if (!lastGame.ok || !lastBare.ok) return 1;
        gameFirst.push_back(lastGame.firstFrameMs);
        bareFirst.push_back(lastBare.firstFrameMs);
        gamePeak.push_back(lastGame.peakMb);
        barePeak.push_back(lastBare.peakMb);
        gameRest.push_back(lastGame.restCpuPercent);
        bareRest.push_back(lastBare.restCpuPercent);
    }
    std::printf("renderer: game %s, bare %s; %d pairs; figures are median / minimum\n",
                lastGame.renderer.c_str(), lastBare.renderer.c_str(), pairs);
    std::printf("GL libraries loaded: game %s; bare %s\n", join(lastGame.glLibraries).c_str(),
                join(lastBare.glLibraries).c_str());
    report("start to first shown frame", "ms", gameFirst, bareFirst);
    report("peak resident memory", "MB", gamePeak, barePeak);
    report("CPU at rest (share of a core)", "%", gameRest, bareRest);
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
        const Run game = runOnce({(binDir() / "plumparade").string(), "--automation", "--screen",
                                  kScreen, "--data-dir", data.string()},
                                 {{"PLUM_FRAME_TIMES", times.string()}}, spinRequests());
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
        "renderer: game %s, bare %s; %d pairs, %zu game frames with reels spinning; "
        "median / minimum over the runs\n",
        gameRenderer.c_str(), bareRenderer.c_str(), pairs, gameFrames);
    report("whole frame, thread CPU, p50", "ms", g50, b50);
    report("whole frame, thread CPU, p99", "ms", g99, b99);
    report("whole frame, wall time, p50", "ms", gw50, bw50);
    report("whole frame, wall time, p99", "ms", gw99, bw99);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    const int pairs = argc > 2 ? std::atoi(argv[2]) : 15;
    if ((mode != "start" && mode != "frames") || pairs < 1) {
        std::fprintf(stderr, "usage: sdl_paired_bench start|frames [PAIRS]\n");
        return 2;
    }
    signal(SIGPIPE, SIG_IGN);
    return mode == "start" ? startRuns(pairs) : frameRuns(pairs);
}
