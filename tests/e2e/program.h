#pragma once
// Runs the built program as a child process: either to completion (exit code and output),
// or as an automation session answering one JSON request per line.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace plum::test {

inline std::filesystem::path programPath() {
    const char* dir = std::getenv("PLUM_BIN_DIR");
    return std::filesystem::path(dir ? dir : PLUM_BIN_DIR_DEFAULT) / "plumparade";
}

class Program {
public:
    // `launcher`: a command that runs the program, such as one that changes the user;
    // `program`: another copy of it.
    explicit Program(std::vector<std::string> args, std::vector<std::string> launcher = {},
                     const std::filesystem::path& program = programPath()) {
        int in[2], out[2], err[2];
        if (pipe(in) || pipe(out) || pipe(err)) throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, err[1], 2);
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
            posix_spawn_file_actions_addclose(&actions, fd);
        launcher.push_back(program.string());
        const std::string exe = launcher[0];
        std::vector<char*> argv;
        for (auto& a : launcher) argv.push_back(a.data());
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&pid_, exe.c_str(), &actions, nullptr, argv.data(), environ) != 0)
            throw std::runtime_error("cannot start " + exe);
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        close(err[1]);
        toChild_ = in[1];
        fromChild_ = out[0];
        errors_ = err[0];
        fcntl(errors_, F_SETFL, O_NONBLOCK);
    }
    Program(const Program&) = delete;
    ~Program() {
        if (toChild_ >= 0) close(toChild_);
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(fromChild_);
        close(errors_);
    }

    // Sends one request and returns its answer.
    nlohmann::json request(const nlohmann::json& req) {
        const std::string line = req.dump() + "\n";
        if (write(toChild_, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            throw std::runtime_error("the program stopped reading");
        nlohmann::json answer = nlohmann::json::parse(readLine());
        stderrText += drainErrors();  // keep the child's error pipe from filling up
        return answer;
    }
    void sendRaw(const std::string& text) {
        if (write(toChild_, text.data(), text.size()) < 0) throw std::runtime_error("write failed");
    }
    std::string readLine() {
        std::string line;
        char c;
        while (true) {
            const ssize_t n = read(fromChild_, &c, 1);
            if (n <= 0) throw std::runtime_error("the program closed its output: " + drainErrors());
            if (c == '\n') return line;
            line.push_back(c);
        }
    }
    // Closes its input and waits for the exit code.
    int finish() {
        if (toChild_ >= 0) close(toChild_);
        toChild_ = -1;
        int status = 0;
        waitpid(pid_, &status, 0);
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    // Waits at most `within` for the exit (its input left open); none when it has not
    // exited by then.
    std::optional<int> exitWithin(std::chrono::milliseconds within) {
        const auto until = std::chrono::steady_clock::now() + within;
        while (true) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            if (std::chrono::steady_clock::now() >= until) return std::nullopt;
            stderrText += drainErrors();
            usleep(2000);
        }
    }
    std::string readAllOutput() { return readAvailable(fromChild_); }
    pid_t pid() const { return pid_; }
    std::string drainErrors() { return readAvailable(errors_); }

    std::string stderrText;

private:
    // Everything readable now (non-blocking pipe) or until the end (blocking pipe).
    static std::string readAvailable(int fd) {
        std::string all;
        char buffer[4096];
        ssize_t n;
        while ((n = read(fd, buffer, sizeof buffer)) > 0)
            all.append(buffer, static_cast<std::size_t>(n));
        return all;
    }

    pid_t pid_ = -1;
    int toChild_ = -1, fromChild_ = -1, errors_ = -1;
    bool exited_ = false;
};

// Runs the program to its end with no input; returns the exit code, fills out and err.
inline int runToEnd(std::vector<std::string> args, std::string* out = nullptr,
                    std::string* err = nullptr) {
    Program p(std::move(args));
    const int code = p.finish();
    const std::string o = p.readAllOutput();
    const std::string e = p.drainErrors();
    if (out) *out = o;
    if (err) *err = e;
    return code;
}

}  // namespace plum::test
