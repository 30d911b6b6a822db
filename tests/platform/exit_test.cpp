// The ways the program ends while the backend holds the terminal: each leaves the terminal in
// its normal modes, with the exit code the program promises. The backend runs in a child
// process on a pseudo-terminal.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <termios.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "platform/curses_terminal.h"
#include "platform/stop.h"
#include "pty_support.h"

namespace ruvo::platform {
namespace {

using testing::KnownTerminal;
using testing::Pty;

enum class Ending { CtrlC, Term, Hup, HangUp, Exit, Throw, Abort, Fault, Signal };

struct Outcome {
    int Status = 0;
    std::string Stderr;
    bool Cooked = false;  // the terminal is back in its normal (canonical, echoing) modes
};

Outcome RunUntil(Ending ending, int signal = 0) {
    Outcome outcome;
    Pty pty;
    int ready[2], errors[2];
    if (pty.Master < 0 || pipe(ready) != 0 || pipe(errors) != 0) return outcome;
    pid_t child = fork();
    if (child == 0) {
        alarm(20);  // never outlive a broken test
        close(ready[0]);
        close(errors[0]);
        dup2(errors[1], STDERR_FILENO);
        close(pty.Master);
        std::string error;
        auto terminal = OpenTerminalOn(TerminalOptions{pty.Slave, pty.Slave, "xterm"}, error);
        if (!terminal) _exit(90);
        SetCurrentTerminal(terminal.get());
        [[maybe_unused]] ssize_t n = write(ready[1], "r", 1);
        if (ending == Ending::Exit) std::exit(7);
        // Thrown out of a thread, so that no test framework catches it on the way.
        if (ending == Ending::Throw) std::thread([] { throw std::runtime_error("not caught"); }).join();
        if (ending == Ending::Abort) std::abort();
        if (ending == Ending::Fault) {
            volatile int* nowhere = nullptr;
            *nowhere = 1;
        }
        for (;;) testing::NextKey(*terminal);
    }
    close(ready[1]);
    close(errors[1]);
    char byte;
    if (read(ready[0], &byte, 1) == 1) {
        switch (ending) {
            case Ending::CtrlC: pty.Type("\x03"); break;
            case Ending::Term: kill(child, SIGTERM); break;
            case Ending::Hup: kill(child, SIGHUP); break;
            case Ending::Signal: kill(child, signal); break;
            case Ending::HangUp:
                close(pty.Master);
                pty.Master = -1;
                break;
            default: break;
        }
    }
    char buffer[512];
    ssize_t n;
    while ((n = read(errors[0], buffer, sizeof buffer)) > 0) outcome.Stderr.append(buffer, static_cast<std::size_t>(n));
    waitpid(child, &outcome.Status, 0);
    struct termios modes {};
    if (pty.Master >= 0 && tcgetattr(pty.Slave, &modes) == 0)
        outcome.Cooked = (modes.c_lflag & ICANON) && (modes.c_lflag & ECHO) && (modes.c_lflag & ISIG);
    close(ready[0]);
    close(errors[0]);
    return outcome;
}

class Endings : public ::testing::Test {
protected:
    void SetUp() override {
        if (!KnownTerminal("xterm")) GTEST_SKIP() << "no terminfo entry for xterm";
    }
};

TEST_F(Endings, CtrlCIsCtrlBreak) {
    Outcome o = RunUntil(Ending::CtrlC);
    ASSERT_TRUE(WIFEXITED(o.Status)) << o.Status;
    EXPECT_EQ(WEXITSTATUS(o.Status), 255);
    EXPECT_EQ(o.Stderr, "^C\n");
    EXPECT_TRUE(o.Cooked);
}

TEST_F(Endings, SignalsEndWith128PlusTheSignal) {
    for (auto [ending, code] : {std::pair{Ending::Term, 128 + SIGTERM}, std::pair{Ending::Hup, 128 + SIGHUP}}) {
        Outcome o = RunUntil(ending);
        ASSERT_TRUE(WIFEXITED(o.Status)) << o.Status;
        EXPECT_EQ(WEXITSTATUS(o.Status), code);
        EXPECT_EQ(o.Stderr, "");
        EXPECT_TRUE(o.Cooked);
    }
}

// Types the backend cannot draw on are refused with a reason, before anything is sent.
TEST(Opening, UnknownAndCursorlessTerminalTypesAreRefused) {
    struct Case {
        const char* Type;
        const char* Reason;
    };
    for (Case c : {Case{"no-such-terminal-type", "not known to terminfo"}, Case{"dumb", "cannot move the cursor"}}) {
        if (std::string_view(c.Type) == "dumb" && !KnownTerminal("dumb")) continue;
        Pty pty;
        ASSERT_GE(pty.Master, 0);
        std::string error;
        auto terminal = OpenTerminalOn(TerminalOptions{pty.Slave, pty.Slave, c.Type}, error);
        EXPECT_FALSE(terminal) << c.Type;
        EXPECT_NE(error.find(c.Reason), std::string::npos) << c.Type << ": " << error;
    }
}

// A run-time stop without a terminal (the import) still delivers the console lines written
// before it, then its own line, and ends with its code.
TEST(Stopping, LinesWrittenBeforeAStopStillGoOut) {
    int out[2], err[2];
    ASSERT_EQ(pipe(out), 0);
    ASSERT_EQ(pipe(err), 0);
    pid_t child = fork();
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        close(out[0]);
        close(err[0]);
        std::fputs("Nodelink: 2:280/1\n", stdout);  // a pipe: held in the buffer
        Stop(exitcode::HeapExhausted, "ruvocfg: out of memory");
    }
    close(out[1]);
    close(err[1]);
    auto drain = [](int fd) {
        std::string text;
        char buffer[256];
        ssize_t n;
        while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
        close(fd);
        return text;
    };
    std::string written = drain(out[0]);
    std::string reported = drain(err[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 203);
    EXPECT_EQ(written, "Nodelink: 2:280/1\n");
    EXPECT_EQ(reported, "ruvocfg: out of memory\n");
}

TEST_F(Endings, LostTerminalEndsWith129) {
    Outcome o = RunUntil(Ending::HangUp);
    ASSERT_TRUE(WIFEXITED(o.Status)) << o.Status;
    EXPECT_EQ(WEXITSTATUS(o.Status), 129);
}

TEST_F(Endings, ExitAndUncaughtExceptionsHandTheTerminalBack) {
    Outcome exited = RunUntil(Ending::Exit);
    ASSERT_TRUE(WIFEXITED(exited.Status)) << exited.Status;
    EXPECT_EQ(WEXITSTATUS(exited.Status), 7);
    EXPECT_TRUE(exited.Cooked);

    Outcome thrown = RunUntil(Ending::Throw);
    EXPECT_TRUE(WIFSIGNALED(thrown.Status) && WTERMSIG(thrown.Status) == SIGABRT) << thrown.Status;
    EXPECT_TRUE(thrown.Cooked);
}

}  // namespace
}  // namespace ruvo::platform

namespace ruvo::platform {
namespace {

// A crash goes on to whatever handled it before (the default, or a sanitizer), with the terminal
// handed back first.
TEST_F(Endings, CrashesHandTheTerminalBack) {
    Outcome aborted = RunUntil(Ending::Abort);
    EXPECT_TRUE(WIFSIGNALED(aborted.Status) && WTERMSIG(aborted.Status) == SIGABRT) << aborted.Status;
    EXPECT_TRUE(aborted.Cooked);

#ifndef __SANITIZE_ADDRESS__  // AddressSanitizer keeps SIGSEGV to itself
    Outcome faulted = RunUntil(Ending::Fault);
    EXPECT_TRUE(WIFSIGNALED(faulted.Status) && WTERMSIG(faulted.Status) == SIGSEGV) << faulted.Status;
    EXPECT_TRUE(faulted.Cooked);
#endif
}

// Every other signal whose default action ends the process hands the terminal back first and then
// ends it by that default action (SIGQUIT with its core dump status); none is left behind in the
// alternate screen with a hidden cursor.
TEST_F(Endings, SignalsWithADefaultEndingHandTheTerminalBackFirst) {
    for (int signal : {SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGTRAP, SIGSYS, SIGXCPU, SIGVTALRM, SIGPWR, SIGRTMIN,
                       SIGRTMAX, SIGPIPE}) {
        SCOPED_TRACE(strsignal(signal));
        Outcome o = RunUntil(Ending::Signal, signal);
        EXPECT_TRUE(WIFSIGNALED(o.Status) && WTERMSIG(o.Status) == signal) << o.Status;
        EXPECT_TRUE(o.Cooked);
    }
}

}  // namespace
}  // namespace ruvo::platform
