// The terminal backend's costs:
//  (a) bytes sent to the terminal for a first full page (desktop and a framed form) and for one
//      move of the selection bar in that form (goal: a few hundred bytes at most);
//  (b) processor time per key through RunForm, with the headless terminal alone and with every
//      page also shown through the backend;
//  (c) processor time used by a key wait that sits idle for 5 seconds in a pseudo-terminal
//      (goal: nothing measurable).
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "platform/curses_terminal.h"
#include "platform/headless.h"
#include "platform/page.h"
#include "tui/console.h"
#include "tui/form.h"
#include "tui/screen.h"

namespace {

using namespace ruvo;
using platform::Typed;
namespace key = platform::key;

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The backend on a pipe of 80 x 25, whose bytes are counted.
struct PipedBackend {
    int Out[2] = {-1, -1};
    int In[2] = {-1, -1};
    std::unique_ptr<platform::Terminal> Term;

    PipedBackend() {
        setenv("LINES", "25", 1);
        setenv("COLUMNS", "80", 1);
        if (pipe(Out) != 0 || pipe(In) != 0) return;
        fcntl(Out[0], F_SETFL, O_NONBLOCK);
        fcntl(Out[0], F_SETPIPE_SZ, 1 << 20);
        std::string error;
        Term = platform::OpenTerminalOn(platform::TerminalOptions{In[0], Out[1], "xterm-256color"}, error);
        if (!Term) std::fprintf(stderr, "terminal_bench: %s\n", error.c_str());
    }
    ~PipedBackend() {
        Term.reset();
        for (int fd : {Out[0], Out[1], In[0], In[1]}) close(fd);
    }
    std::size_t Drain() {
        std::size_t total = 0;
        char buffer[65536];
        ssize_t n;
        while ((n = read(Out[0], buffer, sizeof buffer)) > 0) total += static_cast<std::size_t>(n);
        return total;
    }
};

// At every key wait of the form: show the headless page through the backend too, and count.
struct Mirror {
    PipedBackend* Backend = nullptr;
    std::vector<std::size_t> BytesPerWait;
};

void MirrorPage(platform::HeadlessTerminal& headless, void* context) {
    auto* mirror = static_cast<Mirror*>(context);
    mirror->Backend->Term->Show(headless.Shown(), headless.CursorColumn(), headless.CursorRow(),
                                headless.CursorVisible());
    mirror->BytesPerWait.push_back(mirror->Backend->Drain());
}

// A settings form of twelve text rows, like the program's larger menus.
struct SampleForm {
    std::vector<std::vector<unsigned char>> Values;
    tui::Rows List;
    SampleForm() {
        Values.resize(12, std::vector<unsigned char>(41, 0));
        for (int i = 0; i < 12; ++i) {
            std::string number = std::to_string(i + 1);
            std::string text = std::string("Value of setting ").append(number);
            Values[static_cast<std::size_t>(i)][0] = static_cast<unsigned char>(text.size());
            std::copy(text.begin(), text.end(), Values[static_cast<std::size_t>(i)].begin() + 1);
            List.push_back({std::string("Setting number ").append(number),
                            tui::TextField{Values[static_cast<std::size_t>(i)].data(), 40},
                            std::string("The help text of setting ").append(number)});
        }
    }
};

void RunSampleForm(platform::HeadlessTerminal& headless, SampleForm& form) {
    platform::SetCurrentTerminal(&headless);
    tui::Console con;
    con.Terminal = &headless;
    tui::SetPalette(con);
    tui::DrawDesktop(con, "Ruvo Configuration Utility", "Version 0.30");
    tui::StatusLine(con, "F10=Export");
    tui::RunForm(con, 0, 0, "Global", form.List, 1, true);
    platform::SetCurrentTerminal(nullptr);
}

void BytesOfPageAndBarMove() {
    PipedBackend backend;
    if (!backend.Term) return;
    backend.Drain();
    Mirror mirror{&backend, {}};
    platform::HeadlessTerminal headless;
    headless.Press({key::Down, key::Down, key::Up, key::Escape});
    headless.OnRead(MirrorPage, &mirror);
    SampleForm form;
    RunSampleForm(headless, form);
    if (mirror.BytesPerWait.size() < 3) {
        std::printf("(a) RunForm waited for %zu keys only\n", mirror.BytesPerWait.size());
        return;
    }
    std::printf("(a) bytes sent: first full page %zu, one bar move %zu, the next %zu, back up %zu (goal: a few hundred)\n",
                mirror.BytesPerWait[0], mirror.BytesPerWait[1], mirror.BytesPerWait[2],
                mirror.BytesPerWait.size() > 3 ? mirror.BytesPerWait[3] : 0);
}

void CpuPerKey(bool throughBackend) {
    constexpr int Keys = 200000;
    PipedBackend backend;
    Mirror mirror{&backend, {}};
    platform::HeadlessTerminal headless;
    for (int i = 0; i < Keys; ++i) headless.Press(i % 40 < 20 ? key::Down : key::Up);
    headless.Press(key::Escape);
    if (throughBackend) {
        if (!backend.Term) return;
        headless.OnRead(MirrorPage, &mirror);
    }
    SampleForm form;
    double start = CpuSeconds();
    RunSampleForm(headless, form);
    double used = CpuSeconds() - start;
    std::printf("(b) processor time per key through RunForm%s: %.2f us (%d keys, %.3f s)\n",
                throughBackend ? " and the backend" : " (headless)", used / Keys * 1e6, Keys, used);
}

void IdleKeyWait() {
    constexpr int IdleSeconds = 5;
    int report[2];
    if (pipe(report) != 0) return;
    int master = -1;
    struct winsize size {};
    size.ws_col = 80;
    size.ws_row = 25;
    pid_t child = forkpty(&master, nullptr, nullptr, &size);
    if (child < 0) {
        std::perror("forkpty");
        return;
    }
    if (child == 0) {
        close(report[0]);
        setenv("TERM", "xterm-256color", 1);
        std::string error;
        auto terminal = platform::OpenTerminal(error);
        if (!terminal) _exit(90);
        platform::SetCurrentTerminal(terminal.get());
        platform::Page page;
        terminal->Show(page, 1, 1, false);
        double start = CpuSeconds();
        terminal->ReadEvent();
        double used = CpuSeconds() - start;
        [[maybe_unused]] ssize_t n = write(report[1], &used, sizeof used);
        terminal->Restore();
        _exit(0);
    }
    close(report[1]);
    // Keep reading what the child draws; after the idle time, one key ends its wait.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(IdleSeconds);
    char buffer[4096];
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
        if (left <= 0) break;
        struct pollfd fd = {master, POLLIN, 0};
        if (poll(&fd, 1, static_cast<int>(left)) > 0 && read(master, buffer, sizeof buffer) <= 0) break;
    }
    [[maybe_unused]] ssize_t w = write(master, "q", 1);
    double used = -1;
    if (read(report[0], &used, sizeof used) != sizeof used) used = -1;
    while (read(master, buffer, sizeof buffer) > 0) {
    }
    int status = 0;
    waitpid(child, &status, 0);
    close(master);
    close(report[0]);
    std::printf("(c) processor time of a key wait idle for %d s in a pseudo-terminal: %.6f s\n", IdleSeconds, used);
}

}  // namespace

int main() {
    std::setlocale(LC_CTYPE, "C.UTF-8");
    BytesOfPageAndBarMove();
    CpuPerKey(false);
    CpuPerKey(true);
    IdleKeyWait();
    return 0;
}
