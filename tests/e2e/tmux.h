// Drives a real program in tmux for the end-to-end tests: a private server (its own socket in a
// scratch directory), one session of an explicit size running one command, keys sent by tmux
// key name or as literal text, and the screen read back with capture-pane. Waits poll the screen
// against a deadline; nothing sleeps for a fixed time.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace ruvo::e2e {

using namespace std::chrono_literals;

// A directory of its own under the system temp dir, removed with everything in it.
struct ScratchDir {
    std::filesystem::path Path;
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "ruvo-e2e-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        Path = pattern;
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(Path, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    std::string operator/(const std::string& name) const { return (Path / name).string(); }
};

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline bool FileExists(const std::string& path) { return std::filesystem::exists(path); }

// Runs a program with exactly these arguments and this environment (no shell); returns its exit
// status (-1 when it could not be run) and what it wrote on standard output.
inline int RunProgram(const std::vector<std::string>& args, const std::vector<std::string>& env,
                      std::string* output = nullptr) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    std::vector<char*> argv, envp;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_t pid = 0;
    int rc = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    std::string out;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    if (rc != 0) return -1;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    if (output) *output = out;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// One private tmux server with one session. The destructor kills the server.
class Tmux {
public:
    // env: NAME=value entries for the program, on top of PATH, HOME, LANG=C.UTF-8 and a short
    // ESCDELAY; nothing else of the test's environment (RUVO, TMUX, ...) reaches it.
    Tmux(std::vector<std::string> env = {}) {
        static std::atomic<int> counter{0};
        socket_ = "ruvo-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        std::string conf = dir_ / "tmux.conf";
        // No status bar, so the pane is the whole window; a pane stays after its program ends,
        // so that its exit status can be read.
        WriteFile(conf, "set -g status off\nset -g remain-on-exit on\nset -g history-limit 0\n");
        conf_ = conf;
        const char* path = std::getenv("PATH");
        env_ = {"PATH=" + std::string(path ? path : "/usr/bin:/bin"), "HOME=" + dir_.Path.string(),
                "LANG=C.UTF-8", "ESCDELAY=25", "TMUX_TMPDIR=" + dir_.Path.string(), "TERM=xterm-256color"};
        for (std::string& e : env) Set(std::move(e));
    }
    ~Tmux() {
        if (started_) Run({"kill-server"});
    }
    Tmux(const Tmux&) = delete;
    Tmux& operator=(const Tmux&) = delete;

    // Starts the session running command (through sh -c) in directory dir, width x height cells.
    // The shell writes its exit status to a file as it ends, whatever ends it (unless it exec's
    // a program): tmux's own record of it is sometimes never made, when the pane's terminal
    // closes before the process is reaped.
    bool Start(const std::string& command, const std::string& dir, int width = 80, int height = 25) {
        started_ = true;
        std::filesystem::remove(StatusFile());
        const std::string file = StatusFile();  // a scratch directory's: no quote or $ in it
        const std::string wrapped = "trap 'echo $? >\"" + file + ".new\" && mv \"" + file + ".new\" \"" + file +
                                    "\"' EXIT\n" + command;
        return Run({"-f", conf_, "new-session", "-d", "-x", std::to_string(width), "-y", std::to_string(height),
                    "-s", "ruvo", "-c", dir, wrapped}) == 0;
    }

    // Keys by tmux name: "Up", "Down", "Enter", "Escape", "F10", "C-c", "IC", "DC", "PPage", ...
    void Keys(std::initializer_list<std::string> keys) {
        std::vector<std::string> args = {"send-keys", "-t", Target()};
        args.insert(args.end(), keys.begin(), keys.end());
        Run(args);
    }
    // Text typed as it stands.
    void Type(const std::string& text) { Run({"send-keys", "-t", Target(), "-l", text}); }

    // The screen as text, one line per row (trailing blanks dropped by tmux).
    std::string Screen() {
        std::string out;
        Run({"capture-pane", "-p", "-t", Target()}, &out);
        return out;
    }
    // The screen with its attributes: the SGR sequences of capture-pane -e before the text.
    std::string ScreenWithAttributes() {
        std::string out;
        Run({"capture-pane", "-p", "-e", "-t", Target()}, &out);
        return out;
    }
    // One row, 1-based.
    std::string Row(int row) {
        std::istringstream in(Screen());
        std::string line;
        for (int r = 1; std::getline(in, line); ++r)
            if (r == row) return line;
        return {};
    }

    // Polls until pred(screen) holds or the deadline passes; true when it held.
    bool WaitUntil(const std::function<bool(const std::string&)>& pred, std::chrono::milliseconds timeout = 15s) {
        auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            last_ = Screen();
            if (pred(last_)) return true;
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(20ms);
        }
    }
    bool WaitFor(const std::string& text, std::chrono::milliseconds timeout = 15s) {
        return WaitUntil([&](const std::string& s) { return s.find(text) != std::string::npos; }, timeout);
    }
    bool WaitGone(const std::string& text, std::chrono::milliseconds timeout = 15s) {
        return WaitUntil([&](const std::string& s) { return s.find(text) == std::string::npos; }, timeout);
    }
    // The screen as the last wait saw it (for failure messages).
    const std::string& LastScreen() const { return last_; }

    // Waits for the program to end; its exit status, or -1 when it is still running at the
    // deadline (Unknown: a program the shell exec'd ended and tmux never learned how).
    // A dead pane shows nothing of what it held: to look at the screen after the program ends,
    // start it as "program; ...; read x" so that the shell stays.
    static constexpr int Unknown = -2;  // ended, how tmux never learned
    int WaitExit(std::chrono::milliseconds timeout = 15s) {
        auto deadline = std::chrono::steady_clock::now() + timeout;
        std::optional<std::chrono::steady_clock::time_point> deadOnce;
        for (;;) {
            // Put in place whole by a rename: once it is there, it holds the status.
            if (std::ifstream in(StatusFile()); in) {
                int status = -1;
                in >> status;
                return status;
            }
            // A shell that exec'd its program: tmux's record, a signal as the shell would give it.
            std::string out;
            Run({"display-message", "-p", "-t", Target(), "#{pane_dead}:#{pane_dead_status}:#{pane_dead_signal}"}, &out);
            if (out.rfind("1:", 0) == 0) {
                const std::size_t colon = out.find(':', 2);
                const std::string code = out.substr(2, colon - 2);
                const std::string signal = out.substr(colon + 1, out.find('\n', colon) - colon - 1);
                if (!code.empty()) return std::atoi(code.c_str());
                if (!signal.empty()) return 128 + std::atoi(signal.c_str());
                if (!deadOnce) deadOnce = std::chrono::steady_clock::now();
                if (std::chrono::steady_clock::now() - *deadOnce > 1s) return Unknown;  // never recorded
            }
            if (std::chrono::steady_clock::now() > deadline) return -1;
            std::this_thread::sleep_for(20ms);
        }
    }

    // Changes the window size (a resize of the terminal the program runs in).
    void Resize(int width, int height) {
        Run({"resize-window", "-t", Target(), "-x", std::to_string(width), "-y", std::to_string(height)});
    }

    // Runs one tmux command on this server; its exit status.
    int Run(std::vector<std::string> args, std::string* output = nullptr) {
        args.insert(args.begin(), {"tmux", "-L", socket_});
        return RunProgram(args, env_, output);
    }

    const ScratchDir& Dir() const { return dir_; }
    std::string StatusFile() const { return dir_ / "exit-status"; }

private:
    void Set(std::string entry) {
        std::string name = entry.substr(0, entry.find('='));
        for (std::string& e : env_)
            if (e.compare(0, name.size() + 1, name + "=") == 0) {
                e = std::move(entry);
                return;
            }
        env_.push_back(std::move(entry));
    }
    std::string Target() const { return "ruvo"; }

    ScratchDir dir_;
    std::string socket_, conf_, last_;
    std::vector<std::string> env_;
    bool started_ = false;
};

// s quoted for sh.
inline std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// The walk a user makes to change a setting, from the main menu and back to it: Global,
// General, "Your name", the name typed, Enter, and Esc twice. False when a screen on the way
// did not come.
inline bool SetSysopName(Tmux& tmux, const std::string& name) {
    tmux.Keys({"Enter"});  // Global
    if (!tmux.WaitFor("General operational parameters")) return false;
    tmux.Keys({"Enter"});  // General
    if (!tmux.WaitFor("Your name")) return false;
    tmux.Keys({"Enter"});
    tmux.Type(name);
    tmux.Keys({"Enter"});
    if (!tmux.WaitFor(name)) return false;
    tmux.Keys({"Escape"});
    if (!tmux.WaitGone("Your name")) return false;
    tmux.Keys({"Escape"});
    return tmux.WaitFor("F10=Report");
}

}  // namespace ruvo::e2e
