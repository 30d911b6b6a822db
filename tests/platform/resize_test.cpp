// A terminal smaller than 80 x 24 shows the notice and throws keys away until it is resized; the
// resize redraws the page and keys count again.
#include <gtest/gtest.h>

#include <sys/syscall.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <thread>

#include "platform/curses_terminal.h"
#include "pty_support.h"

namespace ruvo::platform {
namespace {

using testing::KnownTerminal;
using testing::Pty;
using testing::ScopedLocale;

// Waits for condition against a deadline.
template <typename Condition>
bool WaitFor(Condition condition) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::yield();
    }
    return true;
}

// True when thread tid of this process sits in poll(), that is, waits for input.
bool InPoll(pid_t tid) {
    std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/syscall");
    long number = -1;
    if (!(in >> number)) return false;
#ifdef SYS_poll
    if (number == SYS_poll) return true;
#endif
    return number == SYS_ppoll;
}

std::string ReadAvailable(int fd) {
    std::string text;
    char buffer[4096];
    for (;;) {
        struct pollfd p = {fd, POLLIN, 0};
        if (poll(&p, 1, 0) <= 0) return text;
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) return text;
        text.append(buffer, static_cast<std::size_t>(n));
    }
}

TEST(Resize, KeysAreDiscardedUntilTheWindowIsLargeEnough) {
    if (!KnownTerminal("xterm")) GTEST_SKIP() << "no terminfo entry for xterm";
    alarm(60);  // a key that never comes fails the test instead of hanging it
    ScopedLocale locale("C.UTF-8");
    Pty pty(70, 20);
    ASSERT_GE(pty.Master, 0);
    std::string error;
    auto terminal = OpenTerminalOn(TerminalOptions{pty.Slave, pty.Slave, "xterm"}, error);
    ASSERT_TRUE(terminal) << error;
    Page page;
    for (int column = 1; column <= PageColumns; ++column) page.At(column, 2) = {0xCD, 0x09};
    terminal->Show(page, 1, 1, false);
    std::string shown = ReadAvailable(pty.Master);
    EXPECT_NE(shown.find("80 x 24"), std::string::npos);
    EXPECT_EQ(shown.find("\xE2\x95\x90"), std::string::npos);

    // The keys are in the terminal's input before the reader starts: a pseudo-terminal passes
    // them on a moment after the write, and a reader already waiting might miss them.
    const std::string keys = "a\x1b[A\r";
    pty.Type(keys);
    EXPECT_TRUE(WaitFor([&] {
        int pending = 0;
        ioctl(pty.Slave, FIONREAD, &pending);
        return pending == static_cast<int>(keys.size());
    }));
    std::atomic<pid_t> readerTid{0};
    Key got{};
    std::thread reader([&] {
        readerTid = static_cast<pid_t>(syscall(SYS_gettid));
        got = testing::NextKey(*terminal);
    });
    // Once the reader waits in poll() again, it has taken and thrown away all three keys.
    bool waited = WaitFor([&] {
        int pending = 0;
        ioctl(pty.Slave, FIONREAD, &pending);
        return pending == 0 && readerTid != 0 && InPoll(readerTid);
    });
    EXPECT_TRUE(waited);

    struct winsize size {};
    size.ws_col = 80;
    size.ws_row = 25;
    ioctl(pty.Master, TIOCSWINSZ, &size);
    std::string redrawn;
    kill(getpid(), SIGWINCH);  // the pseudo-terminal is not our controlling terminal
    EXPECT_TRUE(WaitFor([&] {
        redrawn += ReadAvailable(pty.Master);
        return redrawn.find("\xE2\x95\x90") != std::string::npos;
    }));
    pty.Type("z");
    reader.join();
    EXPECT_EQ(got, Typed('z'));
    alarm(0);
}

}  // namespace
}  // namespace ruvo::platform
